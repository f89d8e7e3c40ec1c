import QtQuick
import Tamvelo

// A frosted card around its content: rounded, with a thin gradient border and a soft shadow.
Item {
    id: root
    default property alias content: holder.data
    property real padding: 16
    property real cornerRadius: 14

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    // Shadow: offset 5 down, black at 0.25 (dark) / 0.06 (light).
    Rectangle {
        anchors.fill: card
        anchors.topMargin: 5
        anchors.bottomMargin: -5
        radius: root.cornerRadius
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.25 : 0.06)
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: root.cornerRadius
        color: Theme.dark ? Qt.rgba(0.16, 0.16, 0.17, 0.92) : Qt.rgba(1, 1, 1, 0.85)
    }
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        border.width: 0.5
        border.color: Theme.colors.glassBorderStart
    }
    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
