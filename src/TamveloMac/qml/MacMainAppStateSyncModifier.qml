import QtQuick
import Tamvelo

// Wiring of the main window: Mirrors the control service's and the Bluetooth service's state into the application state for the menu bar.
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
}
