import QtQuick
import QtQuick.Controls
import Tamvelo

// The main window: the root view, and the commands with Command mapped to Control.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1100
    height: 760
    minimumWidth: 640
    minimumHeight: 480
    visible: true
    title: Localization.currentLocale, Localization.text("app.name")
    color: Theme.colors.background
    // Mirrored for right-to-left languages, down to the sheets and menus on the window's overlay.
    LayoutMirroring.enabled: Localization.isRightToLeft
    LayoutMirroring.childrenInherit: true

    // The controls follow the light or dark appearance through the shared palette.
    palette.window: Appearance.palette.tamveloBackground
    palette.windowText: Appearance.palette.tamveloTextPrimary
    palette.base: Appearance.palette.tamveloBackgroundElevated
    palette.alternateBase: Appearance.palette.tamveloBackgroundSecondary
    palette.text: Appearance.palette.tamveloTextPrimary
    palette.button: Appearance.palette.tamveloBackgroundSecondary
    palette.buttonText: Appearance.palette.tamveloTextPrimary
    palette.mid: Appearance.palette.tamveloBorder
    palette.placeholderText: Appearance.palette.tamveloTextTertiary
    palette.highlight: Appearance.palette.tamveloBrandAdaptive
    palette.highlightedText: "#FFFFFF"

    RootView { anchors.fill: parent }
    // The sheets over whatever the root view shows are made the first time they are wanted
    // (none is needed for the first frame) and then kept; each opens itself on completion when
    // what it shows is already pending.
    component SheetLoader: Loader {
        property bool wanted: false
        active: false
        // Made after the change that asked for it has been told everywhere: a sheet that opens on
        // completion changes what `wanted` reads.
        onWantedChanged: if (wanted) Qt.callLater(() => active = true)
        Component.onCompleted: if (wanted) active = true
    }
    // While a share link waits to be confirmed, and the router's refusals and failures.
    SheetLoader {
        wanted: DeepLinks.showJoinConfirmation || DeepLinks.showError
        source: "../sessions/MacJoinPresentationSheet.qml"
    }
    // While a contact link waits to be confirmed.
    SheetLoader {
        wanted: DeepLinks.showContactConfirmation
        sourceComponent: MacAddContactLinkSheet { router: DeepLinks; sharing: typeof Sharing !== "undefined" ? Sharing : null }
    }
    // A presentation's share sheet, whichever view asked for it (ShareSheet.open).
    SheetLoader {
        wanted: ShareSheet.isOpen
        source: "../sharing/MacSharePresentationSheet.qml"
    }

    Shortcut { sequence: Commands.settingsShortcut; context: Qt.ApplicationShortcut; onActivated: Commands.showSettings() }
    Shortcut { sequence: Commands.showAppShortcut; context: Qt.ApplicationShortcut; onActivated: Commands.showApp() }
    Shortcut { sequence: Commands.quitShortcut; context: Qt.ApplicationShortcut; onActivated: Commands.quit() }

    // The library and browser commands act on what the frontmost window publishes.
    Shortcut { sequence: LibraryCommands.importShortcut; context: Qt.ApplicationShortcut; onActivated: LibraryCommands.importFile() }
    Shortcut {
        sequence: LibraryCommands.newFolderShortcut; context: Qt.ApplicationShortcut
        enabled: LibraryCommands.canCreateFolder; onActivated: LibraryCommands.newFolder()
    }
    Shortcut {
        sequence: BrowserCommands.newTabShortcut; context: Qt.ApplicationShortcut
        enabled: BrowserCommands.canNewTab; onActivated: BrowserCommands.newTab()
    }
    Shortcut {
        sequence: BrowserCommands.closeTabShortcut; context: Qt.ApplicationShortcut
        enabled: BrowserCommands.canCloseTab; onActivated: BrowserCommands.closeTab()
    }
    Shortcut {
        sequence: BrowserCommands.reloadShortcut; context: Qt.ApplicationShortcut
        enabled: BrowserCommands.canReload; onActivated: BrowserCommands.reload()
    }
    Shortcut {
        sequence: BrowserCommands.backShortcut; context: Qt.ApplicationShortcut
        enabled: BrowserCommands.canGoBack; onActivated: BrowserCommands.goBack()
    }
    Shortcut {
        sequence: BrowserCommands.forwardShortcut; context: Qt.ApplicationShortcut
        enabled: BrowserCommands.canGoForward; onActivated: BrowserCommands.goForward()
    }
}
