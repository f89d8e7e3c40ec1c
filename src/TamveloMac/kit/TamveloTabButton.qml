import QtQuick
import QtQuick.Templates as T
import Tamvelo

// One tab of a TamveloTabBar: its title as wide as it needs, semibold in the primary text
// colour with a brand-coloured underline when chosen, secondary text and the hover fill
// otherwise.
T.TabButton {
    id: control

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    width: implicitWidth
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 8
    hoverEnabled: true
    font.pixelSize: 13

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: control.font.pixelSize
        font.weight: control.checked ? Font.DemiBold : Font.Medium
        color: control.checked ? Theme.colors.textPrimary : Theme.colors.textSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.bottomMargin: 2
            radius: 6
            color: control.hovered && !control.checked ? Theme.colors.hoverFill : "transparent"
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 2
            radius: 1
            color: Theme.brandPrimary
            visible: control.checked
        }
    }
}
