import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The general preferences: start at login, the menu-bar icon, software updates, light or dark,
// and the application language (with an offer to restart).
SettingsContentContainer {
    id: page
    objectName: "generalSettings"
    readonly property SettingsColors c: SettingsColors {}
    title: c.tr("settings.section.general")
    subtitle: c.tr("settings.general.customizeSubtitle")

    SettingsSectionCard {
        title: page.c.tr("settings.general.section.title")
        subtitle: page.c.tr("settings.general.section.subtitle")
        SettingsToggleRow {
            objectName: "launchAtLoginRow"
            icon: "power"; iconColor: page.c.gray
            title: page.c.tr("settings.general.launchAtLogin")
            subtitle: page.c.tr("settings.general.launchAtLogin.subtitle")
            showDivider: true
            isOn: Settings.launchAtLogin
            onToggled: (on) => Settings.launchAtLogin = on
        }
        SettingsToggleRow {
            objectName: "menuBarIconRow"
            icon: "menubar.rectangle"; iconColor: page.c.gray
            title: page.c.tr("settings.general.menuBarIcon")
            subtitle: page.c.tr("settings.general.menuBarIcon.subtitle")
            isOn: Settings.showMenuBarIcon
            onToggled: (on) => Settings.showMenuBarIcon = on
        }
    }

    // Software updates: the version and the last check, or why this copy is not updated here.
    UpdateSettingsBlock {
        objectName: "updateSettingsBlock"
        Layout.fillWidth: true
        updater: typeof Updates !== "undefined" ? Updates : null
    }

    SettingsSectionCard {
        title: page.c.tr("settings.section.appearance")
        SettingsRow {
            icon: "circle.lefthalf.filled"; iconColor: page.c.purple
            title: page.c.tr("settings.section.appearance")
            SettingsMenuPill {
                objectName: "appearanceMenu"
                readonly property var names: ({ 0: "settings.appearance.system", 1: "settings.appearance.light",
                                                 2: "settings.appearance.dark" })
                items: [0, 1, 2].map(v => ({ value: v, label: page.c.tr(names[v]) }))
                current: Appearance.appearance
                label: page.c.tr(names[Appearance.appearance] || names[0])
                onChosen: (value) => Appearance.appearance = value
            }
        }
    }

    SettingsSectionCard {
        title: page.c.tr("settings.language.title")
        subtitle: page.c.tr("settings.language.subtitle")
        SettingsRow {
            icon: "globe"; iconColor: page.c.blue
            title: page.c.tr("settings.language.appLanguage")
            subtitle: page.c.tr("settings.language.appLanguage.subtitle")
            LanguagePicker {
                // The picker's box fills the picker, which makes a layout fill its row too.
                Layout.fillWidth: false
                Layout.preferredWidth: 180
                showsTitle: false
                onChosen: Settings.showRestartAlert = true
            }
        }
    }

    TamveloDialog {
        id: restartAlert
        objectName: "restartAlert"
        visible: Settings.showRestartAlert
        title: page.c.tr("settings.language.restartRequired")
        onClosed: Settings.showRestartAlert = false
        message: page.c.tr("settings.language.restartRequired.message")
        footer: TamveloDialogButtonBox {
            TamveloDialogButton {
                objectName: "restartNow"
                Accessible.onPressAction: clicked()
                text: page.c.tr("settings.language.restartNow")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: Settings.restartApp()
            }
            TamveloDialogButton {
                objectName: "restartLater"
                Accessible.onPressAction: clicked()
                text: page.c.tr("settings.language.restartLater")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: restartAlert.close()
            }
        }
    }
}
