import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's check box: a rounded square on the muted input surface with a border, filled with
// the brand colour and a white check mark when checked (a bar when partly checked); its text
// follows the box, on the leading side right to left too.
T.CheckBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: 8
    hoverEnabled: true
    font: Theme.fonts.subheadline
    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 16
        implicitHeight: 16
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 4
        readonly property bool on: control.checkState !== Qt.Unchecked
        color: on ? Theme.brandPrimary
                  : (control.hovered || control.down ? Qt.tint(Theme.colors.surfaceMuted, Theme.colors.hoverFill)
                                                     : Theme.colors.surfaceMuted)
        border.width: on ? 0 : (control.visualFocus ? 1.5 : 1)
        border.color: control.visualFocus ? Theme.brandPrimary : Theme.colors.border
        opacity: control.enabled ? 1 : 0.4

        SymbolImage {
            anchors.centerIn: parent
            name: "checkmark"
            size: 10
            color: "white"
            visible: control.checkState === Qt.Checked
        }
        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 2
            radius: 1
            color: "white"
            visible: control.checkState === Qt.PartiallyChecked
        }
    }

    contentItem: Text {
        leftPadding: !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.colors.textPrimary
        opacity: control.enabled ? 1 : 0.5
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
    }
}
