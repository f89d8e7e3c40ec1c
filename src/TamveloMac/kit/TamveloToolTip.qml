import QtQuick
import QtQuick.Controls
import Tamvelo

// The kit's tooltip, for every control that explains itself on hover: a caption on the elevated
// card with a hair border, as the kit's menus, shown a moment after `visible` turns true above the
// item it is declared in, kept inside the window.
ToolTip {
    id: tip
    delay: 600
    margins: 6
    padding: 0
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    font: Theme.fonts.caption

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: Theme.colors.textPrimary
    }
    background: Rectangle {
        radius: 6
        color: Theme.colors.surfaceElevated
        border.width: 0.5
        border.color: Theme.colors.border
    }
}
