import QtQuick
import Tamvelo

// The presentation folders' sheets and dialog, posted by any library view on the window's
// library view model: a new folder (in the requested parent, else the open web-link folder in
// the browser section, else the open folder), a rename, and the delete confirmation. Closing
// any of them clears its request.
Item {
    id: modifier
    readonly property var library: MainView.viewState.libraryViewModel
    readonly property bool wantsNewFolder: library ? library.folderManagement.isShowingNewFolder : false
    readonly property var folderToRename: library ? library.folderManagement.folderToRename : null
    readonly property var folderToDelete: library ? library.folderManagement.folderToDelete : null

    onWantsNewFolderChanged: wantsNewFolder ? newFolder.open() : newFolder.close()
    onFolderToRenameChanged: {
        if (!folderToRename) { rename.close(); return }
        rename.initialName = folderToRename.name
        rename.initialIcon = folderToRename.icon
        // Another folder replaces the open sheet's content.
        if (rename.opened) rename.reset()
        else rename.open()
    }
    onFolderToDeleteChanged: {
        if (!folderToDelete) { remove.close(); return }
        remove.message = PresentationFolders.deleteMessage()
        remove.open()
    }

    FolderSheet {
        id: newFolder
        objectName: "newFolderSheet"
        title: Localization.currentLocale, Localization.text("library.folder.new")
        placeholder: Localization.currentLocale, Localization.text("library.folder.name.placeholder")
        onConfirmed: function (name, icon) { PresentationFolders.createFolder(name, icon) }
        onClosed: PresentationFolders.newFolderSheetDismissed()
    }
    FolderSheet {
        id: rename
        objectName: "renameFolderSheet"
        title: Localization.currentLocale, Localization.text("library.folder.rename")
        placeholder: Localization.currentLocale, Localization.text("library.folder.name.placeholder")
        onConfirmed: function (name, icon) { PresentationFolders.renameFolder(name, icon) }
        onClosed: if (modifier.folderToRename) modifier.library.folderManagement.folderToRename = null
    }
    FolderDeleteDialog {
        id: remove
        objectName: "deleteFolderDialog"
        title: Localization.currentLocale, PresentationFolders.deleteTitle()
        keepTitle: Localization.currentLocale, Localization.text("library.folder.delete.moveToRoot")
        deleteTitle: Localization.currentLocale, Localization.text("library.folder.delete.deletePresentations")
        onKeepChosen: PresentationFolders.confirmDelete("moveToRoot")
        onDeleteChosen: PresentationFolders.confirmDelete("deletePresentations")
        onClosed: PresentationFolders.cancelDelete()
    }
    // A sheet stays up until the library has answered its Save.
    Connections {
        target: PresentationFolders
        function onFolderSaved() {
            newFolder.saved()
            rename.saved()
        }
    }
}
