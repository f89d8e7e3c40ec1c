import QtQuick
import QtQuick.Window

// The audience window: the current slide fitted to the screen on black, the black and white
// screens, and a small slide counter.
Window {
    id: root
    required property QtObject viewer
    required property QtObject display

    // The viewer and display may go before a window that is closing.
    readonly property int overlay: viewer ? viewer.screenOverlay : 1
    readonly property string counter: viewer ? viewer.currentSlide + "/" + viewer.totalSlides : ""

    color: "black"
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint

    Item {
        id: content
        anchors.fill: parent

        function updateSize() {
            if (root.display)
                root.display.setViewSize(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
        }
        onWidthChanged: updateSize()
        onHeightChanged: updateSize()
        Component.onCompleted: updateSize()

        Image {
            objectName: "slideImage"
            anchors.fill: parent
            visible: root.overlay === 0
            source: root.display ? root.display.imageSource : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: false
            cache: false
            smooth: true
        }

        Rectangle {
            anchors.fill: parent
            visible: root.overlay === 1
            color: "black"
        }

        Rectangle {
            anchors.fill: parent
            visible: root.overlay === 2
            color: "white"
        }

        Rectangle {
            objectName: "slideCounter"
            visible: root.overlay === 0
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            width: counterText.implicitWidth + 16
            height: counterText.implicitHeight + 16
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.2)

            Text {
                id: counterText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.counter
                color: Qt.rgba(1, 1, 1, 0.3)
                font.family: "monospace"
                font.weight: Font.Medium
                font.pointSize: 11
            }
        }
    }
}
