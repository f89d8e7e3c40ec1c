import QtQuick
import Tamvelo

// Wiring of the main window: Viewer sessions and the menu bar's pairing request.
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
}
