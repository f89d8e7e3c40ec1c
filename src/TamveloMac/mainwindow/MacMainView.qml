import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tamvelo

// The main window once someone is signed in: the sidebar beside the content column, whose pane
// follows the window's mode and the selected section; the settings over everything while they
// are open; the window's wiring (modifiers) and its file-import panel; the browser's tabs, kept
// for as long as the window; and which of its views take the keys, as WindowKeys decides.
Item {
    id: root
    objectName: "mainView"

    readonly property var viewState: MainView.viewState
    readonly property var library: viewState.libraryViewModel

    Component.onCompleted: {
        MainView.appear()
        holdViewerKeys()
    }
    Component.onDestruction: {
        MainView.disappear()
        if (Window.window) Viewer.setWindowKeysHeld(Window.window, false)
    }

    // While it presents, the viewer takes keys from every window; from this one only while no
    // sheet or overlay holds them.
    readonly property bool surfaceHoldsKeys: WindowKeys.holder !== MainView.contentPane
    onSurfaceHoldsKeysChanged: holdViewerKeys()
    function holdViewerKeys() {
        if (Window.window) Viewer.setWindowKeysHeld(Window.window, surfaceHoldsKeys)
    }
    Window.onWindowChanged: holdViewerKeys()

    // The library menu's commands act on this window while it is the active one.
    MainWindowFocusedValues {
        fileImporter: MainView
        libraryViewModel: root.library
    }

    // 1 and 2: the window's backgrounds (the backdrop takes no input).
    Rectangle { anchors.fill: parent; color: Theme.colors.background }
    BackgroundView { anchors.fill: parent }

    // 3: the sidebar and the content column.
    RowLayout {
        anchors.fill: parent
        spacing: 0

        LibrarySidebar {
            objectName: "librarySidebar"
            Layout.fillHeight: true
            Layout.minimumWidth: 180
            Layout.preferredWidth: 220
            Layout.maximumWidth: 280
        }

        Item {
            id: column
            objectName: "contentColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Rectangle {
                anchors.fill: parent
                color: Theme.dark ? Qt.rgba(0.08, 0.08, 0.09, 0.55) : Qt.rgba(1, 1, 1, 0.55)
            }
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                Item { Layout.preferredHeight: 28; Layout.fillWidth: true }
                WindowHeader {
                    objectName: "windowHeader"
                    visible: MainView.appModeName !== "idle"
                    Layout.fillWidth: true
                    leading: Component {
                        HeaderModePill {
                            objectName: "headerModePill"
                            text: Localization.currentLocale, MainView.headerModePillText
                            isLive: MainView.appModeName === "presenting"
                        }
                    }
                }
                // Each pane is made afresh when it comes to the front, from its file: the
                // panes not shown are not even read, so the window's first frame waits for none
                // of them. Panes with keys of their own have them only while they hold the
                // window's keys.
                Loader {
                    id: pane
                    objectName: "contentPane"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    readonly property string name: MainView.contentPane
                    readonly property var files: ({
                        viewerSession: "../sessions/MacViewerSessionView.qml",
                        home: "../library/home/HomeView.qml",
                        browser: "MacMainBrowserPane.qml",
                        externalApp: "../external/MacMainExternalAppPane.qml",
                        library: "MacMainLibraryPane.qml",
                        sharedWithMe: "MacMainSharedPane.qml",
                        ready: "../opening/MacMainReadyContent.qml",
                        viewerPresenting: "../opening/MacMainViewerPresentingContent.qml",
                        externalPresenting: "../opening/MacMainExternalPresentingContent.qml"
                    })
                    // Made once the window's view is complete, then at each change of pane.
                    property bool completed: false
                    onNameChanged: if (completed) show()
                    Component.onCompleted: {
                        completed = true
                        show()
                    }
                    readonly property var withKeys: ["ready", "viewerPresenting", "externalPresenting"]
                    function show() {
                        if (!files[name]) {
                            source = ""
                            return
                        }
                        const properties = withKeys.includes(name) ? { keysEnabled: root.paneHasKeys } : {}
                        if (name === "viewerSession") properties.model = MainWiring.viewerSession
                        if (name === "browser") properties.screenModel = browserModel
                        setSource(Qt.resolvedUrl(files[name]), properties)
                    }
                    onLoaded: {
                        if (!item) return
                        if (withKeys.includes(name)) item.keysEnabled = Qt.binding(() => root.paneHasKeys)
                        // A changed pane fades in with the standard animation (0.25 s, ease in and out).
                        fadeIn.restart()
                    }
                    NumberAnimation {
                        id: fadeIn
                        target: pane.item
                        property: "opacity"
                        from: 0; to: 1
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }
    }

    readonly property bool paneHasKeys: WindowKeys.holder === MainView.contentPane

    // The browser's tabs live as long as the window, not the pane: leaving the section keeps
    // them and their pages.
    BrowserScreenModel {
        id: browserModel
        objectName: "browserScreenModel"
        presentation: Presentation
        library: root.library
    }

    // The window's wiring, in the order it applies.
    MacMainDeepLinkModifier { anchors.fill: parent }
    MacMainSheetModifier { anchors.fill: parent }
    MacMainSessionModifier { anchors.fill: parent }
    MacMainAppStateSyncModifier { anchors.fill: parent }
    MacPresentationFolderManagementModifier { anchors.fill: parent }
    MacSpeechFolderManagementModifier { anchors.fill: parent }
    MacScriptSheetsModifier { anchors.fill: parent }
    MacMainStateChangeModifier { anchors.fill: parent }

    // The file-import panel opens from MainView.showFileImporter (a system file dialog).

    // 4: the settings over the whole window, fading in and out over 0.15 s. While they hold the
    // window's keys they also hold its focus, so nothing typed reaches the pane below; the
    // pane has it back once they close.
    FocusScope {
        id: settings
        objectName: "settingsOverlay"
        anchors.fill: parent
        // A page of its own over the window: what lies at a point under it is the settings.
        Accessible.role: Accessible.Pane
        opacity: AppState.isShowingSettings ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Rectangle { anchors.fill: parent; color: Theme.colors.background }
        MouseArea { anchors.fill: parent }  // nothing below takes clicks while they are shown
        Loader {
            anchors.fill: parent
            active: settings.visible
            source: "../settings/SettingsView.qml"
        }
        Shortcut {
            sequence: "Escape"
            enabled: WindowKeys.holder === "settings"
            onActivated: AppState.isShowingSettings = false
        }
    }
    // The window's focus follows its keys once a surface above the pane opened or closed (a
    // closing sheet hands focus back first, hence later): the settings while they hold them,
    // the pane in front once nothing above it does. Sheets take it themselves.
    readonly property bool settingsHaveKeys: WindowKeys.holder === "settings"
    onSettingsHaveKeysChanged: if (settingsHaveKeys) Qt.callLater(root.focusKeyHolder)
    onPaneHasKeysChanged: if (paneHasKeys) Qt.callLater(root.focusKeyHolder)
    function focusKeyHolder() {
        if (settingsHaveKeys) settings.forceActiveFocus()
        else if (paneHasKeys && pane.item) pane.item.forceActiveFocus()
    }
}
