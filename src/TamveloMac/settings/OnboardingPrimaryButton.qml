import QtQuick
import QtQuick.Controls
import Tamvelo

// The forward button of the onboarding: white on brand blue, with a brand shadow that tightens
// while pressed.
AbstractButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    hoverEnabled: false
    // The style's own press action does not reach onClicked here.
    Accessible.onPressAction: control.clicked()
    scale: down ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick } }
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    leftPadding: 28; rightPadding: 28; topPadding: 12; bottomPadding: 12
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: control.down ? 2 : 6
            anchors.bottomMargin: control.down ? -2 : -6
            radius: 10
            color: Qt.rgba(0.145, 0.388, 0.922, control.down ? 0.2 : 0.35)
        }
        Rectangle { anchors.fill: parent; radius: 10; color: Theme.brandPrimary }
    }
}
