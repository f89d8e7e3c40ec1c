import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's multi-line text field: as TamveloTextField, the muted input surface with a border
// that takes the brand colour while the area has focus, and the placeholder in the tertiary
// text colour; plain text unless a view asks otherwise.
T.TextArea {
    id: control

    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding,
                            implicitBackgroundWidth + leftInset + rightInset,
                            placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                             implicitBackgroundHeight + topInset + bottomInset,
                             placeholder.implicitHeight + topPadding + bottomPadding)
    padding: 8
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    font.pixelSize: 13
    color: Theme.colors.textPrimary
    selectionColor: Theme.brandPrimary
    selectedTextColor: "white"
    placeholderTextColor: Theme.colors.textTertiary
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
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 32
        radius: 8
        color: control.hovered && !control.activeFocus ? Qt.tint(Theme.colors.surfaceMuted, Theme.colors.hoverFill)
                                                      : Theme.colors.surfaceMuted
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.activeFocus ? Theme.brandPrimary : Theme.colors.border
    }
}
