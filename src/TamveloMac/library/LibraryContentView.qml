import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The library sections (all, starred, recent presentations; speeches): the panel's toolbar
// (title, the way up from a folder, the add menu, the grid/list switch and the section toolbar)
// over the folders and items of the open folder, as a list or a grid.
Item {
    id: root
    objectName: "libraryContentView"
    property var viewModel: MainView.viewState.libraryViewModel
    property string section: MainView.selectedSection
    readonly property bool isScripts: section === "scripts"
    readonly property string viewMode: isScripts ? MainView.scriptsViewMode : MainView.presentationsViewMode
    readonly property var currentFolder: viewModel ? (isScripts ? viewModel.currentSpeechFolder : viewModel.currentPresentationFolder) : null
    readonly property var folders: viewModel ? (isScripts ? viewModel.currentSpeechSubfolders : viewModel.currentPresentationSubfolders) : null
    readonly property var items: viewModel ? (isScripts ? viewModel.filteredScripts : viewModel.filteredPresentations) : null
    readonly property bool showsFolders: section === "all" || isScripts

    // The presentations panel lists the section's presentations.
    onSectionChanged: syncFilter()
    onViewModelChanged: syncFilter()
    Component.onCompleted: syncFilter()
    function syncFilter() {
        if (viewModel && !isScripts) viewModel.filter = section
    }

    function setViewMode(mode) {
        if (isScripts) MainView.scriptsViewMode = mode
        else MainView.presentationsViewMode = mode
    }
    function openFolder(id) {
        if (isScripts) viewModel.openSpeechFolder(id)
        else viewModel.openPresentationFolder(id)
    }
    function goUp() {
        if (isScripts) viewModel.navigateSpeechFolderUpFromView()
        else viewModel.navigatePresentationFolderUpFromView()
    }
    function requestNewFolder() {
        if (isScripts) viewModel.isShowingNewSpeechFolder = true
        else viewModel.isShowingNewFolder = true
    }
    function requestRename(id) {
        if (isScripts) viewModel.speechFolderToRename = id
        else viewModel.folderToRename = id
    }
    function requestDelete(id) {
        if (isScripts) viewModel.speechFolderToDelete = id
        else viewModel.folderToDelete = id
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Toolbar.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
            spacing: 8
            LibraryIconToggleButton {
                objectName: "folderUpButton"
                visible: root.showsFolders && root.currentFolder !== null && root.currentFolder !== undefined
                systemImage: "chevron.backward"
                help: Localization.currentLocale, Localization.text("common.button.back")
                onClicked: root.goUp()
            }
            Text {
                objectName: "libraryTitle"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: root.currentFolder ? root.currentFolder.name
                                         : (Localization.currentLocale, Localization.text(sectionTitleKey()))
                function sectionTitleKey() {
                    switch (root.section) {
                    case "starred": return "nav.starred"
                    case "recent": return "nav.recent"
                    case "scripts": return "nav.scripts"
                    default: return "nav.presentations"
                    }
                }
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            LibraryAddMenu {
                objectName: "libraryAddMenu"
                primaryLabel: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.new.title" : "library.addPresentation")
                folderLabel: Localization.currentLocale, Localization.text("library.folder.new")
                onPrimaryAction: {
                    if (root.isScripts) root.viewModel.beginNewScript("")
                    else root.viewModel.isShowingAddURLSheet = true
                }
                onFolderAction: root.requestNewFolder()
            }
            LibraryIconToggleButton {
                objectName: "viewModeToggle"
                // The symbol of the layout it switches to.
                systemImage: root.viewMode === "grid" ? "list.bullet" : "square.grid.2x2"
                help: Localization.currentLocale, Localization.text(root.viewMode === "grid" ? "library.listView" : "library.gridView")
                onClicked: root.setViewMode(root.viewMode === "grid" ? "list" : "grid")
            }
            SectionToolbarActions {}
        }

        // Nothing to show.
        TamveloEmptyState {
            objectName: "libraryEmptyState"
            visible: root.items !== null && root.items.count === 0 && (!root.showsFolders || root.folders.count === 0)
            Layout.fillWidth: true
            Layout.fillHeight: visible
            icon: root.isScripts ? "doc.text" : "folder"
            title: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.empty.title" : "library.empty.presentations.title")
            subtitle: Localization.currentLocale, Localization.text(root.isScripts ? "scripts.empty.subtitle" : "library.empty.presentations.subtitle")
        }

        // Folders, as a row of tiles.
        Flow {
            objectName: "folderTiles"
            visible: root.showsFolders && root.folders !== null && root.folders.count > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.bottomMargin: 8
            spacing: 8
            Repeater {
                model: root.showsFolders ? root.folders : null
                delegate: Rectangle {
                    id: folderTile
                    required property var model
                    objectName: "folderTile"
                    width: 180; height: 44
                    radius: 10
                    color: folderMouse.containsMouse ? Theme.colors.hoverFill : Theme.colors.surface
                    border.width: 0.5
                    border.color: Theme.colors.borderSubtle
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10; anchors.rightMargin: 6
                        spacing: 8
                        SymbolImage { name: folderTile.model.icon; color: Theme.brandAdaptive; size: 16 }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: folderTile.model.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: Theme.colors.textPrimary
                        }
                    }
                    MouseArea {
                        id: folderMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onClicked: function (mouse) {
                            if (mouse.button === Qt.RightButton) folderMenu.popup()
                            else root.openFolder(folderTile.model.id)
                        }
                    }
                    Menu {
                        id: folderMenu
                        MenuItem {
                            Accessible.onPressAction: clicked()
                            text: Localization.currentLocale, Localization.text("library.folder.rename")
                            onTriggered: root.requestRename(folderTile.model.id)
                        }
                        MenuItem {
                            Accessible.onPressAction: clicked()
                            text: Localization.currentLocale, Localization.text("library.folder.delete")
                            onTriggered: root.requestDelete(folderTile.model.id)
                        }
                    }
                }
            }
        }

        // Items, as a list.
        ListView {
            id: list
            objectName: "libraryList"
            visible: root.viewMode === "list" && root.items !== null && root.items.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: visible
            clip: true
            model: visible ? root.items : null
            reuseItems: true
            delegate: LibraryItemRow {
                width: ListView.view.width
                isScript: root.isScripts
            }
        }

        // Items, as a grid.
        GridView {
            id: grid
            objectName: "libraryGrid"
            visible: root.viewMode === "grid" && root.items !== null && root.items.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: visible
            Layout.leftMargin: 16
            clip: true
            cellWidth: 196
            cellHeight: 150
            model: visible ? root.items : null
            reuseItems: true
            delegate: LibraryItemCard { isScript: root.isScripts }
        }
    }
}
