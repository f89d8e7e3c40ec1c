import QtQuick
import Tamvelo

// The browser section's pane: the browser over the window's tabs (`screenModel`, which outlive
// the pane), with the keys while the pane holds the window's keys. An address the window was
// asked to open goes to the browser once, then clears.
BrowserView {
    keysEnabled: WindowKeys.holder === MainView.contentPane
    initialURL: MainView.browserInitialURL
    onInitialURLHandled: MainView.browserInitialURL = ""
}
