import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The recipient's side of sharing, in the main window's "Shared" section: the invitations tab
// (contact requests and presentation invitations to answer) and the contacts tab (each person
// with what they shared), with the chosen person's page on the right. It loads nothing itself
// but from its refresh button; the service's own answers reload it.
ColumnLayout {
    id: hubView
    objectName: "sharingHub"
    required property QtObject sharingService  // none: an empty hub
    readonly property bool loading: sharingService !== null && sharingService.isLoading
    property string selectedTab: "contacts"
    property string selectedContactId: ""
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    readonly property var selectedGroup: {
        if (selectedTab !== "contacts" || selectedContactId === "") return null
        for (const group of hubModel.personGroups) if (group.personId === selectedContactId) return group
        return null
    }
    onSelectedTabChanged: selectedContactId = ""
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

    SplitView {
        Layout.fillWidth: true
        Layout.fillHeight: true
        ColumnLayout {
            SplitView.minimumWidth: 280
            SplitView.preferredWidth: 320
            SplitView.maximumWidth: 400
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
                spacing: 6
                Repeater {
                    model: ["invitations", "contacts"]
                    Rectangle {
                        required property string modelData
                        readonly property bool isSelected: hubView.selectedTab === modelData
                        Layout.fillWidth: true
                        implicitHeight: 26
                        radius: 6
                        color: isSelected ? Theme.brandPrimary : (Theme.dark ? "#1f1f1f" : "#f9fafb")
                        Accessible.role: Accessible.PageTab
                        Accessible.name: tabText.text
                        Accessible.selected: isSelected
                        Accessible.onPressAction: hubView.selectedTab = modelData
                        Text {
                            id: tabText
                            anchors.centerIn: parent
                            text: hubView.tr("settings.sharing." + parent.modelData)
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: parent.isSelected ? "white" : Theme.colors.textPrimary
                        }
                        MouseArea { anchors.fill: parent; onClicked: hubView.selectedTab = parent.modelData }
                    }
                }
                IconButton {
                    objectName: "sharingRefreshButton"
                    icon: "arrow.clockwise"
                    enabled: !hubView.loading
                    opacity: enabled ? 1 : 0.5
                    Accessible.name: hubView.tr("library.sidebar.refresh")
                    onClicked: if (hubView.sharingService) hubView.sharingService.reload()
                }
                IconButton {
                    objectName: "addContactButton"
                    icon: "person.badge.plus"
                    Accessible.name: hubView.tr("settings.sharing.addContact")
                    onClicked: addContactSheet.open()
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle; opacity: 0.5 }

            MacLibraryLoadingSkeleton {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: hubView.loading
            }
            // Invitations tab.
            TamveloEmptyState {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !hubView.loading && hubView.selectedTab === "invitations"
                         && hubModel.pendingInvitations.length === 0 && hubModel.contactRequests.length === 0
                icon: "envelope.fill"
                title: hubView.tr("settings.sharing.noInvitations")
                subtitle: hubView.tr("settings.sharing.noInvitationsDescription")
            }
            Flickable {
                objectName: "invitationsList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !hubView.loading && hubView.selectedTab === "invitations"
                         && (hubModel.pendingInvitations.length > 0 || hubModel.contactRequests.length > 0)
                clip: true
                contentHeight: invitations.implicitHeight + 24
                ColumnLayout {
                    id: invitations
                    x: 16; y: 12
                    width: parent.width - 32
                    spacing: 10
                    SectionHeader {
                        visible: hubModel.contactRequests.length > 0
                        text: hubView.tr("settings.sharing.contactRequests")
                    }
                    Repeater {
                        model: hubModel.contactRequests
                        SharingHubRequestRow { required property var modelData; Layout.fillWidth: true; request: modelData; hub: hubModel }
                    }
                    SectionHeader {
                        visible: hubModel.pendingInvitations.length > 0
                        text: hubView.tr("settings.sharing.presentationInvitations")
                    }
                    Repeater {
                        model: hubModel.pendingInvitations
                        MacPendingInvitationRow { required property var modelData; Layout.fillWidth: true; item: modelData; hub: hubModel }
                    }
                }
            }
            // Contacts tab.
            TamveloEmptyState {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !hubView.loading && hubView.selectedTab === "contacts" && hubModel.personGroups.length === 0
                icon: "person.2"
                title: hubView.tr("settings.sharing.noContacts")
                subtitle: hubView.tr("settings.sharing.noContactsDescription")
            }
            ListView {
                objectName: "contactsList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !hubView.loading && hubView.selectedTab === "contacts" && hubModel.personGroups.length > 0
                clip: true
                model: hubModel.personGroups
                delegate: SharingHubPersonRow {
                    required property var modelData
                    width: ListView.view.width
                    group: modelData
                    isSelected: hubView.selectedContactId === modelData.personId
                    onSelected: hubView.selectedContactId = modelData.personId
                }
            }
        }
        Item {
            SplitView.fillWidth: true
            TamveloEmptyState {
                anchors.fill: parent
                visible: hubView.selectedGroup === null
                compact: true
                icon: "person.2"
                title: hubView.tr("settings.sharing.sharedWithMe")
                subtitle: hubView.tr("settings.sharing.sharedWithMe.subtitle")
            }
            Loader {
                anchors.fill: parent
                active: hubView.selectedGroup !== null
                sourceComponent: SharingHubPersonPanel { group: hubView.selectedGroup; hub: hubModel }
            }
        }
    }

    // Adding a contact by e-mail address, with the user's own contact code to show.
    MacAddContactSheet {
        id: addContactSheet
        sharing: hubView.sharingService
    }

    MacShareConfirmation {
        id: errorAlert
        title: hubView.tr("common.error")
        message: hubView.sharingService ? hubView.sharingService.error : ""
        onClosed: if (hubView.sharingService) hubView.sharingService.clearError()
    }
}
