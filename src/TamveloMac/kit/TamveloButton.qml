import QtQuick
import QtQuick.Layouts
import Tamvelo

// The kit's text button: an optional leading symbol and a title, in four variants (0 primary,
// 1 secondary, 2 danger, 3 ghost) and three sizes (0 small, 1 medium, 2 large). It draws its
// own hover and press feedback; a disabled one keeps its colours but fades and takes no press.
Item {
    id: root
    property string title
    property string icon
    property int variant: 0
    property int size: 1
    property alias isHovered: mouse.containsMouse
    readonly property bool isPressed: mouse.pressed
    signal clicked()

    readonly property var metrics: Kit.buttonMetrics(size)
    readonly property var colors: Kit.buttonColors(variant, Theme.dark)

    implicitWidth: row.implicitWidth + 2 * metrics.horizontalPadding
    implicitHeight: row.implicitHeight + 2 * metrics.verticalPadding
    opacity: enabled ? 1.0 : 0.5
    scale: isPressed ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: root.metrics.cornerRadius
        color: root.isHovered ? root.colors.hoverFill : root.colors.fill
        border.width: root.colors.borderWidth
        border.color: root.colors.border
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 8
        SymbolImage {
            visible: root.icon.length > 0 && source != ""
            name: root.icon
            size: root.metrics.iconSize
            color: root.colors.foreground
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: root.metrics.titleSize
            font.weight: root.metrics.titleSemibold ? Font.DemiBold : Font.Medium
            color: root.colors.foreground
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
