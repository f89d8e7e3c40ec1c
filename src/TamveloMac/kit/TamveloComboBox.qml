import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's menu picker: the chosen option's text on the muted input surface with an up-down
// chevron at its trailing end, and a menu of options on an elevated card below it. Options are
// drawn by TamveloComboBoxItem (the default delegate shows `textRole` of each option).
T.ComboBox {
    id: control
    // The menu's least width; a picker whose options are wider says how wide they are.
    property real popupMinimumWidth: 180

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: 10 + (control.mirrored ? indicator.width + spacing : 0)
    rightPadding: 10 + (control.mirrored ? 0 : indicator.width + spacing)
    spacing: 6
    hoverEnabled: true
    font.pixelSize: 13

    delegate: TamveloComboBoxItem {
        required property int index
        combo: control
        text: control.textAt(index)
    }

    indicator: SymbolImage {
        x: control.mirrored ? 10 : control.width - width - 10
        y: (control.height - height) / 2
        name: "chevron.up.chevron.down"
        size: 10
        color: Theme.colors.textSecondary
    }

    contentItem: Text {
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        color: Theme.colors.textPrimary
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 30
        radius: 8
        color: control.down || control.hovered ? Qt.tint(Theme.colors.surfaceMuted, Theme.colors.hoverFill)
                                               : Theme.colors.surfaceMuted
        border.width: control.visualFocus ? 1.5 : 1
        border.color: control.visualFocus ? Theme.brandPrimary : Theme.colors.border
        opacity: control.enabled ? 1 : 0.5
    }

    popup: T.Popup {
        y: control.height + 4
        // At least wide enough for its options beside their check marks, whatever the picker's width.
        width: Math.max(control.width, control.popupMinimumWidth)
        // Right to left the menu grows from the picker's right edge.
        x: control.mirrored ? control.width - width : 0
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        leftMargin: 6
        rightMargin: 6
        padding: 4
        // The control opens the list with the chosen option at its top, which hides the options
        // above it even when they all fit: the list starts at its top instead, and moves only
        // as far as the chosen option needs to show.
        onOpened: {
            contentItem.positionViewAtBeginning()
            contentItem.positionViewAtIndex(control.currentIndex, ListView.Contain)
        }

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollIndicator.vertical: TamveloScrollIndicator {}
        }

        background: Rectangle {
            radius: 10
            color: Theme.colors.surfaceElevated
            border.width: 0.5
            border.color: Theme.colors.border
        }
    }
}
