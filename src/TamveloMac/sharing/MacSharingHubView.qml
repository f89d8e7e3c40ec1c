import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The recipient's side of sharing, in the main window's "Shared" section: the invitations tab
// (contact requests and presentation invitations to answer) and the contacts tab (each person
// with what they shared), with the chosen person's detail on the right; a presentation chosen
// there opens its page in a sheet. It refreshes the lists quietly each time it opens (and from
// its refresh button), opens on the invitations when some wait, and counts them on their tab;
// the service's own answers reload it.
ColumnLayout {
    id: hubView
    objectName: "sharingHub"
    required property QtObject sharingService  // none: an empty hub
    readonly property bool loading: sharingService !== null && sharingService.isLoading
    property string selectedTab: "contacts"
    readonly property alias contacts: contactsPanel.model
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    function openShare(shareId) {
        const share = hubModel.acceptedShare(shareId)
        if (share.shareId !== undefined) deckSheet.share = share
    }
    readonly property int waiting: sharingService !== null ? sharingService.pendingCount : 0
    onSelectedTabChanged: contacts.selectedContactId = ""
    Component.onCompleted: {
        if (waiting > 0) selectedTab = "invitations"
        if (sharingService) sharingService.refresh()
    }
    spacing: 0

    SharingHubModel { id: hubModel; service: hubView.sharingService }
    Connections {
        target: hubView.sharingService
        function onErrorChanged() { if (hubView.sharingService.hasError && !errorAlert.opened) errorAlert.open() }
        ignoreUnknownSignals: true
    }

    component SectionHeader: Text {
        Accessible.role: Accessible.Heading
        Accessible.name: text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.dark ? "#9ca3af" : "#6b7280"
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
        spacing: 8
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: hubView.tr("settings.sharing.sharedWithMe")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Item { Layout.fillWidth: true }
        SectionToolbarActions {}
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle; opacity: 0.5 }

    MacContactsPanel {
        id: contactsPanel
        Layout.fillWidth: true
        Layout.fillHeight: true
        sharing: hubView.sharingService
        showsRequests: false  // under the invitations
        otherList: hubView.selectedTab === "invitations" ? invitationsList : null
        onPresentationChosen: (shareId) => hubView.openShare(shareId)
        controls: RowLayout {
            spacing: 6
            // A Qt 6.4 layout lays out a removed child until its next polish: the two tabs stand
            // in a Row, never straight in a layout.
            Row {
                id: segments
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: ["invitations", "contacts"]
                    Rectangle {
                        id: tab
                        required property string modelData
                        readonly property bool isSelected: hubView.selectedTab === modelData
                        // The invitations and contact requests waiting for an answer, on their tab.
                        readonly property int count: modelData === "invitations" ? hubView.waiting : 0
                        width: (segments.width - segments.spacing) / 2
                        implicitHeight: 26
                        radius: 6
                        color: isSelected ? Theme.brandPrimary : (Theme.dark ? "#1f1f1f" : "#f9fafb")
                        Accessible.role: Accessible.PageTab
                        Accessible.name: tabText.text
                        Accessible.description: count > 0 ? count.toLocaleString(Localization.locale, "f", 0) : ""
                        Accessible.selected: isSelected
                        Accessible.onPressAction: hubView.selectedTab = modelData
                        Row {
                            anchors.centerIn: parent
                            spacing: 5
                            Text {
                                id: tabText
                                anchors.verticalCenter: parent.verticalCenter
                                text: hubView.tr("settings.sharing." + tab.modelData)
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: tab.isSelected ? "white" : Theme.colors.textPrimary
                            }
                            Rectangle {
                                objectName: tab.modelData + "Count"
                                visible: tab.count > 0
                                anchors.verticalCenter: parent.verticalCenter
                                implicitWidth: Math.max(implicitHeight, countText.implicitWidth + 8)
                                implicitHeight: countText.implicitHeight + 2
                                radius: height / 2
                                color: tab.isSelected ? "white" : Theme.brandPrimary
                                Text {
                                    id: countText
                                    anchors.centerIn: parent
                                    text: tab.count.toLocaleString(Localization.locale, "f", 0)
                                    textFormat: Text.PlainText
                                    font.pixelSize: 10
                                    font.bold: true
                                    color: tab.isSelected ? Theme.brandPrimary : "white"
                                }
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: hubView.selectedTab = tab.modelData }
                    }
                }
            }
            IconButton {
                objectName: "addContactButton"
                visible: hubView.selectedTab === "contacts"
                icon: "person.badge.plus"
                Accessible.name: hubView.tr("settings.sharing.addContact")
                onClicked: contactsPanel.openAddContact()
            }
            IconButton {
                objectName: "sharingRefreshButton"
                icon: "arrow.clockwise"
                enabled: !hubView.loading
                opacity: enabled ? 1 : 0.5
                Accessible.name: hubView.tr("library.sidebar.refresh")
                onClicked: if (hubView.sharingService) hubView.sharingService.reload()
            }
        }
    }

    // The invitations tab: contact requests, then presentation invitations.
    Component {
        id: invitationsList
        Item {
            TamveloEmptyState {
                anchors.fill: parent
                visible: hubModel.pendingInvitations.length === 0 && hubView.contacts.requests.length === 0
                icon: "envelope.fill"
                title: hubView.tr("settings.sharing.noInvitations")
                subtitle: hubView.tr("settings.sharing.noInvitationsDescription")
            }
            Flickable {
                objectName: "invitationsList"
                anchors.fill: parent
                visible: hubModel.pendingInvitations.length > 0 || hubView.contacts.requests.length > 0
                clip: true
                contentHeight: invitations.implicitHeight + 24
                ColumnLayout {
                    id: invitations
                    x: 16; y: 12
                    width: parent.width - 32
                    spacing: 10
                    SectionHeader {
                        visible: hubView.contacts.requests.length > 0
                        text: hubView.tr("settings.sharing.contactRequests")
                    }
                    // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                    // Column, never straight in a layout.
                    Column {
                        id: requestRows
                        visible: requestRowsRepeater.count > 0
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            id: requestRowsRepeater
                            model: hubView.contacts.requests
                            MacContactRequestRow {
                                required property var modelData
                                width: requestRows.width
                                request: modelData
                                onAccept: hubView.contacts.acceptRequest(modelData.id)
                                onDecline: hubView.contacts.declineRequest(modelData.id)
                            }
                        }
                    }
                    SectionHeader {
                        visible: hubModel.pendingInvitations.length > 0
                        text: hubView.tr("settings.sharing.presentationInvitations")
                    }
                    Column {
                        id: invitationRows
                        visible: invitationRepeater.count > 0
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            id: invitationRepeater
                            model: hubModel.pendingInvitations
                            MacPendingInvitationRow { required property var modelData; width: invitationRows.width; item: modelData; hub: hubModel }
                        }
                    }
                }
            }
        }
    }

    SharingHubDeckSheet {
        id: deckSheet
        hub: hubModel
    }

    MacShareConfirmation {
        id: errorAlert
        title: hubView.tr("common.error")
        message: hubView.sharingService ? hubView.sharingService.error : ""
        onClosed: if (hubView.sharingService) hubView.sharingService.clearError()
    }
}
