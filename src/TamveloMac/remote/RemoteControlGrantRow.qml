import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One control grant of the remote-control sheet: who it is (symbol by role, green while it
// has control), its state, and the actions that fit: approve or deny a request, take control
// back from the active controller, or revoke an inactive grant.
RowLayout {
    id: row
    required property var modelData
    readonly property var grant: modelData
    signal approve()
    signal deny()
    signal takeBack()
    signal revoke()

    spacing: 10
    SymbolImage {
        Layout.preferredWidth: 22
        name: row.grant.symbol
        size: 18
        color: row.grant.isActive ? "#22c55e" : Theme.colors.textSecondary
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: Localization.currentLocale, row.grant.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: Localization.currentLocale, row.grant.statusText
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Theme.colors.textSecondary
        }
    }
    Item { Layout.minimumWidth: 8 }
    IconButton {
        objectName: "approveGrantButton"
        visible: row.grant.actions === "pending"
        icon: "checkmark"
        Accessible.name: Localization.currentLocale, Localization.text("remoteControl.controllers.approve")
        TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.name }
        onClicked: row.approve()
    }
    IconButton {
        objectName: "denyGrantButton"
        visible: row.grant.actions === "pending"
        icon: "xmark"
        Accessible.name: Localization.currentLocale, Localization.text("remoteControl.controllers.deny")
        TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.name }
        onClicked: row.deny()
    }
    TamveloButton {
        objectName: "takeBackGrantButton"
        visible: row.grant.actions === "active"
        variant: 1
        size: 0
        icon: "hand.raised"
        title: Localization.currentLocale, Localization.text("remoteControl.controllers.takeBack")
        onClicked: row.takeBack()
    }
    IconButton {
        objectName: "revokeGrantButton"
        visible: row.grant.actions === "inactive"
        icon: "trash"
        Accessible.name: Localization.currentLocale, Localization.text("remoteControl.controllers.revoke")
        TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.name }
        onClicked: row.revoke()
    }
}
