import QtQuick
import QtQuick.Window
import Tamvelo

// The floating control bubble's content: the logo at the right-hand end, and, while the pointer
// is over the window, the end, previous and next buttons with the slide counter sliding in from
// the right. The whole window is the hover area; dragging its background moves it. The
// controller sets the window's flags (never focused, above other windows, frameless).
Window {
    id: window
    required property FloatingControlBarViewModel bar
    readonly property color primary: Theme.colors.textPrimary

    width: 48
    height: 48
    color: "transparent"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus

    Rectangle {
        objectName: "bubble"
        anchors.fill: parent
        radius: 24
        color: Theme.dark ? Qt.rgba(0.11, 0.11, 0.12, 0.94) : Qt.rgba(0.97, 0.97, 0.98, 0.94)
        border.width: 1
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)

        HoverHandler {
            onHoveredChanged: hovered ? window.bar.pointerEntered() : window.bar.pointerExited()
        }
        DragHandler {
            target: null
            onActiveChanged: if (active) window.startSystemMove()
        }

        Row {
            anchors.right: parent.right
            height: parent.height

            Row {
                id: controls
                objectName: "controlGroup"
                visible: opacity > 0
                opacity: window.bar.isExpanded ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                leftPadding: 10

                Rectangle {
                    objectName: "endButton"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26; height: 26; radius: 13
                    color: Qt.rgba(0.937, 0.267, 0.267, 0.15)
                    Accessible.role: Accessible.Button
                    Accessible.name: Localization.currentLocale, window.bar.endButtonLabel()
                    Accessible.onPressAction: window.bar.endPresentation()
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 10
                        color: Qt.rgba(0.937, 0.267, 0.267, 0.9)
                    }
                    MouseArea { anchors.fill: parent; onClicked: window.bar.endPresentation() }
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1; height: 16
                    color: Qt.rgba(window.primary.r, window.primary.g, window.primary.b, 0.12)
                }
                ArrowButton { symbol: "chevron.backward" }
                Row {
                    objectName: "floatingCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: window.bar.showsCounter
                    width: visible ? Math.max(40, implicitWidth) : 0
                    spacing: 2
                    Text {
                        id: counterCurrent
                        objectName: "floatingCurrent"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: window.bar.currentSlide
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: window.primary
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: window.bar.showsTotal
                        anchors.baseline: counterCurrent.baseline
                        text: "/"
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Qt.rgba(window.primary.r, window.primary.g, window.primary.b, 0.6)
                    }
                    Text {
                        objectName: "floatingTotal"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        visible: window.bar.showsTotal
                        anchors.baseline: counterCurrent.baseline
                        text: window.bar.totalSlides
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Qt.rgba(window.primary.r, window.primary.g, window.primary.b, 0.6)
                    }
                }
                ArrowButton { symbol: "chevron.forward" }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1; height: 16
                    color: Qt.rgba(window.primary.r, window.primary.g, window.primary.b, 0.12)
                }
            }

            // The logo stays at the right-hand end, where the bubble is.
            Item {
                width: 48
                height: 48
                Image {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    sourceSize: Qt.size(44, 44)
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/TamveloIcon.svg"
                }
            }
        }
    }

    component ArrowButton: Rectangle {
        property string symbol
        objectName: symbol
        anchors.verticalCenter: parent.verticalCenter
        width: 26; height: 26; radius: 13
        color: Qt.rgba(window.primary.r, window.primary.g, window.primary.b, 0.06)
        Accessible.role: Accessible.Button
        Accessible.name: Localization.currentLocale, window.bar.arrowButtonLabel(symbol)
        Accessible.onPressAction: symbol === "chevron.backward" ? window.bar.previousSlide() : window.bar.nextSlide()
        SymbolImage {
            anchors.centerIn: parent
            name: parent.symbol
            size: 10
            color: Qt.rgba(window.primary.r, window.primary.g, window.primary.b, 0.75)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: parent.symbol === "chevron.backward" ? window.bar.previousSlide() : window.bar.nextSlide()
        }
    }
}
