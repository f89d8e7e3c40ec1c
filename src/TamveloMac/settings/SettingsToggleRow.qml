import QtQuick
import QtQuick.Controls
import Tamvelo

// A settings row whose trailing end is a switch; flipping it only writes `isOn`.
SettingsRow {
    id: root
    property bool isOn: false
    signal toggled(bool on)

    TamveloSwitch {
        objectName: "settingsSwitch"
        Accessible.name: root.title
        Accessible.checkable: true
        Accessible.checked: checked
        Accessible.onPressAction: toggle()
        checked: root.isOn
        onCheckedChanged: if (checked !== root.isOn) root.toggled(checked)
    }
}
