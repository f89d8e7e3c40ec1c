import QtQuick
import QtQuick.Templates as T
import Tamvelo

// A button of a TamveloDialogButtonBox in the kit button's look: the accepting choice primary,
// a destructive one danger, any other secondary.
T.Button {
    id: control
    readonly property int role: T.DialogButtonBox.buttonRole
    readonly property int variant: role === T.DialogButtonBox.AcceptRole || role === T.DialogButtonBox.YesRole ? 0
                                   : role === T.DialogButtonBox.DestructiveRole ? 2 : 1
    readonly property var metrics: Kit.buttonMetrics(1)
    readonly property var colors: Kit.buttonColors(variant, Theme.dark)

    implicitWidth: Math.max(80, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: metrics.horizontalPadding
    rightPadding: metrics.horizontalPadding
    topPadding: metrics.verticalPadding
    bottomPadding: metrics.verticalPadding
    hoverEnabled: true
    scale: down ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }
    Accessible.onPressAction: control.clicked()

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: control.metrics.titleSize
        font.weight: control.metrics.titleSemibold ? Font.DemiBold : Font.Medium
        color: control.colors.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: control.metrics.cornerRadius
        color: control.hovered ? control.colors.hoverFill : control.colors.fill
        border.width: control.colors.borderWidth
        border.color: control.colors.border
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }
    }
}
