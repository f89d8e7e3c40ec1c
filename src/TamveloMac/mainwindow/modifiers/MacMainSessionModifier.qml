import QtQuick
import Tamvelo

// Wiring of the main window: the menu bar's request to pair a phone brings the window forward
// and opens the pairing sheet. Lies over the whole window and takes no input of its own.
Item {
    id: modifier
    Connections {
        target: MainWiring
        function onPairingSheetRequested() { MainView.showPairingSheet = true }
    }
}
