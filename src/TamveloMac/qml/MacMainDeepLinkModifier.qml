import QtQuick
import Tamvelo

// Wiring of the main window: Acts on pending deep links: a live-session link opens the join-session sheet with its code; a completed share-link join reloads the library and shows the shared section.
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
}
