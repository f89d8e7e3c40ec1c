import QtQuick
import Tamvelo

// A square button of the presenter display's control bar: a symbol over a short label, filled
// with its colour while active, with hover and press feedback.
Item {
    id: root
    property string icon
    property string label
    property bool isActive: false
    property color activeColor: Theme.brandPrimary
    signal clicked()

    readonly property bool isHovered: mouse.containsMouse
    readonly property bool isPressed: mouse.pressed
    readonly property color contentColor: isActive ? "white" : (isHovered ? Theme.colors.textPrimary : Theme.colors.textSecondary)

    // 56 wide, or wider when the label needs it.
    implicitWidth: Math.max(56, labelText.implicitWidth + 12)
    implicitHeight: 48
    scale: isPressed ? 0.95 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: isActive
    Accessible.onPressAction: root.clicked()

    // The active glow: the active colour at 30 %, radius 8.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -4
        radius: 10
        color: root.isActive ? Qt.rgba(root.activeColor.r, root.activeColor.g, root.activeColor.b, 0.3) : "transparent"
        opacity: 0.6
    }
    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: 6
        color: root.isActive ? root.activeColor : (root.isHovered ? (Theme.dark ? "#1a1a1a" : "white") : "transparent")
        border.width: 1
        border.color: root.isActive ? root.activeColor : (Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1))
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }
    }
    Column {
        anchors.centerIn: parent
        spacing: 4
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
            color: root.contentColor
            size: 15
            // The deck's ends point the reading way, as the steps beside them do.
            mirror: LayoutMirroring.enabled && /(^|\.)(forward|backward)(\.|$)/.test(root.icon)
        }
        Text {
            id: labelText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.weight: Font.Medium
            color: root.contentColor
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
