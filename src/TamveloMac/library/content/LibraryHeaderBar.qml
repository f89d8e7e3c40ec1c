import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The bar across the library pane: search, the grid/list switch, the starred toggle, the sort
// (and, for speeches, filter) menus, the section's toolbar actions and the add menu. One search
// serves presentations and speeches. Where one row has no room for all (a narrow window), the
// section's actions and the add menu go onto a second row under the search and its switches.
GridLayout {
    id: header
    objectName: "libraryHeaderBar"
    property var content: null  // LibraryContentModel
    property var viewModel: content ? content.viewModel : null
    property string viewMode: "list"
    signal toggleViewMode()
    signal addPrimary()
    signal addFolder()
    readonly property bool isScripts: content !== null && content.isScripts
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property bool stacked: width < leading.implicitWidth + columnSpacing + trailing.implicitWidth
    columns: stacked ? 1 : 2
    columnSpacing: 8
    rowSpacing: 8

    RowLayout {
        id: leading
        Layout.fillWidth: true
        spacing: 8

        Rectangle {
            objectName: "librarySearchField"
            Layout.preferredWidth: 240
            Layout.minimumWidth: 100
            Layout.maximumWidth: 260
            Layout.fillWidth: true
            implicitHeight: 30
            radius: height / 2
            color: Theme.dark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.04)
            border.width: 0.5
            border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14; anchors.rightMargin: 10
                spacing: 8
                SymbolImage { name: "magnifyingglass"; size: 11; color: header.muted }
                TamveloTextField {
                    id: search
                    Layout.fillWidth: true
                    background: null
                    padding: 0
                    placeholderText: Localization.currentLocale, Localization.text("common.search.placeholder")
                    Accessible.name: placeholderText
                    font.pixelSize: 13
                    color: Theme.dark ? "white" : "#1a1a1a"
                    text: header.viewModel ? header.viewModel.lists.searchQuery : ""
                    onTextEdited: if (header.viewModel) header.viewModel.lists.searchQuery = text
                }
                IconButton {
                    objectName: "clearSearchButton"
                    visible: search.text.length > 0
                    icon: "xmark.circle.fill"
                    size: 18
                    Accessible.name: Localization.currentLocale, Localization.text("common.clear")
                    onClicked: header.viewModel.lists.searchQuery = ""
                }
            }
        }
        Item { visible: header.isScripts; Layout.fillWidth: true }
        LibraryIconToggleButton {
            objectName: "viewModeToggle"
            Layout.minimumWidth: implicitWidth
            visible: !header.isScripts
            systemImage: header.viewMode === "grid" ? "list.bullet" : "square.grid.2x2"
            help: Localization.currentLocale, Localization.text(header.viewMode === "grid" ? "library.listView" : "library.gridView")
            onClicked: header.toggleViewMode()
        }
        LibraryIconToggleButton {
            objectName: "starredToggle"
            Layout.minimumWidth: implicitWidth
            readonly property bool active: header.content !== null && header.content.starredActive
            systemImage: active ? "star.fill" : "star"
            foreground: active ? "#facc15" : header.muted
            checkable: true
            checked: active
            help: Localization.currentLocale, Localization.text("filter.starred")
            onClicked: header.content.toggleStarred()
        }
        LibraryOptionMenu {
            objectName: "scriptsFilterMenu"
            visible: header.isScripts
            titleKey: "scripts.filter.title"
            options: header.content ? header.content.filterOptions : []
            value: header.content ? header.content.filterValue : ""
            onPicked: function (value) { header.content.filterValue = value }
        }
        LibraryOptionMenu {
            objectName: "sortMenu"
            titleKey: "common.sort"
            options: header.content ? header.content.sortOptions : []
            value: header.content ? header.content.sortValue : ""
            onPicked: function (value) { header.content.sortValue = value }
        }
        Item { visible: !header.isScripts; Layout.fillWidth: true }
    }

    RowLayout {
        id: trailing
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        spacing: 8
        LibraryIconToggleButton {
            objectName: "scriptsViewModeToggle"
            visible: header.isScripts
            systemImage: header.viewMode === "grid" ? "list.bullet" : "square.grid.2x2"
            help: Localization.currentLocale, Localization.text(header.viewMode === "grid" ? "library.listView" : "library.gridView")
            onClicked: header.toggleViewMode()
        }
        SectionToolbarActions {}
        LibraryAddMenu {
            objectName: "libraryAddMenu"
            primaryLabel: Localization.currentLocale, Localization.text(header.isScripts ? "scripts.new.title" : "library.addPresentation")
            folderLabel: Localization.currentLocale, Localization.text("library.folder.new")
            onPrimaryAction: header.addPrimary()
            onFolderAction: header.addFolder()
        }
    }
}
