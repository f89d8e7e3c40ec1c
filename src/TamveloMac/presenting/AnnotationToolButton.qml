import QtQuick
import Tamvelo

// A 32-point square symbol button of the annotation tool bar: brand-blue when selected, a faint
// fill under the pointer, dimmed and deaf to clicks when disabled.
Item {
    id: root
    property string icon
    property bool isSelected: false
    property bool isDisabled: false
    property string accessLabel
    property string accessIdentifier
    readonly property bool isHovered: mouse.containsMouse
    signal clicked()

    width: 32
    height: 32
    scale: isHovered ? 1.05 : 1.0
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: accessLabel.length > 0 ? accessLabel : icon
    Accessible.description: accessIdentifier
    Accessible.selected: isSelected
    Accessible.onPressAction: if (!root.isDisabled) root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: AnnotationToolBar.buttonFill(root.isSelected, root.isHovered, Theme.dark)
    }
    SymbolImage {
        anchors.centerIn: parent
        name: root.icon
        size: 14
        color: AnnotationToolBar.buttonSymbolColor(root.isDisabled, root.isSelected, root.isHovered, Theme.dark)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: !root.isDisabled
        onClicked: root.clicked()
    }
}
