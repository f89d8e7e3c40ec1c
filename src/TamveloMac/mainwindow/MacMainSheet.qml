import QtQuick
import QtQuick.Controls
import Tamvelo

// One of the main window's modal surfaces: open while `shown` holds, its content made afresh
// each time it opens (so a view's own state starts at its defaults) and dropped when it closes.
// Escape or a click outside closes it, which reports `dismissed` so the window clears its flag.
// While open it takes the window's keys: its content has the focus, and no window shortcut
// outside it fires.
Popup {
    id: sheet
    property bool shown: false
    property Component content
    property bool closesOnPressOutside: true
    property bool closesOnEscape: true
    signal dismissed()

    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    // Never past the window's edges: a sheet taller than the window is made shorter, and its
    // content scrolls.
    margins: 12
    modal: true
    focus: true
    padding: 0
    closePolicy: (closesOnEscape ? Popup.CloseOnEscape : Popup.NoAutoClose)
                 | (closesOnPressOutside ? Popup.CloseOnPressOutside : Popup.NoAutoClose)
    background: Item {}

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (shown) dismissed()

    contentItem: Loader {
        id: loader
        active: sheet.visible
        sourceComponent: sheet.content
    }
}
