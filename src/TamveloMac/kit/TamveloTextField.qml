import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's single-line text field: the muted input surface with a border that takes the
// brand colour while the field has focus; placeholder in the tertiary text colour.
T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 10
    topPadding: 6
    bottomPadding: 6
    hoverEnabled: true
    selectByMouse: true
    font.pixelSize: 13
    color: Theme.colors.textPrimary
    selectionColor: Theme.brandPrimary
    selectedTextColor: "white"
    placeholderTextColor: Theme.colors.textTertiary
    verticalAlignment: TextInput.AlignVCenter
    opacity: enabled ? 1 : 0.5

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        horizontalAlignment: control.effectiveHorizontalAlignment
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 30
        radius: 8
        color: control.hovered && !control.activeFocus ? Qt.tint(Theme.colors.surfaceMuted, Theme.colors.hoverFill)
                                                      : Theme.colors.surfaceMuted
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.activeFocus ? Theme.brandPrimary : Theme.colors.border
    }
}
