import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tamvelo

// The main window once someone is signed in: the sidebar beside the content column, whose pane
// follows the window's mode and the selected section; the settings over everything while they
// are open; the window's wiring (modifiers) and its file-import panel.
Item {
    id: root
    objectName: "mainView"

    readonly property var viewState: MainView.viewState
    readonly property var library: viewState.libraryViewModel

    Component.onCompleted: MainView.appear()
    Component.onDestruction: MainView.disappear()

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
                Loader {
                    id: pane
                    objectName: "contentPane"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    readonly property string name: MainView.contentPane
                    source: {
                        switch (name) {
                        case "home": return "../library/HomeView.qml"
                        case "browser": return "../browser/BrowserView.qml"
                        case "externalApp": return "../external/MacMainExternalAppPane.qml"
                        case "library": return "MacMainLibraryPane.qml"
                        case "sharedWithMe": return "MacMainSharedPane.qml"
                        case "ready": return "../opening/MacMainReadyContent.qml"
                        case "viewerPresenting": return "../opening/MacMainViewerPresentingContent.qml"
                        case "externalPresenting": return "../opening/MacMainExternalPresentingContent.qml"
                        default: return ""
                        }
                    }
                    // An address the window was asked to open goes to the browser once, then clears.
                    Connections {
                        target: pane.name === "browser" ? pane.item : null
                        ignoreUnknownSignals: true
                        function onInitialURLHandled() { MainView.browserInitialURL = "" }
                    }
                    // A changed pane fades in with the standard animation (0.25 s, ease in and out).
                    onLoaded: {
                        if (!item) return
                        if (name === "browser") item.initialURL = Qt.binding(() => MainView.browserInitialURL)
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

    // The window's wiring, in the order it applies.
    MacMainDeepLinkModifier { anchors.fill: parent }
    MacMainSheetModifier { anchors.fill: parent }
    MacMainSessionModifier { anchors.fill: parent }
    MacMainAppStateSyncModifier { anchors.fill: parent }
    MacPresentationFolderManagementModifier { anchors.fill: parent }
    MacSpeechFolderManagementModifier { anchors.fill: parent }
    MacMainStateChangeModifier { anchors.fill: parent }

    // The file-import panel opens from MainView.showFileImporter (a system file dialog).

    // 4: the settings over the whole window, fading in and out over 0.15 s.
    Item {
        id: settings
        objectName: "settingsOverlay"
        anchors.fill: parent
        opacity: AppState.isShowingSettings ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Rectangle { anchors.fill: parent; color: Theme.colors.background }
        MouseArea { anchors.fill: parent }  // nothing below takes clicks while they are shown
        Loader {
            anchors.fill: parent
            anchors.topMargin: 28
            active: settings.visible
            source: "../account/AccountSettingsView.qml"
        }
        IconButton {
            objectName: "closeSettingsButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 12
            icon: "xmark"
            Accessible.name: Localization.currentLocale, Localization.text("common.button.close")
            onClicked: AppState.isShowingSettings = false
        }
        Shortcut {
            sequence: "Escape"
            enabled: AppState.isShowingSettings
            onActivated: AppState.isShowingSettings = false
        }
    }
}
