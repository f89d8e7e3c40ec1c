import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The library sections (presentations; speeches): the header bar, then the panel (the open
// folder's breadcrumb over the loading placeholder, the empty state, or the starred strip, the
// folders and the items) and the selected item's page. In list mode the page stands beside the
// list, whose column the user drags between 280 and 400 wide; in grid mode a double click shows
// the page in place of the header and the grid, under a bar leading back, as a click does in a
// list too narrow for the page beside it. One click selects; no click opens a presentation: its
// menu's open entry and its page's buttons do. What shows and what every click, drag and menu
// entry does is the pane model's (a deck's Delete asks first); opening a presentation goes
// through the main window.
Item {
    id: root
    objectName: "libraryContentView"
    property var viewModel: MainView.viewState.libraryViewModel
    property string section: MainView.selectedSection
    readonly property bool isScripts: pane.isScripts
    readonly property string viewMode: isScripts ? MainView.scriptsViewMode : MainView.presentationsViewMode
    // Too narrow for the page beside the list (the smallest windows): the list takes the pane,
    // and a click on a row shows its page in place of the list, as the grid's double click does.
    readonly property bool narrow: width < 640
    readonly property bool pageBesideList: viewMode === "list" && !narrow
    readonly property bool showsGridDetail: (viewMode === "grid" || narrow) && pane.showingGridDetail
    readonly property var currentFolder: viewModel ? (isScripts ? viewModel.lists.currentSpeechFolder : viewModel.lists.currentPresentationFolder) : null
    readonly property var folders: viewModel ? (isScripts ? viewModel.lists.currentSpeechSubfolders : viewModel.lists.currentPresentationSubfolders) : null
    readonly property var items: viewModel ? (isScripts ? viewModel.lists.filteredScripts : viewModel.lists.filteredPresentations) : null
    readonly property var starredItems: viewModel ? (isScripts ? viewModel.lists.starredScripts : viewModel.lists.starredPresentations) : null
    readonly property string selectedId: viewModel ? (isScripts ? viewModel.lists.selectedScriptId : viewModel.lists.selectedPresentationId) : ""
    readonly property var selectedItem: viewModel ? (isScripts ? viewModel.lists.selectedScript : viewModel.detail.selectedPresentation) : null
    readonly property bool hasSelection: selectedItem !== undefined && selectedItem !== null
    // The list column's width in list mode, as the user dragged it.
    property real listWidth: 320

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
    // A click selects the item (and takes the highlight off the folders).
    function selectItem(id) {
        pane.selectItem(id)
        if (viewMode === "list" && narrow) pane.showingGridDetail = true
    }
    // A click on a starred card selects it and leaves the folder highlight alone.
    function selectStarred(id) {
        if (isScripts) viewModel.lists.selectedScriptId = id
        else viewModel.lists.selectedPresentationId = id
        if (viewMode === "list" && narrow) pane.showingGridDetail = true
    }
    // A double click in the grid shows the item's page in place of the grid.
    function openItem(id) { pane.openItemDetail(id) }
    function runItemAction(id, name, action, folderId) {
        if (action === LibraryMenu.Open) MainView.openPresentation(id)
        else if (action === LibraryMenu.Share) ShareSheet.open(id, name)
        else if (action === LibraryMenu.Delete) deleteConfirmation.ask(id)
        else pane.runItemAction(id, action, folderId)
    }
    // A menu opens where it was asked for: at the pointer, or on the item from the keyboard.
    function showItemMenu(id, name, item, position) {
        itemMenu.itemId = id
        itemMenu.itemName = name
        itemMenu.popup(item, position)
    }
    function showFolderMenu(id, item, position) {
        folderMenu.folderId = id
        folderMenu.popup(item, position)
    }

    LibraryItemMenu {
        id: itemMenu
        property string itemId
        property string itemName
        submenuTitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.folder.moveTo" : "library.folder.moveTo")
        entries: function () { return pane.itemMenu(itemMenu.itemId) }
        onChosen: function (action, folderId) { root.runItemAction(itemMenu.itemId, itemMenu.itemName, action, folderId) }
    }
    // A deck or a speech goes from every device and cannot come back: its menu's Delete asks first.
    TamveloConfirmDialog {
        id: deleteConfirmation
        objectName: "deleteItemConfirmation"
        property string itemId
        function ask(id) {
            itemId = id
            open()
        }
        title: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.delete.confirm.title" : "library.delete.confirm.title")
        message: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.delete.confirm.message" : "library.delete.confirm.message")
        confirmTitle: Localization.currentLocale, Localization.text("common.button.delete")
        onConfirmed: pane.runItemAction(itemId, LibraryMenu.Delete, "")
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
            visible: !root.showsGridDetail
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
            content: pane
            viewMode: root.viewMode
            onToggleViewMode: root.toggleViewMode()
            onAddPrimary: {
                if (root.isScripts) root.viewModel.scriptManagement.beginNewScript("")
                else root.viewModel.webDecks.isShowingAddURLSheet = true
            }
            onAddFolder: {
                if (root.isScripts) root.viewModel.folderManagement.isShowingNewSpeechFolder = true
                else root.viewModel.folderManagement.isShowingNewFolder = true
            }
        }
        Rectangle { visible: !root.showsGridDetail; Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.5 }

        RowLayout {
            id: body
            visible: !root.showsGridDetail
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

        ColumnLayout {
            id: panel
            Layout.fillHeight: true
            Layout.fillWidth: !root.pageBesideList
            Layout.preferredWidth: root.pageBesideList ? root.listWidth : -1
            spacing: 0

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
            icon: root.isScripts ? "doc.text.fill" : "rectangle.stack.fill"
            title: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.empty.title" : "library.empty.presentations.title")
            subtitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.empty.subtitle" : "library.empty.presentations.subtitle")
            actionTitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.new.title" : "library.addPresentation")
            actionIcon: "plus"
            hasAction: true
            onActionTriggered: {
                if (root.isScripts) root.viewModel.scriptManagement.beginNewScript("")
                else root.viewModel.webDecks.isShowingAddURLSheet = true
            }
        }

        // A search that found nothing says so; the library is not empty.
        TamveloEmptyState {
            objectName: "librarySearchEmptyState"
            visible: pane.panelState === "noResults"
            Layout.fillWidth: true
            Layout.fillHeight: visible
            icon: "magnifyingglass"
            title: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.search.noResults" : "library.search.noResults")
            subtitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.search.tryDifferent" : "library.search.tryDifferent")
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
            // Rows are reused: a search that changes every shown row creates none.
            reuseItems: true
            // The presentations or the speeches, or none while hidden.
            ReusedViewModel { view: list; model: list.visible ? root.items : null }
            // Selection is the pane's own; a current row would only move an unseen highlight
            // after every change, drawing frames for nothing.
            currentIndex: -1
            keyNavigationEnabled: false  // the focused item's keys are its own
            ScrollBar.vertical: ScrollBar {}
            header: Column {
                width: list.width - 8
                StarredStripLoader { width: parent.width; active: pane.showsStarred; sourceComponent: starredSection }
                Column {
                    objectName: "folderTiles"
                    width: parent.width
                    visible: pane.showsFolders
                    spacing: 2
                    Repeater {
                        model: pane.showsFolders ? root.folders : null
                        delegate: LibraryFolderItem {
                            id: folderRow
                            required property var model
                            width: parent.width
                            asRow: true
                            folder: model
                            content: pane
                            onMenuRequested: function (position) { root.showFolderMenu(model.id, folderRow, position) }
                        }
                    }
                    Rectangle { width: parent.width - 16; x: 8; height: 1; color: Theme.colors.border; opacity: 0.3 }
                }
            }
            delegate: LibraryItemRow {
                id: itemRow
                width: ListView.view.width - 8
                content: pane
                isScript: root.isScripts
                isSelected: root.selectedId === itemId
                onSelected: root.selectItem(itemId)
                onMenuRequested: function (position) { root.showItemMenu(itemId, itemName, itemRow, position) }
                // A row whose item left the list (another folder, a search) may linger, culled,
                // until the view lets it go: hidden, as a pooled one, it also leaves the
                // accessibility tree and its hit test.
                required property int index
                property bool pooled: false
                visible: !pooled && index >= 0
                ListView.onPooled: pooled = true
                ListView.onReused: pooled = false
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
            // Reused as the list's rows are, and let go with each change of model; no current
            // cell, as in the list.
            reuseItems: true
            ReusedViewModel { view: grid; model: grid.visible ? root.items : null }
            currentIndex: -1
            keyNavigationEnabled: false  // the focused item's keys are its own
            ScrollBar.vertical: ScrollBar {}
            header: Column {
                width: grid.width - 32
                StarredStripLoader { width: parent.width; active: pane.showsStarred; sourceComponent: starredSection }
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
                                id: folderCard
                                anchors.fill: parent
                                anchors.margins: 4
                                folder: model
                                content: pane
                                onMenuRequested: function (position) { root.showFolderMenu(model.id, folderCard, position) }
                            }
                        }
                    }
                }
            }
            delegate: Item {
                required property var model
                required property int index
                width: grid.cellWidth
                height: grid.cellHeight
                // As the list's rows: a card left behind, culled, or pooled is hidden.
                property bool pooled: false
                visible: !pooled && index >= 0
                GridView.onPooled: pooled = true
                GridView.onReused: pooled = false
                LibraryItemCard {
                    id: itemCard
                    anchors.fill: parent
                    anchors.margins: 4
                    model: parent.model
                    content: pane
                    isScript: root.isScripts
                    isSelected: root.selectedId === parent.model.id
                    onSelected: root.selectItem(parent.model.id)
                    onOpened: root.openItem(parent.model.id)
                    onMenuRequested: function (position) {
                        root.showItemMenu(itemCard.model.id, itemCard.model.name, itemCard, position)
                    }
                }
            }
            footer: folderEmptyState
        }
        }

        // The list column's edge: dragged, it keeps the column between 280 and 400 wide.
        Rectangle {
            visible: root.pageBesideList
            Layout.fillHeight: true
            implicitWidth: 1
            color: Theme.colors.borderSubtle
            MouseArea {
                objectName: "libraryListEdge"
                anchors.fill: parent
                anchors.leftMargin: -3
                anchors.rightMargin: -3
                cursorShape: Qt.SplitHCursor
                property real startX: 0
                property real startWidth: 0
                onPressed: function (mouse) { startX = mapToItem(root, mouse.x, 0).x; startWidth = root.listWidth }
                onPositionChanged: function (mouse) {
                    if (!pressed) return
                    const moved = mapToItem(root, mouse.x, 0).x - startX
                    root.listWidth = Math.max(280, Math.min(400, startWidth + (Qt.application.layoutDirection === Qt.RightToLeft ? -moved : moved)))
                }
            }
        }
        Loader {
            objectName: "libraryDetailPanel"
            visible: root.pageBesideList
            active: visible
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: detailPanel
        }
        }

        // The opened item's page in place of the panel (grid mode, or a list too narrow for the
        // page beside it): the bar back, then the page.
        Rectangle {
            objectName: "gridDetailBar"
            visible: root.showsGridDetail
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight + 12
            color: Qt.alpha(Theme.dark ? "#1f1f1f" : "#f9fafb", 0.5)
            RowLayout {
                id: bar
                anchors.fill: parent
                anchors.leftMargin: 12; anchors.rightMargin: 12
                spacing: 8
                Text {
                    objectName: "gridDetailRootCrumb"
                    text: Localization.currentLocale, Localization.text("library.title")
                    textFormat: Text.PlainText
                    font: Theme.fonts.captionMedium
                    color: Theme.brandAdaptive
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: pane.showingGridDetail = false
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: pane.showingGridDetail = false }
                }
                SymbolImage {
                    visible: root.hasSelection
                    name: "chevron.forward"
                    size: 10
                    color: Theme.dark ? "#6b7280" : "#9ca3af"
                }
                Text {
                    visible: root.hasSelection
                    Layout.fillWidth: true
                    text: root.hasSelection ? root.selectedItem.name : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.fonts.captionMedium
                    color: Theme.dark ? "white" : "#1a1a1a"
                }
                Item { visible: !root.hasSelection; Layout.fillWidth: true }
                LibraryIconToggleButton {
                    objectName: "gridDetailViewModeToggle"
                    systemImage: root.viewMode === "grid" ? "list.bullet" : "square.grid.2x2"
                    help: Localization.currentLocale, Localization.text(root.viewMode === "grid" ? "library.listView" : "library.gridView")
                    onClicked: root.toggleViewMode()
                }
            }
        }
        Rectangle { visible: root.showsGridDetail; Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.5 }
        Loader {
            visible: root.showsGridDetail
            active: visible
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: detailPanel
        }
    }

    // The selected item's page, or the placeholder asking for a selection (none while the
    // speeches section has no speech at all).
    Component {
        id: detailPanel
        Item {
            PresentationDetailView {
                anchors.fill: parent
                visible: !root.isScripts && root.hasSelection
                viewModel: root.viewModel
                onOpenRequested: function (id, route) { MainView.openPresentationIn(id, route) }
                onOpenURLRequested: function (url) { MainView.openInBrowser(url) }
                onRehearsalRequested: function (id, name, slideCount) { MainView.showRehearsal(id, name, slideCount) }
                onAnalyticsRequested: function (id, name, slideCount) { MainView.showSessionHistory(id, name, slideCount) }
            }
            ScriptDetailView {
                anchors.fill: parent
                visible: root.isScripts && root.hasSelection
                library: root.viewModel
                scriptId: visible ? root.selectedId : ""
            }
            TamveloEmptyState {
                objectName: "selectItemState"
                anchors.fill: parent
                visible: !root.hasSelection && (!root.isScripts || (root.viewModel && root.viewModel.lists.scripts.count > 0))
                compact: true
                icon: root.isScripts ? "doc.text" : "sidebar.right"
                title: Localization.currentLocale, Localization.text(root.isScripts ? "library.selectScript" : "library.selectPresentation")
            }
        }
    }

    // The starred strip above the folders and items; without it, no room is kept for it (a
    // loader that unloads keeps the height its item had).
    component StarredStripLoader: Loader {
        visible: active
        height: active && item ? item.implicitHeight : 0
    }
    Component {
        id: starredSection
        StarredCarouselSection {
            Repeater {
                model: root.starredItems
                delegate: StarredItemCard {
                    id: starredCard
                    required property var model
                    item: model
                    content: pane
                    isScript: root.isScripts
                    onSelected: root.selectStarred(model.id)
                    onMenuRequested: function (position) { root.showItemMenu(model.id, model.name, starredCard, position) }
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
