import QtQuick
import QtQuick.Controls
import Tamvelo

// The context menu of one library item or folder, as the pane's model lists its entries when
// the menu opens: entries marked for the submenu go into the move-to-folder submenu, which
// follows the entry before `submenuAfter`.
TamveloMenu {
    // Not "menu": inside a MenuItem that name is the item's own menu, a submenu's for its entries.
    id: itemMenu
    objectName: "libraryItemMenu"
    property var entries: function () { return [] }
    property string submenuTitle
    signal chosen(int action, string folderId)

    property var made: []
    function fill(target, list) {
        for (const entry of list) {
            const item = entry.divider ? separatorComponent.createObject(null)
                                       : itemComponent.createObject(null, {entry: entry, text: entry.text})
            made.push(item)
            target.addItem(item)
        }
    }
    function rebuild() {
        while (itemMenu.count > 0) itemMenu.takeItem(0)
        for (const object of made) object.destroy()
        made = []
        const all = entries()
        const moves = all.filter(function (entry) { return entry.inSubmenu })
        let main = all.filter(function (entry) { return !entry.inSubmenu })
        // The submenu stands before the divider that leads to delete.
        const cut = moves.length > 0 ? main.length - 2 : main.length
        fill(itemMenu, main.slice(0, cut))
        if (moves.length > 0) {
            const submenu = submenuComponent.createObject(null, {title: itemMenu.submenuTitle, symbol: "folder"})
            made.push(submenu)
            fill(submenu, moves)
            itemMenu.addMenu(submenu)
        }
        fill(itemMenu, main.slice(cut))
    }
    onAboutToShow: rebuild()

    Component {
        id: itemComponent
        TamveloMenuItem {
            Accessible.onPressAction: clicked()
            property var entry
            enabled: entry.enabled
            checkable: entry.checked
            checked: entry.checked
            icon.source: entry.symbol.length > 0 && Kit.hasSymbol(entry.symbol)
                         ? Kit.symbolSource(entry.symbol, entry.destructive ? "#ef4444" : Theme.colors.textPrimary) : ""
            onTriggered: itemMenu.chosen(entry.action, entry.folderId)
        }
    }
    Component {
        id: separatorComponent
        TamveloMenuSeparator {}
    }
    Component {
        id: submenuComponent
        TamveloMenu {}
    }
}
