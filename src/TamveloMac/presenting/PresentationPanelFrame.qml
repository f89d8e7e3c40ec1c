import QtQuick
import Tamvelo

// The frame of the panels for decks in other software: the parts stacked and centred (spacing
// 20), at most 400 wide, padded 40 by 20, on a frosted rounded card with a thin gradient
// border and a soft shadow in the panel's accent colour.
Item {
    id: root
    default property alias content: column.data
    property color accent: "#2563eb"

    implicitWidth: Math.min(column.implicitWidth, 400) + 40
    implicitHeight: column.implicitHeight + 80

    // Shadow: the accent at 0.08, 8 down, spread wide.
    Rectangle {
        anchors.fill: card
        anchors.topMargin: 8
        anchors.bottomMargin: -8
        anchors.leftMargin: -6
        anchors.rightMargin: -6
        radius: 16
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.08)
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 10
        color: Theme.dark ? Qt.rgba(0.16, 0.16, 0.17, 0.75) : Qt.rgba(1, 1, 1, 0.7)
        border.width: 0.5
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(1, 1, 1, 0.5)
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? Qt.rgba(0.18, 0.18, 0.19, 0.8) : Qt.rgba(1, 1, 1, 0.75) }
            GradientStop { position: 1; color: Theme.dark ? Qt.rgba(0.14, 0.14, 0.15, 0.8) : Qt.rgba(0.98, 0.98, 0.99, 0.7) }
        }
    }
    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, 400)
        spacing: 20
    }
}
