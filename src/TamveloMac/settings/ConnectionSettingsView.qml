import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// What remote control needs of this computer, read while the page is visible and every second
// after: Bluetooth (BlueZ and a working adapter) and key events to other programs (X11 with
// XTest). A missing one says what it needs and offers to check again.
SettingsContentContainer {
    id: page
    objectName: "connectionSettings"
    readonly property SettingsColors c: SettingsColors {}
    title: c.tr("settings.section.connection")
    subtitle: c.tr("settings.about.permissions.subtitle")

    Component.onCompleted: Permissions.watch()
    Component.onDestruction: Permissions.unwatch()

    component PermissionStatus: Item {
        id: status
        property bool granted
        signal action()
        implicitWidth: granted ? grantedRow.implicitWidth : button.implicitWidth
        implicitHeight: granted ? grantedRow.implicitHeight : button.implicitHeight
        RowLayout {
            id: grantedRow
            visible: status.granted
            spacing: 6
            SymbolImage { name: "checkmark.circle.fill"; color: page.c.success; size: 11 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: page.c.tr("settings.permissions.granted")
                textFormat: Text.PlainText
                font.pixelSize: 9; font.weight: Font.Medium
                color: page.c.success
            }
        }
        AbstractButton {
            id: button
            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
            visible: !status.granted
            hoverEnabled: false
            Accessible.onPressAction: clicked()
            text: page.c.tr("settings.permissions.checkAgain")
            leftPadding: 12; rightPadding: 12; topPadding: 6; bottomPadding: 6
            contentItem: Text {
                text: button.text; textFormat: Text.PlainText
                font.pixelSize: 9; font.weight: Font.Medium; color: "white"
            }
            background: Rectangle {
                radius: 8
                color: Qt.rgba(0.961, 0.620, 0.043, 0.8)
                border.width: 1
                border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
            }
            onClicked: status.action()
        }
    }

    SettingsSectionCard {
        title: page.c.tr("settings.about.permissions")
        SettingsRow {
            objectName: "bluetoothPermissionRow"
            icon: "dot.radiowaves.left.and.right"
            iconColor: Permissions.bluetoothAllowed ? page.c.success : page.c.warning
            title: page.c.tr("settings.permissions.bluetooth")
            subtitle: page.c.tr(Permissions.bluetoothAllowed ? "settings.permissions.bluetooth.subtitle"
                                                             : "settings.permissions.bluetooth.requirement")
            showDivider: true
            PermissionStatus { granted: Permissions.bluetoothAllowed; onAction: Permissions.checkAgain() }
        }
        SettingsRow {
            objectName: "keyEventsPermissionRow"
            icon: "accessibility"
            iconColor: Permissions.keyEventsAllowed ? page.c.success : page.c.warning
            title: page.c.tr("settings.permissions.accessibility")
            subtitle: page.c.tr(Permissions.keyEventsAllowed ? "settings.permissions.accessibility.subtitle"
                                                             : "settings.permissions.keyEvents.requirement")
            PermissionStatus { granted: Permissions.keyEventsAllowed; onAction: Permissions.checkAgain() }
        }
    }
}
