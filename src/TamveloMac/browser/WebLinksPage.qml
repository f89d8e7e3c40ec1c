import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// What an empty tab opens onto: the saved web links of the library in their folders, as a grid
// or a list, with the starred ones first; a search through the address field; folders to open,
// make, rename and delete; web links dragged into a folder or onto the home crumb. With nothing
// saved at all, an empty panel whose action opens the quick ways to a web presentation service.
Rectangle {
    id: page
    objectName: "webLinksPage"
    property var library: null  // the LibraryViewModel, or null while signed out
    property var platforms: []
    signal openAddress(string address)
    color: Theme.colors.background

    readonly property alias pageModel: links
    WebLinksPageModel {
        id: links
        viewModel: page.library
    }
    readonly property bool hasLibrary: page.library !== null && page.library !== undefined

    function openLink(presentationId) {
        const address = links.openAddress(presentationId)
        if (address.length > 0) page.openAddress(address)
    }

    // --- Empty form ---
    TamveloEmptyState {
        id: emptyState
        objectName: "webLinksEmptyState"
        visible: links.isEmpty
        anchors.centerIn: parent
        width: 420
        height: 260
        icon: "bookmark.fill"
        title: Localization.currentLocale, Localization.text("browser.links.empty.title")
        subtitle: Localization.currentLocale, Localization.text("browser.links.empty.subtitle")
        actionTitle: Localization.currentLocale, Localization.text("browser.links.openPlatform")
        actionIcon: "square.grid.2x2"
        hasAction: true
        onActionTriggered: links.showQuickAccessFromEmpty = true
        Popup {
            id: emptyPopover
            objectName: "emptyQuickAccessPopover"
            visible: links.showQuickAccessFromEmpty && links.isEmpty
            x: (emptyState.width - width) / 2
            // Below the panel where the window has room for all of it, else raised over the
            // panel's foot as far as it must be to end inside the window.
            y: {
                const edge = 12
                const top = emptyState.parent.mapToItem(null, 0, 0).y + emptyState.y  // in the window
                const bottom = (emptyState.Window.height || 0) - edge
                if (top + emptyState.height + implicitHeight <= bottom) return emptyState.height
                return Math.max(edge - top, bottom - top - implicitHeight)
            }
            margins: 12
            padding: 0
            contentWidth: 340
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            onClosed: links.showQuickAccessFromEmpty = false
            background: Rectangle {
                radius: 10
                color: Theme.colors.surfaceElevated
                border.width: 0.5
                border.color: Theme.colors.border
            }
            contentItem: BrowserQuickAccessPopover {
                platforms: page.platforms
                columns: 4
                onSelectURL: function (url) {
                    page.openAddress(url)
                    links.showQuickAccessFromEmpty = false
                }
            }
        }
    }

    // --- Populated form ---
    ColumnLayout {
        objectName: "webLinksContent"
        anchors.fill: parent
        visible: !links.isEmpty
        spacing: 0

        BrowserLinksToolbar {
            Layout.fillWidth: true
            presentationCount: links.webLinkCount
            starredOnly: page.hasLibrary && page.library.webDecks.webLinksStarredOnly
            sort: page.hasLibrary ? page.library.webDecks.webLinksSort : "recent"
            isGridView: links.isGridView
            newFolderAccessibilityLabel: Localization.currentLocale, Localization.text("library.folder.new")
            onStarredOnlyEdited: function (value) { page.library.webDecks.webLinksStarredOnly = value }
            onSortEdited: function (value) { page.library.webDecks.webLinksSort = value }
            onToggleViewMode: links.toggleViewMode()
            onCreateFolder: links.createFolder()
        }
        Divider {}
        BrowserWebLinksBreadcrumbBar {
            Layout.fillWidth: true
            visible: links.showsBreadcrumb
            crumbs: links.breadcrumb
            isRootDropTargeted: links.breadcrumbDropTargeted
            onRootDropTargetedEdited: function (value) { links.breadcrumbDropTargeted = value }
            onHome: links.goHome()
            onNavigateToFolder: function (id) { links.climbTo(id) }
            onDropToRoot: function (payloads) { return links.dropOnRoot(payloads) }
        }
        Divider { visible: links.showsBreadcrumb }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 0

                // Starred web links, whatever folder holds them.
                ColumnLayout {
                    objectName: "starredWebLinks"
                    Layout.fillWidth: true
                    visible: links.showsStarred
                    spacing: 8
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.leftMargin: 16
                        Layout.topMargin: 12
                        text: Localization.currentLocale, Localization.text("filter.starred")
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: Theme.colors.textSecondary
                    }
                    ListView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 76
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 12
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        model: page.hasLibrary ? page.library.webDecks.starredWebLinks : null
                        delegate: StarredWebLinkCard {
                            required property var model
                            presentation: model
                            pageModel: page.pageModel
                            onOpen: page.openLink(model.id)
                        }
                    }
                    Divider {}
                }

                // Grid: folders first (unless starred-only), then the web links here.
                Flow {
                    id: grid
                    objectName: "webLinksGrid"
                    visible: links.isGridView
                    Layout.fillWidth: true
                    Layout.margins: 16
                    spacing: 8
                    readonly property int columns: Math.max(1, Math.floor((width + spacing) / (200 + spacing)))
                    readonly property real cellWidth: Math.min(300, (width - (columns - 1) * spacing) / columns)
                    // Cards coming and going scale and fade; the others slide to their places.
                    add: Transition {
                        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250; easing.type: Easing.InOutQuad }
                        NumberAnimation { property: "scale"; from: 0.9; to: 1; duration: 250; easing.type: Easing.InOutQuad }
                    }
                    move: Transition {
                        NumberAnimation { properties: "x,y"; duration: 250; easing.type: Easing.InOutQuad }
                    }
                    Repeater {
                        model: links.showsFolders ? links.visibleSubfolders : []
                        delegate: Item {
                            required property var modelData
                            width: grid.cellWidth
                            height: folderCard.implicitHeight
                            WebLinkFolderCard {
                                id: folderCard
                                anchors.fill: parent
                                folder: modelData
                                pageModel: page.pageModel
                                itemCount: (page.library ? page.library.lists.listsRevision : 0, links.folderItemCount(modelData.id))
                                isDropTarget: links.folderDropTargetId === modelData.id
                                contextMenu: FolderMenu { pageModel: links; folder: modelData }
                                onOpen: links.openFolder(modelData.id)
                            }
                            FolderDropArea { pageModel: links; folderId: modelData.id }
                        }
                    }
                    Repeater {
                        model: page.hasLibrary ? page.library.webDecks.filteredWebLinks : null
                        delegate: WebLinkCard {
                            required property var model
                            width: grid.cellWidth
                            presentation: model
                            pageModel: page.pageModel
                            onOpen: page.openLink(model.id)
                        }
                    }
                }

                // List: the same, as rows. The rows come and go with every search: they stand
                // in a Column, never straight in a layout, which under Qt 6.4 lays out a removed
                // child until its next polish.
                Column {
                    id: linkList
                    objectName: "webLinksList"
                    visible: !links.isGridView
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.topMargin: 6
                    spacing: 0
                    Repeater {
                        model: links.showsFolders ? links.visibleSubfolders : []
                        delegate: ColumnLayout {
                            required property var modelData
                            width: linkList.width
                            spacing: 0
                            WebLinkFolderRow {
                                Layout.fillWidth: true
                                folder: modelData
                                itemCountText: (Localization.currentLocale, page.library ? page.library.lists.listsRevision : 0,
                                                links.itemCountText(links.folderItemCount(modelData.id)))
                                isDropTarget: links.folderDropTargetId === modelData.id
                                contextMenu: FolderMenu { pageModel: links; folder: modelData }
                                onOpen: links.openFolder(modelData.id)
                                FolderDropArea { pageModel: links; folderId: modelData.id }
                            }
                            Divider { opacity: 0.15 }
                        }
                    }
                    Repeater {
                        model: page.hasLibrary ? page.library.webDecks.filteredWebLinks : null
                        delegate: ColumnLayout {
                            required property var model
                            width: linkList.width
                            spacing: 0
                            WebLinkRow {
                                Layout.fillWidth: true
                                presentation: model
                                pageModel: page.pageModel
                                onOpen: page.openLink(model.id)
                            }
                            Divider { opacity: 0.15 }
                        }
                    }
                }

                TamveloEmptyState {
                    objectName: "webLinksEmptyMessage"
                    visible: links.emptyMessage.length > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    compact: true
                    icon: links.emptyMessage === "noResults" ? "magnifyingglass" : "folder"
                    title: Localization.currentLocale,
                        Localization.text(links.emptyMessage === "noResults" ? "browser.links.noResults" : "library.folder.empty")
                    subtitle: links.emptyMessage === "emptyFolder" ? (Localization.currentLocale, Localization.text("library.folder.empty.hint")) : ""
                }
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.colors.textTertiary
        opacity: 0.3
    }

    // A folder card's or row's drop destination for dragged web links.
    component FolderDropArea: DropArea {
        property var pageModel
        property string folderId
        anchors.fill: parent
        keys: ["com.tamvelo.presentation-drag-item"]
        onEntered: pageModel.updateFolderDropTarget(true, folderId)
        onExited: pageModel.updateFolderDropTarget(false, folderId)
        onDropped: function (drop) {
            pageModel.updateFolderDropTarget(false, folderId)
            const payload = drop.source && drop.source.dragPayload !== undefined
                ? drop.source.dragPayload : drop.getDataAsString("com.tamvelo.presentation-drag-item")
            if (pageModel.dropOnFolder([payload], folderId)) drop.acceptProposedAction()
            else drop.accepted = false
        }
    }

    // The menu of a folder card or row: create a subfolder (not below the second level),
    // rename, delete; the main window's sheets do the work.
    component FolderMenu: TamveloMenu {
        objectName: "webLinkFolderMenu"
        property var folder
        property var pageModel
        TamveloMenuItem {
            Accessible.onPressAction: clicked()
            text: Localization.currentLocale, Localization.text("library.folder.createSubfolder")
            icon.source: Kit.symbolSource("folder.badge.plus", Theme.colors.textPrimary)
            enabled: pageModel.offersSubfolderCreation
            visible: pageModel.offersSubfolderCreation
            height: visible ? implicitHeight : 0
            onTriggered: pageModel.createSubfolder(folder.id)
        }
        TamveloMenuItem {
            Accessible.onPressAction: clicked()
            text: Localization.currentLocale, Localization.text("library.folder.rename")
            icon.source: Kit.symbolSource("pencil", Theme.colors.textPrimary)
            onTriggered: pageModel.renameFolder(folder.id)
        }
        TamveloMenuSeparator {}
        TamveloMenuItem {
            Accessible.onPressAction: clicked()
            text: Localization.currentLocale, Localization.text("library.folder.delete")
            icon.source: Kit.symbolSource("trash", "#ef4444")
            onTriggered: pageModel.deleteFolder(folder.id)
        }
    }
}
