import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tamvelo

// Stands in for the main window: who is signed in, and the account menu.
Rectangle {
    id: view
    objectName: "signedInScreen"
    color: Theme.colors.background
    readonly property string who: Auth.userDisplayName.length > 0 ? Auth.userDisplayName : Auth.userEmail

    // The library loads once the signed-in window is shown.
    Component.onCompleted: Library.start()

    BackgroundView { anchors.fill: parent }

    SurfaceCard {
        anchors.centerIn: parent
        padding: 28
        ColumnLayout {
            spacing: 10
            LocalizedText {
                key: "menuBar.signedInAs"
                font.pixelSize: 12
                color: Theme.colors.textSecondary
            }
            Text {
                objectName: "signedInName"
                text: view.who
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Text {
                visible: Auth.hasUserEmail && Auth.userDisplayName.length > 0
                text: Auth.userEmail
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colors.textTertiary
            }
            TamveloButton {
                id: accountButton
                Layout.topMargin: 8
                variant: 1
                icon: "person.crop.circle"
                title: Localization.currentLocale, Localization.text("profile.menu.account")
                Accessible.name: Localization.currentLocale, Localization.text("profile.accountMenuHint")
                onClicked: accountMenu.popup(accountButton, 0, accountButton.height + 4)
            }
            TamveloButton {
                objectName: "openBrowserButton"
                variant: 1
                icon: "globe"
                title: Localization.currentLocale, Localization.text("browser.title")
                onClicked: browserWindow.visible = true
            }
        }
    }

    // Stands in for the settings window: its account page.
    Window {
        objectName: "settingsWindow"
        width: 640
        height: 620
        visible: AppState.isShowingSettings
        title: Localization.currentLocale, Localization.text("settings.account.title")
        color: Theme.colors.background
        onClosing: AppState.isShowingSettings = false
        AccountSettingsView { anchors.fill: parent }
    }

    // Stands in for the main window's browser section: the browser screen, whose tabs live
    // as long as the window is open.
    Window {
        id: browserWindow
        objectName: "browserWindow"
        width: 1100
        height: 760
        title: Localization.currentLocale, Localization.text("browser.title")
        color: Theme.colors.background
        Loader {
            anchors.fill: parent
            active: browserWindow.visible
            focus: true
            source: "BrowserView.qml"
        }
    }

    Menu {
        id: accountMenu
        MenuItem {
            text: Localization.currentLocale, Localization.text("profile.menu.settings")
            onTriggered: Commands.showSettings()
        }
        MenuSeparator {}
        MenuItem {
            text: Localization.currentLocale, Localization.text("common.signOut")
            onTriggered: Auth.signOut()
        }
    }
}
