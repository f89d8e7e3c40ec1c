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
        shown: modifier.library ? modifier.library.scriptManagement.isShowingNewScript : false
        closesOnPressOutside: false
        onDismissed: modifier.library.scriptManagement.isShowingNewScript = false
        content: Component {
            NewScriptSheet {
                library: modifier.library
                presentationId: modifier.library.scriptManagement.newScriptPresentationId
                onDone: modifier.library.scriptManagement.isShowingNewScript = false
            }
        }
    }
    MacMainSheet {
        objectName: "scriptEditorPopup"
        shown: modifier.library ? modifier.library.scriptManagement.editingScript !== undefined && modifier.library.scriptManagement.editingScript !== null : false
        // Escape is the editor's own Cancel, which asks before dropping changes.
        closePolicy: Popup.NoAutoClose
        onDismissed: modifier.library.scriptManagement.editingScript = null
        content: Component {
            ScriptEditorSheet {
                library: modifier.library
                onDone: modifier.library.scriptManagement.editingScript = null
            }
        }
    }
}
