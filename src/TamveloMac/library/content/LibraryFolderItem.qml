import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One folder of the library pane, as a grid card or an inline list row: its symbol, name, item
// count and a chevron. A click highlights it, a double click opens it, a secondary click shows
// its menu; it drags onto other folders, and takes dropped items and folders.
ContextMenuTarget {
    id: folderItem
    objectName: asRow ? "inlineFolderRow" : "folderGridCard"
    property var folder: ({})
    property var content: null  // LibraryContentModel
    property bool asRow: false

    readonly property bool isSelected: content !== null && content.highlightedFolderId === folder.id
    readonly property bool isDropTarget: content !== null && content.folderDropTargetId === folder.id
    readonly property int itemCount: (content && content.viewModel ? content.viewModel.lists.listsRevision : 0,
                                      content ? content.folderItemCount(folder.id) : 0)
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"
    implicitHeight: asRow ? rowLayout.implicitHeight + 16 : Math.max(120, cardLayout.implicitHeight + 16)
    scale: isDropTarget || (!asRow && area.containsMouse) ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: folder.name || ""
    Accessible.description: countText()
    Accessible.onPressAction: folderItem.content.openFolder(folderItem.folder.id)
    function countText() { return Localization.currentLocale, content ? content.itemCountText(itemCount) : "" }

    Rectangle {
        anchors.fill: parent
        radius: folderItem.asRow ? 8 : 14
        color: folderItem.isSelected ? Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.08)
                                     : folderItem.asRow ? "transparent"
                                                        : (area.containsMouse ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : (Theme.dark ? "#1a1a1a" : "white"))
        border.width: folderItem.isDropTarget ? 2 : (folderItem.isSelected ? 1.5 : (folderItem.asRow ? 0 : 0.5))
        border.color: folderItem.isDropTarget || folderItem.isSelected ? Theme.brandPrimary
                                                                       : Qt.rgba(Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, 0.06)
    }
    RowLayout {
        id: rowLayout
        visible: folderItem.asRow
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12
        LibraryFormatSquare { side: 32; symbol: folderItem.folder.icon || "folder"; glyph: 14 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "folderRowName"
                Layout.fillWidth: true
                text: folderItem.folder.name || ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft  // beside the symbol, whatever the name's script
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.footnote
                color: Theme.dark ? "white" : "#1a1a1a"
            }
            Text { text: folderItem.countText(); textFormat: Text.PlainText; font: Theme.fonts.caption2Medium; color: folderItem.muted }
        }
        SymbolImage { name: "chevron.forward"; size: 10; color: folderItem.muted }
    }
    ColumnLayout {
        id: cardLayout
        visible: !folderItem.asRow
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        LibraryFormatSquare { symbol: folderItem.folder.icon || "folder" }
        Text {
            objectName: "folderCardName"
            Layout.fillWidth: true
            text: folderItem.folder.name || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Text { text: folderItem.countText(); textFormat: Text.PlainText; font: Theme.fonts.caption2Medium; color: folderItem.muted }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            SymbolImage { name: "chevron.forward"; size: 10; color: folderItem.muted }
        }
    }
    LibraryItemArea {
        id: area
        dragType: "com.tamvelo.folder-drag-item"
        dragPayload: folderItem.content ? folderItem.content.folderDragPayload(folderItem.folder.id) : ""
        name: folderItem.folder.name || ""
        symbol: folderItem.folder.icon || "folder"
        onMenuRequested: function (position) { folderItem.menuRequested(position) }
        onSingleClicked: folderItem.content.highlightFolder(folderItem.folder.id)
        onLeftDoubleClicked: folderItem.content.openFolder(folderItem.folder.id)
    }
    DropArea {
        anchors.fill: parent
        keys: folderItem.content ? [folderItem.content.itemDragType(), "com.tamvelo.folder-drag-item"] : []
        onEntered: folderItem.content.updateFolderDropTarget(true, folderItem.folder.id)
        onExited: folderItem.content.updateFolderDropTarget(false, folderItem.folder.id)
        onDropped: function (drop) {
            const content = folderItem.content
            content.updateFolderDropTarget(false, folderItem.folder.id)
            const source = drop.source
            const type = source && source.dragType !== undefined ? source.dragType : drop.keys[0]
            const payload = source && source.dragPayload !== undefined ? source.dragPayload : drop.getDataAsString(type)
            const taken = type === "com.tamvelo.folder-drag-item" ? content.dropFoldersOnFolder([payload], folderItem.folder.id)
                                                                   : content.dropItemsOnFolder([payload], folderItem.folder.id)
            if (taken) drop.acceptProposedAction()
            else drop.accepted = false
        }
    }
}
