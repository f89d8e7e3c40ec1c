import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tamvelo

// One entry of a TamveloMenu: a check mark when it is checkable, its symbol (icon.source, or the
// submenu's own symbol) and text, a chevron when it opens a submenu, and the hover fill under
// the pointer or keyboard highlight. Right to left the whole row mirrors and the chevron points
// the other way.
T.MenuItem {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    readonly property real indicatorSpace: control.checkable ? 16 : 0
    readonly property real arrowSpace: control.subMenu ? 16 : 0
    leftPadding: 8 + (control.mirrored ? arrowSpace : indicatorSpace)
    rightPadding: 8 + (control.mirrored ? indicatorSpace : arrowSpace)
    topPadding: 4
    bottomPadding: 4
    spacing: 8
    hoverEnabled: true
    font.pixelSize: 13
    icon.width: 14
    icon.height: 14
    Accessible.name: text
    readonly property string iconSource: control.subMenu && control.subMenu.symbol
                                         ? Kit.symbolSource(control.subMenu.symbol, Theme.colors.textPrimary)
                                         : control.icon.source.toString()

    indicator: SymbolImage {
        x: control.mirrored ? control.width - width - 8 : 8
        y: (control.height - height) / 2
        name: "checkmark"
        size: 10
        color: Theme.colors.textPrimary
        opacity: control.checkable && control.checked ? 1 : 0
    }

    arrow: SymbolImage {
        x: control.mirrored ? 8 : control.width - width - 8
        y: (control.height - height) / 2
        name: "chevron.forward"
        mirror: control.mirrored
        size: 9
        color: Theme.colors.textSecondary
        visible: control.subMenu !== null
    }

    // A menu's entries lie on the window's overlay, outside the views that turn mirroring on:
    // the entry mirrors its row itself.
    contentItem: RowLayout {
        LayoutMirroring.enabled: control.mirrored
        LayoutMirroring.childrenInherit: true
        spacing: control.spacing
        Image {
            objectName: "menuItemIcon"
            visible: control.iconSource.length > 0
            source: control.iconSource
            Layout.preferredWidth: control.icon.width
            Layout.preferredHeight: control.icon.height
            sourceSize.width: control.icon.width * 2
            sourceSize.height: control.icon.height * 2
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "menuItemText"
            Layout.fillWidth: true
            text: control.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            font: control.font
            color: Theme.colors.textPrimary
            opacity: control.enabled ? 1 : 0.4
        }
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 28
        radius: 6
        color: control.enabled && (control.highlighted || control.hovered || control.down) ? Theme.colors.hoverFill
                                                                                          : "transparent"
    }
}
