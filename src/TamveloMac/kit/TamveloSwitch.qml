import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's switch: a pill track in the brand colour when on, a muted surface with a border
// when off, and a white knob that slides to the on side (the trailing side, mirrored right to
// left). Its content (the text, or a content item of the user's), when it has any, follows the
// switch.
T.Switch {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding,
                            implicitIndicatorWidth + 2 * padding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    readonly property bool labelled: contentItem && contentItem.implicitWidth > 0
    padding: 2
    spacing: 8
    leftPadding: padding + (labelled && !mirrored ? indicator.width + spacing : 0)
    rightPadding: padding + (labelled && mirrored ? indicator.width + spacing : 0)
    hoverEnabled: true

    indicator: Rectangle {
        implicitWidth: 34
        implicitHeight: 20
        x: !control.labelled ? (control.width - width) / 2
                             : control.mirrored ? control.width - width - control.padding : control.padding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.brandPrimary
                               : (control.hovered ? Qt.tint(Theme.colors.surfaceMuted, Theme.colors.hoverFill) : Theme.colors.surfaceMuted)
        border.width: control.checked ? 0 : 1
        border.color: Theme.colors.border
        opacity: control.enabled ? 1 : 0.4
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: (control.checked !== control.mirrored) ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.12)
            Behavior on x { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }
        }
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: Theme.fonts.subheadline
        color: Theme.colors.textPrimary
        verticalAlignment: Text.AlignVCenter
    }
}
