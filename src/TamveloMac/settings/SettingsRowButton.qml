import QtQuick
import QtQuick.Controls
import Tamvelo

// The small pill button of settings rows: primary (brand blue), secondary or destructive.
AbstractButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    property string variant: "primary"
    readonly property SettingsColors colors: SettingsColors {}
    hoverEnabled: false
    Accessible.onPressAction: if (control.enabled) control.clicked()
    opacity: !enabled ? 0.5 : down ? 0.7 : 1.0
    leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.Medium
        color: control.variant === "secondary" ? control.colors.primaryText : "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 6
        color: control.variant === "primary" ? Theme.brandPrimary
             : control.variant === "destructive" ? control.colors.danger : control.colors.controlSurface
    }
}
