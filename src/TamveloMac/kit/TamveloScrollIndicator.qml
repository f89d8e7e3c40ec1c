import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The thin bar at the trailing edge of a kit list (a menu's, a picker's) that shows, while the
// list moves, where it stands; a bare template would lie over the whole list instead.
T.ScrollIndicator {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 2
    Accessible.ignored: true

    contentItem: Rectangle {
        implicitWidth: 3
        implicitHeight: 3
        radius: 1.5
        color: Theme.colors.textTertiary
        opacity: control.active && control.size < 1 ? 0.7 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
}
