import QtQuick
import QtQuick.Layouts
import Tamvelo

// A small coloured text button of the sharing views, with an optional symbol, on a pale tint
// of its colour when `filled`; read out by its title.
Item {
    id: button
    property string title
    property string icon
    property color tint: Theme.brandPrimary
    property bool filled: false
    property real textSize: 11
    signal clicked()
    implicitWidth: row.implicitWidth + (filled ? 24 : 4)
    implicitHeight: row.implicitHeight + 16
    opacity: enabled ? (mouse.pressed ? 0.6 : 1) : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 8
        visible: button.filled
        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.1)
    }
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 4
        SymbolImage { visible: button.icon !== ""; name: button.icon; size: button.textSize; color: button.tint }
        Text {
            text: button.title
            textFormat: Text.PlainText
            font.pixelSize: button.textSize
            font.weight: Font.Medium
            color: button.tint
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
