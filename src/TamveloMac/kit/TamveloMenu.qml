import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's menu: entries (TamveloMenuItem, also for Actions) on an elevated card with a hair
// border, as the combo box's list, as wide as its widest entry; long menus scroll inside the
// window. As a submenu, its entry in the parent menu shows `symbol`.
T.Menu {
    id: control
    property string symbol

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 6
    overlap: 4
    padding: 4
    font.pixelSize: 13

    delegate: TamveloMenuItem {}

    // Opens under its button, from the button's leading edge (its right edge right to left).
    function popupUnder(button, gap) {
        popup(button, button.LayoutMirroring.enabled ? button.width - width : 0, button.height + gap)
    }

    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < control.count; ++i) {
                const entry = control.itemAt(i)
                if (entry) widest = Math.max(widest, entry.implicitWidth)
            }
            return widest
        }
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height
                                   : false
        clip: true
        currentIndex: control.currentIndex
        T.ScrollIndicator.vertical: TamveloScrollIndicator {}
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 28
        radius: 10
        color: Theme.colors.surfaceElevated
        border.width: 0.5
        border.color: Theme.colors.border
    }
}
