import QtQuick
import Tamvelo

// Wiring of the main window: Reacts to the pairing sheet, the section, the slideshow state and the window mode (the live session starts on entering presenting and ends on leaving it).
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
}
