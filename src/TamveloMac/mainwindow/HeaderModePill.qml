import QtQuick
import QtQuick.Layouts
import Tamvelo

// Names the mode a window is in: grey on a translucent capsule, or red with a pulsing dot on a
// pale red capsule in its live look.
Rectangle {
    id: root
    property string text
    property bool isLive: false

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: isLive ? Theme.colors.dangerSubtle : (Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(1, 1, 1, 0.6))
    border.width: isLive ? 0 : 0.5
    border.color: Theme.colors.borderSubtle

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            visible: root.isLive
            implicitWidth: 6; implicitHeight: 6
            Rectangle { id: dot; anchors.fill: parent; radius: 3; color: Theme.colors.danger }
            Pulse { target: dot }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.fonts.caption2Medium
            color: root.isLive ? Theme.colors.danger : Theme.colors.textSecondary
        }
    }
}
