import QtQuick
import QtQuick.Controls
import Tamvelo

// The context menu of one saved web link: open, star, move to a folder, copy its address and
// delete, as the page model lists the entries for the link when the menu opens.
TamveloMenu {
    // Not "menu": inside a MenuItem that name is the item's own menu, a submenu's for its entries.
    id: linkMenu
    objectName: "webLinkContextMenu"
    property var pageModel: null
    property string presentationId
    signal openRequested()

    property var made: []
    function entryTitle(entry) {
        return entry.text
    }
    function fill(target, entries) {
        for (const entry of entries) {
            let item
            if (entry.divider) {
                item = separatorComponent.createObject(null)
            } else {
                item = itemComponent.createObject(null, {entry: entry, text: entryTitle(entry)})
            }
            made.push(item)
            target.addItem(item)
        }
    }
    function rebuild() {
        while (linkMenu.count > 0) linkMenu.takeItem(0)
        for (const object of made) object.destroy()
        made = []
        const entries = pageModel ? pageModel.contextMenu(presentationId) : []
        const main = entries.filter(function (entry) { return !entry.inSubmenu })
        const moves = entries.filter(function (entry) { return entry.inSubmenu })
        // The move submenu follows the star toggle.
        fill(linkMenu, main.slice(0, 3))
        if (moves.length > 0) {
            const submenu = submenuComponent.createObject(null, {
                title: (Localization.currentLocale, Localization.text("library.folder.moveTo")),
                symbol: "folder"
            })
            made.push(submenu)
            fill(submenu, moves)
            linkMenu.addMenu(submenu)
        }
        fill(linkMenu, main.slice(3))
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
            icon.source: entry.symbol.length > 0 ? Kit.symbolSource(entry.symbol, entry.destructive ? "#ef4444" : Theme.colors.textPrimary) : ""
            onTriggered: {
                if (entry.action === LibraryMenu.Open) linkMenu.openRequested()
                else linkMenu.pageModel.runMenuAction(linkMenu.presentationId, entry.action, entry.folderId)
            }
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
