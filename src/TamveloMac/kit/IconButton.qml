import QtQuick
import Tamvelo

// A square symbol-only button with an active look; read out by its symbol's label.
Item {
    id: root
    property string icon
    property real size: 28
    property bool isActive: false
    property color activeColor: Theme.brandPrimary
    // The symbol's colour; a fixed one where the button sits on its own surface or means danger.
    property color color: Kit.iconButtonForeground(isActive, isHovered, Theme.dark)
    property alias isHovered: mouse.containsMouse
    readonly property bool isPressed: mouse.pressed
    signal clicked()

    opacity: enabled ? 1.0 : 0.5
    width: size
    height: size
    scale: isPressed ? 0.92 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: Kit.iconButtonLabel(icon)
    Accessible.selected: isActive
    Accessible.onPressAction: if (root.enabled) root.clicked()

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
        color: root.color
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
