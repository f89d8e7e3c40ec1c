import QtQuick
import QtQuick.Controls
import Tamvelo

// A small capsule button on the brand tint; shrinks slightly while pressed.
AbstractButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    hoverEnabled: false
    // The style's own press action does not reach onClicked here.
    Accessible.onPressAction: control.clicked()
    scale: down ? 0.96 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick } }
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Theme.brandAdaptive
        horizontalAlignment: Text.AlignHCenter
    }
    leftPadding: 16; rightPadding: 16; topPadding: 8; bottomPadding: 8
    background: Rectangle { radius: height / 2; color: Theme.brandPrimaryTint }
}
