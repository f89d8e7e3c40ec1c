import QtQuick
import Tamvelo

// A settings row whose trailing end is a pill button.
SettingsRow {
    id: root
    property string buttonTitle
    property string buttonStyle: "primary"
    signal action()

    SettingsRowButton { text: root.buttonTitle; variant: root.buttonStyle; onClicked: root.action() }
}
