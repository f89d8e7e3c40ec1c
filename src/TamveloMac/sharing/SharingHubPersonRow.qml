import QtQuick
import QtQuick.Layouts
import Tamvelo

// One person in the hub's contacts list: avatar, name and how many presentations they shared;
// a click selects them.
Rectangle {
    id: row
    required property var group
    property bool isSelected: false
    signal selected()
    implicitHeight: 52
    radius: 8
    color: isSelected ? Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.15)
                      : mouse.containsMouse ? Theme.colors.hoverFill : "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: group.displayName
    Accessible.selected: isSelected
    Accessible.onPressAction: row.selected()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12; anchors.rightMargin: 12
        spacing: 10
        MacShareAvatar { size: 32; urlString: row.group.avatarUrl; name: row.group.displayName }
        Text {
            Layout.fillWidth: true
            text: row.group.displayName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.colors.textPrimary
        }
        Text {
            visible: row.group.presentations.length > 0
            text: String(row.group.presentations.length)
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Theme.colors.textTertiary
        }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: row.selected() }
}
