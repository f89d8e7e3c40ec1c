import QtQuick
import Tamvelo

// The name of a saved web deck's format in a brand-tinted capsule.
Rectangle {
    id: badge
    property alias text: label.text
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.10)
    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Theme.brandAdaptive
    }
}
