import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's number stepper: the value on the muted input surface between a minus (leading) and
// a plus (trailing) button, each with the hover fill; the border takes the brand colour while
// the field has focus.
T.SpinBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentItem.implicitWidth + up.implicitIndicatorWidth + down.implicitIndicatorWidth)
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, implicitBackgroundHeight,
                             up.implicitIndicatorHeight, down.implicitIndicatorHeight)
    leftPadding: control.mirrored ? up.indicator.width : down.indicator.width
    rightPadding: control.mirrored ? down.indicator.width : up.indicator.width
    font.pixelSize: 13
    hoverEnabled: true

    validator: IntValidator {
        locale: control.locale.name
        bottom: Math.min(control.from, control.to)
        top: Math.max(control.from, control.to)
    }

    contentItem: TextInput {
        text: control.displayText
        font: control.font
        color: Theme.colors.textPrimary
        selectionColor: Theme.brandPrimary
        selectedTextColor: "white"
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        validator: control.validator
        inputMethodHints: control.inputMethodHints
        selectByMouse: true
    }

    component Step: Rectangle {
        id: step
        required property bool pressed
        required property bool hovered
        required property string symbol
        implicitWidth: 26
        implicitHeight: 28
        height: control.height
        radius: 8
        color: pressed || hovered ? Theme.colors.hoverFill : "transparent"
        opacity: enabled ? 1 : 0.4
        SymbolImage { anchors.centerIn: parent; name: step.symbol; size: 10; color: Theme.colors.textSecondary }
    }

    up.indicator: Step {
        x: control.mirrored ? 0 : control.width - width
        pressed: control.up.pressed
        hovered: control.up.hovered
        symbol: "plus"
        enabled: control.value < Math.max(control.from, control.to)
    }
    down.indicator: Step {
        x: control.mirrored ? control.width - width : 0
        pressed: control.down.pressed
        hovered: control.down.hovered
        symbol: "minus"
        enabled: control.value > Math.min(control.from, control.to)
    }

    background: Rectangle {
        implicitWidth: 96
        implicitHeight: 28
        radius: 8
        color: Theme.colors.surfaceMuted
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.activeFocus ? Theme.brandPrimary : Theme.colors.border
        opacity: control.enabled ? 1 : 0.5
    }
}
