import QtQuick
import Tamvelo

// A square symbol-only button with an active look; read out by its symbol's label.
Item {
    id: root
    property string icon
    property real size: 28
    property bool isActive: false
    property color activeColor: Theme.brandPrimary
    property alias isHovered: mouse.containsMouse
    readonly property bool isPressed: mouse.pressed
    signal clicked()

    width: size
    height: size
    scale: isPressed ? 0.92 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: Kit.iconButtonLabel(icon)
    Accessible.selected: isActive
    Accessible.onPressAction: root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 6
        visible: root.isActive || root.isHovered
        color: root.isActive ? root.activeColor : Theme.colors.hoverFill
    }
    SymbolImage {
        anchors.centerIn: parent
        name: root.icon
        size: root.size * 0.43
        color: Kit.iconButtonForeground(root.isActive, root.isHovered, Theme.dark)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
