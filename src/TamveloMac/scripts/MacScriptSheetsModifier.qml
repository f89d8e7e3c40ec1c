import QtQuick
import QtQuick.Controls
import Tamvelo

// Wiring of the main window: the library's script sheets, wherever they are asked for: the
// new-script sheet while the library shows it, and the script editor while it edits a script.
// Each is made afresh when it opens; closing one clears the library's flag.
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
    readonly property var library: MainView.viewState.libraryViewModel

    MacMainSheet {
        objectName: "newScriptPopup"
        shown: modifier.library ? modifier.library.isShowingNewScript : false
        closesOnPressOutside: false
        onDismissed: modifier.library.isShowingNewScript = false
        content: Component {
            NewScriptSheet {
                library: modifier.library
                presentationId: modifier.library.newScriptPresentationId
                onDone: modifier.library.isShowingNewScript = false
            }
        }
    }
    MacMainSheet {
        objectName: "scriptEditorPopup"
        shown: modifier.library ? modifier.library.editingScript !== undefined && modifier.library.editingScript !== null : false
        // Escape is the editor's own Cancel, which asks before dropping changes.
        closePolicy: Popup.NoAutoClose
        onDismissed: modifier.library.editingScript = null
        content: Component {
            ScriptEditorSheet {
                library: modifier.library
                onDone: modifier.library.editingScript = null
            }
        }
    }
}
