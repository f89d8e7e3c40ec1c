import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A contact link someone shared (their contact code): shown while the deep-link router asks
// for the confirmation, over whatever the window shows. It names the person the link points
// at and, on confirmation, sends them a contact request; a person already known, or with a
// request pending, is only shown. Cancel or Escape gives the link up.
Popup {
    id: sheet
    objectName: "addContactLinkSheet"
    property alias router: flow.router
    property alias sharing: flow.sharing
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    MacAddContactLinkModel {
        id: flow
        onChanged: {
            if (flow.shown && !sheet.visible) sheet.open()
            else if (!flow.shown && sheet.visible) sheet.close()
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 360
    padding: 24
    closePolicy: Popup.CloseOnEscape
    onClosed: if (flow.shown) flow.cancel()
    Component.onCompleted: if (flow.shown && !visible) open()  // made on demand, with a link pending
    background: Rectangle { radius: 12; color: Theme.dark ? "#262626" : "white" }

    contentItem: ColumnLayout {
        spacing: 16
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            text: sheet.tr("settings.sharing.addContact")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: sheet.primaryText
        }
        SkeletonBone {
            visible: flow.isLookingUp
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 140
            implicitHeight: 12
            radiusValue: 3
        }
        RowLayout {
            objectName: "contactLinkPerson"
            visible: flow.found
            Layout.fillWidth: true
            spacing: 10
            PersonAvatar { initial: flow.initial; size: 40 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: flow.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: sheet.primaryText
                }
                Text {
                    visible: text.length > 0
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: flow.email
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    color: sheet.secondaryText
                }
            }
        }
        Text {
            objectName: "contactLinkStatus"
            visible: text.length > 0
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: flow.errorText.length > 0 ? flow.errorText
                : flow.status === "alreadyContact" ? sheet.tr("settings.sharing.alreadyContact")
                : flow.status === "requestPending" ? sheet.tr("settings.sharing.requestAlreadySent") : ""
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: flow.errorText.length > 0 ? Theme.colors.danger : sheet.secondaryText
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TamveloButton {
                objectName: "contactLinkCancel"
                Layout.fillWidth: true
                variant: 1
                enabled: !flow.isAdding
                title: sheet.tr("common.button.cancel")
                onClicked: flow.cancel()
            }
            TamveloButton {
                objectName: "contactLinkSend"
                Layout.fillWidth: true
                Accessible.name: sheet.tr("settings.sharing.sendRequest")
                variant: 0
                enabled: flow.canSend
                title: flow.isAdding ? "" : sheet.tr("settings.sharing.sendRequest")
                SkeletonBone { anchors.centerIn: parent; visible: flow.isAdding; width: 50; height: 12; radiusValue: 3 }
                onClicked: flow.send()
            }
        }
    }
}
