import QtQuick
import QtQuick.Window
import Tamvelo

// What the main window publishes for the library menu commands while it is the active
// window: the owner of its file importer (an object with `isShowingFileImporter`) and its
// library view model. Withdrawn when the window goes to the back, when a value is replaced,
// and when this item ends.
Item {
    id: values
    property QtObject fileImporter: null
    property QtObject libraryViewModel: null

    readonly property bool windowActive: Window.active
    property QtObject publishedImporter: null
    property QtObject publishedViewModel: null

    function update() {
        const importer = windowActive ? fileImporter : null
        const viewModel = windowActive ? libraryViewModel : null
        if (publishedImporter !== importer) {
            if (publishedImporter) FocusedValues.withdrawFileImporter(publishedImporter)
            if (importer) FocusedValues.publishFileImporter(importer)
            publishedImporter = importer
        }
        if (publishedViewModel !== viewModel) {
            if (publishedViewModel) FocusedValues.withdrawLibraryViewModel(publishedViewModel)
            if (viewModel) FocusedValues.publishLibraryViewModel(viewModel)
            publishedViewModel = viewModel
        }
    }
    onWindowActiveChanged: update()
    onFileImporterChanged: update()
    onLibraryViewModelChanged: update()
    Component.onCompleted: update()
    Component.onDestruction: {
        if (publishedImporter) FocusedValues.withdrawFileImporter(publishedImporter)
        if (publishedViewModel) FocusedValues.withdrawLibraryViewModel(publishedViewModel)
    }
}
