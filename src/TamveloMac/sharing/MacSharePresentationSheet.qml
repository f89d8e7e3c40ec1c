import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The owner's share sheet of one presentation, shown while ShareSheet is open: invite a person
// found by e-mail address, see and change who has access, and manage the share links. Each
// showing has its own state, loaded when it opens and dropped when it closes.
Popup {
    id: sheet
    objectName: "sharePresentationSheet"
    property SharePresentationSheetModel model: null
    property var pendingRemoval: null
    property var pendingDeletion: null
    readonly property color titleColor: Theme.dark ? "white" : "#1a1a1a"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.max(500, Math.min(560, parent ? parent.width - 40 : 560))
    height: Math.max(450, Math.min(640, parent ? parent.height - 40 : 640))
    padding: 0
    closePolicy: Popup.CloseOnEscape
    focus: true  // takes the keyboard when open, so that Escape reaches it
    background: Rectangle { radius: 12; color: Theme.dark ? "#1a1a1a" : "white" }

    Connections {
        target: ShareSheet
        function onChanged() {
            if (ShareSheet.isOpen && !sheet.opened) sheet.open()
            else if (!ShareSheet.isOpen && sheet.opened) sheet.close()
        }
    }
    Connections {
        target: sheet.model
        function onChanged() { if (sheet.model.showError && !errorAlert.opened) errorAlert.open() }
    }
    Component.onCompleted: if (ShareSheet.isOpen && !opened) open()  // made on demand, already asked for
    onAboutToShow: {
        model = ShareSheet.makeModel()
        if (model) model.load()
    }
    onClosed: {
        model = null
        ShareSheet.close()  // which drops the showing's state
    }

    component Heading: RowLayout {
        property string symbol
        property string title
        property int count: 0
        spacing: 8
        SymbolImage { name: parent.symbol; size: 13; color: Theme.brandAdaptive }
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: parent.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: sheet.titleColor
        }
        Text {
            visible: parent.count > 0
            text: "(" + parent.count + ")"
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Theme.dark ? "#6b7280" : "#9ca3af"
        }
    }
    component Loading: Item {
        Layout.fillWidth: true
        implicitHeight: 52
        Rectangle { anchors.centerIn: parent; width: 50; height: 12; radius: 3; color: Theme.colors.surfaceMuted; Shimmer {} }
    }
    component Empty: Rectangle {
        property string symbol
        property string title
        Layout.fillWidth: true
        implicitHeight: emptyColumn.implicitHeight + 40
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
        ColumnLayout {
            id: emptyColumn
            anchors.centerIn: parent
            spacing: 8
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: parent.parent.symbol; size: 20; color: Theme.dark ? "#6b7280" : "#9ca3af" }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: parent.parent.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.dark ? "#6b7280" : "#9ca3af"
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        // Header: the presentation's name and the close button (also Escape).
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 16; Layout.bottomMargin: 16
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Layout.fillWidth: true
                text: ShareSheet.presentationName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: sheet.titleColor
            }
            IconButton {
                objectName: "shareSheetCloseButton"
                icon: "xmark.circle.fill"
                Accessible.name: sheet.tr("common.button.done")
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: sections.implicitHeight + 40
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            ColumnLayout {
                id: sections
                x: 20; y: 20
                width: parent.width - 40
                spacing: 20
                visible: sheet.model !== null

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Heading { symbol: "person.badge.plus"; title: sheet.tr("share.invite") }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: sheet.tr("share.inviteSubtitle")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: Theme.dark ? "#9ca3af" : "#6b7280"
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: sheet.model !== null
                        sourceComponent: MacShareInviteArea { model: sheet.model }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Heading {
                        symbol: "person.2.fill"
                        title: sheet.tr("share.peopleWithAccess")
                        count: sheet.model && sheet.model.shares.length > 0 ? sheet.model.shares.length + 1 : 0
                    }
                    MacSharePersonRow {
                        Layout.fillWidth: true
                        isOwner: true
                        avatarUrl: String(Auth.userAvatarURL)
                        displayName: Auth.userDisplayName
                        name: Auth.userDisplayName
                        email: Auth.userEmail !== "" ? Auth.userEmail : null
                    }
                    Loading { visible: sheet.model !== null && sheet.model.isLoadingShares }
                    // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                    // Column, never straight in a layout.
                    Column {
                        id: personRows
                        visible: personRowsRepeater.count > 0
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            id: personRowsRepeater
                            model: sheet.model && !sheet.model.isLoadingShares ? sheet.model.shares : []
                            MacSharePersonRow {
                                required property var modelData
                                width: personRows.width
                                avatarUrl: modelData.avatarUrl
                                displayName: modelData.displayName
                                name: modelData.name
                                email: modelData.email
                                isPending: modelData.isPending
                                role: modelData.role
                                onRoleChosen: role => sheet.model.changeRole(modelData.shareId, role)
                                onRemoveRequested: {
                                    sheet.pendingRemoval = modelData.shareId
                                    removeConfirmation.open()
                                }
                            }
                        }
                    }
                    Empty {
                        visible: sheet.model !== null && !sheet.model.isLoadingShares && sheet.model.shares.length === 0
                        symbol: "person.2"
                        title: sheet.tr("share.noShares")
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Heading {
                        symbol: "link"
                        title: sheet.tr("share.shareLinks")
                        count: sheet.model ? sheet.model.shareLinks.length : 0
                    }
                    Loading { visible: sheet.model !== null && sheet.model.isLoadingLinks }
                    // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                    // Column, never straight in a layout.
                    Column {
                        id: linkRows
                        visible: linkRowsRepeater.count > 0
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            id: linkRowsRepeater
                            model: sheet.model && !sheet.model.isLoadingLinks ? sheet.model.shareLinks : []
                            MacShareLinkRow {
                                required property var modelData
                                width: linkRows.width
                                role: modelData.role
                                isActive: modelData.isActive
                                useCount: modelData.useCount
                                isCopied: sheet.model.copiedLinkId === modelData.id
                                onCopyRequested: sheet.model.copyLink(modelData.id)
                                onDeactivateRequested: sheet.model.deactivateLink(modelData.id)
                                onDeleteRequested: {
                                    sheet.pendingDeletion = modelData.id
                                    deleteConfirmation.open()
                                }
                            }
                        }
                    }
                    Empty {
                        visible: sheet.model !== null && !sheet.model.isLoadingLinks && sheet.model.shareLinks.length === 0
                        symbol: "link"
                        title: sheet.tr("share.noLinks")
                    }
                    // The role of the next link, and the button that makes it.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        MacShareRolePicker {
                            objectName: "linkRolePicker"
                            role: sheet.model ? sheet.model.linkRoleForCreation : "viewer"
                            onChosen: role => sheet.model.linkRoleForCreation = role
                        }
                        Rectangle {
                            objectName: "createLinkButton"
                            Layout.fillWidth: true
                            implicitHeight: createRow.implicitHeight + 24
                            radius: 8
                            color: Theme.brandPrimary
                            readonly property bool busy: sheet.model !== null && sheet.model.isCreatingLink
                            Accessible.role: Accessible.Button
                            Accessible.name: sheet.tr("share.createLink")
                            Accessible.onPressAction: if (!busy) sheet.model.createLink()
                            RowLayout {
                                id: createRow
                                anchors.centerIn: parent
                                visible: !parent.busy
                                SymbolImage { name: "plus"; size: 12; color: "white" }
                                Text {
                                    text: sheet.tr("share.createLink")
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: "white"
                                }
                            }
                            Rectangle { anchors.centerIn: parent; visible: parent.busy; width: 50; height: 12; radius: 3; color: Theme.colors.surfaceMuted; Shimmer {} }
                            MouseArea { anchors.fill: parent; enabled: !parent.busy; onClicked: sheet.model.createLink() }
                        }
                    }
                }
            }
        }
    }

    MacShareConfirmation {
        id: removeConfirmation
        title: sheet.tr("share.removeAccess")
        message: sheet.tr("share.removeAccessConfirmation")
        actionTitle: sheet.tr("share.removeAccess")
        onAccepted: if (sheet.model && sheet.pendingRemoval) sheet.model.removeShare(sheet.pendingRemoval)
    }
    MacShareConfirmation {
        id: deleteConfirmation
        title: sheet.tr("share.deleteLink")
        message: sheet.tr("share.deleteLinkConfirmation")
        actionTitle: sheet.tr("share.deleteLink")
        onAccepted: if (sheet.model && sheet.pendingDeletion) sheet.model.deleteLink(sheet.pendingDeletion)
    }
    MacShareConfirmation {
        id: errorAlert
        title: sheet.tr("common.error")
        message: sheet.model ? sheet.model.error : ""
        onClosed: if (sheet.model) sheet.model.showError = false
    }
}
