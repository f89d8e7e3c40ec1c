import QtQuick
import QtQuick.Controls
import Tamvelo

// A quiet text-only button in the secondary text colour; dims while pressed.
AbstractButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    hoverEnabled: false
    // The style's own press action does not reach onClicked here.
    Accessible.onPressAction: control.clicked()
    opacity: down ? 0.6 : 1.0
    Behavior on opacity { NumberAnimation { duration: Theme.animations.springQuick } }
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.Medium
        color: Theme.colors.textSecondary
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {}
}
