import QtQuick
import Tamvelo

// Wiring of the main window: mirrors the presentation and the Bluetooth connection into the
// application state that the menu-bar extra reads; copied in full when the window appears and
// followed from then on. Lies over the whole window and takes no input of its own.
Item {
    id: modifier
    Component.onCompleted: MainWiring.syncAppState()
}
