import QtQuick
import Tamvelo

// The speech folders' sheets and dialog, posted by the scripts panel on the window's library view
// model: a new speech folder (in the open speech folder), a rename, and the delete
// confirmation. Closing any of them clears its request.
Item {
    id: modifier
    readonly property var library: MainView.viewState.libraryViewModel
    readonly property bool wantsNewFolder: library ? library.folderManagement.isShowingNewSpeechFolder : false
    readonly property var folderToRename: library ? library.folderManagement.speechFolderToRename : null
    readonly property var folderToDelete: library ? library.folderManagement.speechFolderToDelete : null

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
        remove.message = SpeechFolders.deleteMessage()
        remove.open()
    }

    FolderSheet {
        id: newFolder
        objectName: "newSpeechFolderSheet"
        title: Localization.currentLocale, Localization.text("scripts.folder.new")
        placeholder: Localization.currentLocale, Localization.text("scripts.folder.name.placeholder")
        onConfirmed: function (name, icon) { SpeechFolders.createFolder(name, icon) }
        onClosed: SpeechFolders.newFolderSheetDismissed()
    }
    FolderSheet {
        id: rename
        objectName: "renameSpeechFolderSheet"
        title: Localization.currentLocale, Localization.text("scripts.folder.rename")
        placeholder: Localization.currentLocale, Localization.text("scripts.folder.name.placeholder")
        onConfirmed: function (name, icon) { SpeechFolders.renameFolder(name, icon) }
        onClosed: if (modifier.folderToRename) modifier.library.folderManagement.speechFolderToRename = null
    }
    FolderDeleteDialog {
        id: remove
        objectName: "deleteSpeechFolderDialog"
        title: Localization.currentLocale, SpeechFolders.deleteTitle()
        keepTitle: Localization.currentLocale, Localization.text("scripts.folder.delete.moveToRoot")
        deleteTitle: Localization.currentLocale, Localization.text("scripts.folder.delete.deleteScripts")
        onKeepChosen: SpeechFolders.confirmDelete("moveToRoot")
        onDeleteChosen: SpeechFolders.confirmDelete("deleteScripts")
        onClosed: SpeechFolders.cancelDelete()
    }
    // A sheet stays up until the library has answered its Save.
    Connections {
        target: SpeechFolders
        function onFolderSaved() {
            newFolder.saved()
            rename.saved()
        }
    }
}
