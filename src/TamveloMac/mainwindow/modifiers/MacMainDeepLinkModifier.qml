import QtQuick
import Tamvelo

// Wiring of the main window: a live-session link opens the join-session sheet with its code;
// a completed share-link join shows the "shared with me" section once the library and the
// sharing data have reloaded. Lies over the whole window and takes no input of its own.
Item {
    id: modifier
    Connections {
        target: MainWiring
        function onJoinSessionRequested(code) {
            MainView.deepLinkSessionCode = code
            MainView.showJoinSessionSheet = true
        }
        function onSectionRequested(section) { MainView.selectedSection = section }
    }
}
