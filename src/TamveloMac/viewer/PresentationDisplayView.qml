import QtQuick
import Tamvelo

// The whole content of the audience window: the current slide fitted to the screen, the
// black and white screens, and a small slide counter. `display` is the window's
// PresentationDisplayViewModel; this view only reports its size and draws what it says.
Rectangle {
    id: root
    required property QtObject display

    // The display model may go just before a window that is closing.
    readonly property string overlay: display ? display.overlay : "black"

    color: "black"

    function reportSize() {
        if (display)
            display.setViewSize(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
    }
    onWidthChanged: reportSize()
    onHeightChanged: reportSize()
    Component.onCompleted: reportSize()

    SlideImageItem {
        objectName: "slideImage"
        anchors.fill: parent
        visible: root.overlay === "normal" && root.display && root.display.hasSlideImage
        image: root.display.slideImage
    }

    Rectangle {
        objectName: "blackScreen"
        anchors.fill: parent
        color: "black"
        visible: root.overlay === "black"
    }

    Rectangle {
        objectName: "whiteScreen"
        anchors.fill: parent
        color: "white"
        visible: root.overlay === "white"
    }

    Rectangle {
        objectName: "slideCounter"
        visible: root.overlay === "normal"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: counterText.implicitWidth + 16
        height: counterText.implicitHeight + 16
        radius: 6
        color: Qt.rgba(0, 0, 0, 0.2)

        Text {
            id: counterText
            objectName: "counterText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.centerIn: parent
            textFormat: Text.PlainText
            text: root.display ? root.display.counterText : ""
            color: Qt.rgba(1, 1, 1, 0.3)
            font.family: "monospace"
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }
}
