import QtQuick
import QtQuick.Layouts
import Tamvelo

// One person of the contacts list: avatar, name, the e-mail beside a name, and how many
// presentations they shared; tinted while selected. Display only: the list makes it clickable.
Item {
    id: root
    required property var group
    property bool isSelected: false
    readonly property color nameColor: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#6b7280" : "#9ca3af"

    implicitHeight: row.implicitHeight + 8
    Accessible.role: Accessible.Button
    Accessible.name: group.name
    Accessible.description: group.countText
    Accessible.selectable: true
    Accessible.selected: isSelected

    Rectangle {
        anchors.fill: parent
        radius: 6
        visible: root.isSelected
        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.12)
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 6; anchors.rightMargin: 6
        spacing: 10
        PersonAvatar { url: root.group.avatarUrl; symbol: root.group.placeholderSymbol; size: 32 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: root.group.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                color: root.nameColor
            }
            Text {
                visible: text.length > 0
                Layout.fillWidth: true
                text: root.group.emailLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 10
                color: root.secondaryText
            }
        }
        Text {
            visible: text.length > 0
            text: root.group.countText
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: root.secondaryText
        }
    }
}
