import QtQuick
import Tamvelo

// Wiring of the main window: The window's sheets and overlays: phone pairing, remote-control pairing, joining a session, the session code and the hand-raise queue.
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
}
