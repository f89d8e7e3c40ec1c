import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The library sections (presentations; speeches): the header bar over the open folder's
// breadcrumb, then the loading placeholder, the empty state, or the starred strip, the folders
// and the items, as a list or a grid. What shows and what every click, drag and menu entry does
// is the pane model's; opening a presentation and asking for an item's page go through the
// main window.
Item {
    id: root
    objectName: "libraryContentView"
    property var viewModel: MainView.viewState.libraryViewModel
    property string section: MainView.selectedSection
    readonly property bool isScripts: pane.isScripts
    readonly property string viewMode: isScripts ? MainView.scriptsViewMode : MainView.presentationsViewMode
    readonly property var currentFolder: viewModel ? (isScripts ? viewModel.currentSpeechFolder : viewModel.currentPresentationFolder) : null
    readonly property var folders: viewModel ? (isScripts ? viewModel.currentSpeechSubfolders : viewModel.currentPresentationSubfolders) : null
    readonly property var items: viewModel ? (isScripts ? viewModel.filteredScripts : viewModel.filteredPresentations) : null
    readonly property var starredItems: viewModel ? (isScripts ? viewModel.starredScripts : viewModel.starredPresentations) : null
    readonly property string selectedId: viewModel ? (isScripts ? viewModel.selectedScriptId : viewModel.selectedPresentationId) : ""

    LibraryContentModel {
        id: pane
        viewModel: root.viewModel
        section: root.section
    }
    property alias content: pane

    function toggleViewMode() {
        pane.showingGridDetail = false
        const next = root.viewMode === "grid" ? "list" : "grid"
        if (isScripts) MainView.scriptsViewMode = next
        else MainView.presentationsViewMode = next
    }
    // The one place that asks the main window for an item's page (it also selects the item).
    function requestDetail(id) {
        if (isScripts) MainView.showScriptDetail(id)
        else MainView.showPresentationDetail(id)
    }
    // A click selects the item (and takes the highlight off the folders).
    function selectItem(id) {
        pane.selectItem(id)
        requestDetail(id)
    }
    // A double click opens a presentation in its program, the browser or the viewer, and a
    // speech on its page.
    function openItem(id) {
        if (isScripts) {
            pane.openItemDetail(id)
            requestDetail(id)
        } else {
            MainView.openPresentation(id)
        }
    }
    function runItemAction(id, action, folderId) {
        if (action === "open") MainView.openPresentation(id)
        else pane.runItemAction(id, action, folderId)
    }
    function showItemMenu(id) {
        itemMenu.itemId = id
        itemMenu.popup()
    }
    function showFolderMenu(id) {
        folderMenu.folderId = id
        folderMenu.popup()
    }

    LibraryItemMenu {
        id: itemMenu
        property string itemId
        submenuTitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.folder.moveTo" : "library.folder.moveTo")
        entries: function () { return pane.itemMenu(itemMenu.itemId) }
        onChosen: function (action, folderId) { root.runItemAction(itemMenu.itemId, action, folderId) }
    }
    LibraryItemMenu {
        id: folderMenu
        objectName: "libraryFolderMenu"
        property string folderId
        entries: function () { return pane.folderMenu(folderMenu.folderId) }
        onChosen: function (action) { pane.runFolderAction(folderMenu.folderId, action) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        LibraryHeaderBar {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
            content: pane
            viewMode: root.viewMode
            onToggleViewMode: root.toggleViewMode()
            onAddPrimary: {
                if (root.isScripts) root.viewModel.beginNewScript("")
                else root.viewModel.isShowingAddURLSheet = true
            }
            onAddFolder: {
                if (root.isScripts) root.viewModel.isShowingNewSpeechFolder = true
                else root.viewModel.isShowingNewFolder = true
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.5 }

        LibraryBreadcrumbBar {
            visible: pane.showsBreadcrumb
            Layout.fillWidth: true
            content: pane
            currentFolder: root.currentFolder
        }

        MacLibraryLoadingSkeleton {
            objectName: "libraryLoadingSkeleton"
            visible: pane.panelState === "loading"
            Layout.fillWidth: true
            Layout.fillHeight: visible
        }

        TamveloEmptyState {
            objectName: "libraryEmptyState"
            visible: pane.panelState === "empty"
            Layout.fillWidth: true
            Layout.fillHeight: visible
            icon: root.isScripts ? "doc.text" : "folder"
            title: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.empty.title" : "library.empty.presentations.title")
            subtitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.empty.subtitle" : "library.empty.presentations.subtitle")
            actionTitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.new.title" : "library.addPresentation")
            actionIcon: "plus"
            hasAction: true
            onActionTriggered: {
                if (root.isScripts) root.viewModel.beginNewScript("")
                else root.viewModel.isShowingAddURLSheet = true
            }
        }

        // Items, as a list, under the starred strip and the folder rows.
        ListView {
            id: list
            objectName: "libraryList"
            visible: root.viewMode === "list" && pane.panelState === "content"
            Layout.fillWidth: true
            Layout.fillHeight: visible
            clip: true
            spacing: 2
            leftMargin: 4; rightMargin: 4; topMargin: 6; bottomMargin: 6
            model: visible ? root.items : null
            // Rows are reused: a search that changes every shown row creates none. A pooled row
            // hides, so that it leaves the accessibility tree.
            reuseItems: true
            // Selection is the pane's own; a current row would only move an unseen highlight
            // after every change, drawing frames for nothing.
            currentIndex: -1
            ScrollBar.vertical: ScrollBar {}
            header: Column {
                width: list.width - 8
                Loader { width: parent.width; active: pane.showsStarred; sourceComponent: starredSection }
                Column {
                    objectName: "folderTiles"
                    width: parent.width
                    visible: pane.showsFolders
                    spacing: 2
                    Repeater {
                        model: pane.showsFolders ? root.folders : null
                        delegate: LibraryFolderItem {
                            required property var model
                            width: parent.width
                            asRow: true
                            folder: model
                            content: pane
                            onMenuRequested: root.showFolderMenu(model.id)
                        }
                    }
                    Rectangle { width: parent.width - 16; x: 8; height: 1; color: Theme.colors.border; opacity: 0.3 }
                }
            }
            delegate: LibraryItemRow {
                width: ListView.view.width - 8
                content: pane
                isScript: root.isScripts
                isSelected: root.selectedId === itemId
                onSelected: root.selectItem(itemId)
                onOpened: root.openItem(itemId)
                onMenuRequested: root.showItemMenu(itemId)
                ListView.onPooled: visible = false
                ListView.onReused: visible = true
            }
            footer: folderEmptyState
        }

        // Items, as a grid, after the starred strip and the folder cards.
        GridView {
            id: grid
            objectName: "libraryGrid"
            readonly property int columns: Math.max(1, Math.floor((width - 32 + 8) / 208))
            visible: root.viewMode === "grid" && pane.panelState === "content"
            Layout.fillWidth: true
            Layout.fillHeight: visible
            clip: true
            leftMargin: 16; rightMargin: 16; topMargin: 16; bottomMargin: 16
            cellWidth: Math.min(308, (width - 32) / columns)
            cellHeight: 136
            model: visible ? root.items : null
            // Reused as the list's rows are; no current cell, as in the list.
            reuseItems: true
            currentIndex: -1
            ScrollBar.vertical: ScrollBar {}
            header: Column {
                width: grid.width - 32
                Loader { width: parent.width; active: pane.showsStarred; sourceComponent: starredSection }
                Flow {
                    objectName: "folderTiles"
                    width: parent.width
                    visible: pane.showsFolders
                    Repeater {
                        model: pane.showsFolders ? root.folders : null
                        delegate: Item {
                            required property var model
                            width: grid.cellWidth
                            height: grid.cellHeight
                            LibraryFolderItem {
                                anchors.fill: parent
                                anchors.margins: 4
                                folder: model
                                content: pane
                                onMenuRequested: root.showFolderMenu(model.id)
                            }
                        }
                    }
                }
            }
            delegate: Item {
                required property var model
                width: grid.cellWidth
                height: grid.cellHeight
                GridView.onPooled: visible = false
                GridView.onReused: visible = true
                LibraryItemCard {
                    anchors.fill: parent
                    anchors.margins: 4
                    model: parent.model
                    content: pane
                    isScript: root.isScripts
                    isSelected: root.selectedId === parent.model.id
                    onSelected: root.selectItem(parent.model.id)
                    onOpened: root.openItem(parent.model.id)
                    onMenuRequested: root.showItemMenu(parent.model.id)
                }
            }
            footer: folderEmptyState
        }
    }

    Component {
        id: starredSection
        StarredCarouselSection {
            Repeater {
                model: root.starredItems
                delegate: StarredItemCard {
                    required property var model
                    item: model
                    content: pane
                    isScript: root.isScripts
                    onSelected: root.requestDetail(model.id)
                    onMenuRequested: root.showItemMenu(model.id)
                }
            }
        }
    }
    Component {
        id: folderEmptyState
        Item {
            width: parent ? parent.width : 0
            height: pane.showsFolderEmptyState ? note.implicitHeight + 32 : 0
            TamveloEmptyState {
                id: note
                objectName: "folderEmptyState"
                visible: pane.showsFolderEmptyState
                anchors.fill: parent
                compact: true
                icon: "folder"
                title: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.folder.empty" : "library.folder.empty")
                subtitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.folder.empty.hint" : "library.folder.empty.hint")
            }
        }
    }
}
