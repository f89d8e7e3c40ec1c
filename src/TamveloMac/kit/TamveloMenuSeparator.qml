import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The line between groups of a TamveloMenu's entries, in the theme's subtle border colour.
T.MenuSeparator {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    leftPadding: 8
    rightPadding: 8
    contentItem: Rectangle {
        implicitWidth: 160
        implicitHeight: 1
        color: Theme.colors.border
    }
}
