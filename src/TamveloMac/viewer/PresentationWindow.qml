import QtQuick
import QtQuick.Window

// The audience window: borderless on top of its screen, showing the presentation display.
Window {
    id: root
    required property QtObject display

    color: "black"
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint

    PresentationDisplayView {
        anchors.fill: parent
        display: root.display
    }
}
