import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The contacts tab of the sharing page: the people the user knows beside the selected one's
// detail, an add-contact button and sheet, the contact requests waiting for the user's answer and
// those the user sent, pending until answered.
// `sharing` is the window's sharing service; `presentationChosen` reports a shared
// presentation the user opened from a person's detail.
Item {
    id: root
    objectName: "contactsPanel"
    property var sharing: null
    // A page with tabs of its own puts its `controls` at the top of the list column in place of
    // the panel's heading row, may list the requests elsewhere, and may show `otherList` in that
    // column instead of the people (the right pane still shows whoever is selected).
    property Component controls: null
    property Component otherList: null
    property bool showsRequests: true
    signal presentationChosen(string shareId)
    readonly property alias model: contacts
    readonly property bool showsPeople: !contacts.isLoading && otherList === null
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    function openAddContact() { addSheet.open() }

    MacContactsModel {
        id: contacts
        sharing: root.sharing
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillHeight: true
            Layout.minimumWidth: 280
            Layout.preferredWidth: 320
            Layout.maximumWidth: 400
            spacing: 0

            Loader {
                active: root.controls !== null
                visible: active
                Layout.fillWidth: true
                Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
                sourceComponent: root.controls
            }
            RowLayout {
                visible: root.controls === null
                Layout.fillWidth: true
                Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
                spacing: 6
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: root.tr("settings.sharing.contacts")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.colors.textPrimary
                }
                IconButton {
                    objectName: "addContactButton"
                    icon: "person.badge.plus"
                    Accessible.name: root.tr("settings.sharing.addContact")
                    TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.name }
                    onClicked: addSheet.open()
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.5 }

            // Requests from other people, above the list.
            ColumnLayout {
                visible: root.showsRequests && contacts.requests.length > 0
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: root.tr("settings.sharing.contactRequests")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                }
                // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                // Column, never straight in a layout.
                Column {
                    id: requestRows
                    visible: requestRowsRepeater.count > 0
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        id: requestRowsRepeater
                        model: root.showsRequests ? contacts.requests : []
                        MacContactRequestRow {
                            required property var modelData
                            width: requestRows.width
                            request: modelData
                            onAccept: contacts.acceptRequest(modelData.id)
                            onDecline: contacts.declineRequest(modelData.id)
                        }
                    }
                }
            }

            // Requests the user sent, until the other person answers.
            ColumnLayout {
                objectName: "sentContactRequests"
                visible: root.showsPeople && contacts.sentRequests.length > 0
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: root.tr("settings.sharing.pendingRequests")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: contacts.sentRequests
                        MacSentContactRequestRow {
                            required property var modelData
                            width: parent.width
                            request: modelData
                        }
                    }
                }
            }

            MacLibraryLoadingSkeleton {
                visible: contacts.isLoading
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Loader {
                active: root.otherList !== null
                visible: active && !contacts.isLoading
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: root.otherList
            }
            TamveloEmptyState {
                objectName: "noContactsState"
                visible: root.showsPeople && contacts.groups.length === 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                icon: "person.2"
                title: root.tr("settings.sharing.noContacts")
                subtitle: root.tr("settings.sharing.noContactsDescription")
                actionTitle: root.tr("settings.sharing.addContact")
                actionIcon: "person.badge.plus"
                hasAction: true
                onActionTriggered: addSheet.open()
            }
            ListView {
                objectName: "contactsList"
                visible: root.showsPeople && contacts.groups.length > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 8
                clip: true
                spacing: 2
                model: contacts.groups
                delegate: MacContactRow {
                    required property var modelData
                    width: ListView.view.width
                    group: modelData
                    isSelected: contacts.selectedContactId === modelData.personId
                    Accessible.onPressAction: contacts.selectedContactId = modelData.personId
                    MouseArea {
                        anchors.fill: parent
                        onClicked: contacts.selectedContactId = parent.modelData.personId
                    }
                }
            }
        }

        Rectangle { Layout.fillHeight: true; implicitWidth: 1; color: Theme.colors.border; opacity: 0.5 }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property bool hasPerson: contacts.selectedGroup.personId !== undefined
            MacContactDetailPanel {
                visible: parent.hasPerson
                anchors.fill: parent
                group: parent.hasPerson ? contacts.selectedGroup : ({ presentations: [], displayName: "", email: "", avatarUrl: "", placeholderSymbol: "person.fill", badgeText: "" })
                onPresentationChosen: (shareId) => root.presentationChosen(shareId)
            }
            TamveloEmptyState {
                visible: !parent.hasPerson
                anchors.fill: parent
                compact: true
                icon: "person.2"
                title: root.tr("settings.sharing.sharedWithMe")
                subtitle: root.tr("settings.sharing.sharedWithMe.subtitle")
            }
        }
    }

    MacAddContactSheet {
        id: addSheet
        sharing: root.sharing
    }
}
