import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The account page of the settings: who is signed in with an edit button, then sign-out
// (after a confirmation) and account deletion. Both sheets work on the same sign-in state.
Rectangle {
    id: page
    objectName: "accountSettings"
    color: Theme.dark ? "#0f0f0f" : "#f5f5f5"
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color cardFill: Theme.dark ? "#1a1a1a" : "white"
    readonly property color hairline: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    readonly property SettingsColors c: SettingsColors {}
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        ColumnLayout {
            id: column
            x: 24; y: 24
            width: page.width - 48
            spacing: 16

            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: page.tr("settings.account.title"); textFormat: Text.PlainText; font.pixelSize: 22; font.weight: Font.DemiBold; color: page.primaryText }
            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: page.tr("settings.account.subtitle"); textFormat: Text.PlainText; font.pixelSize: 13; color: page.secondaryText; Layout.fillWidth: true; wrapMode: Text.WordWrap }

            // Profile card.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 32
                radius: 10
                color: page.cardFill
                border.width: 1
                border.color: page.hairline
                RowLayout {
                    id: card
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 16
                    MacEditableAvatarView {
                        Layout.preferredWidth: 72; Layout.preferredHeight: 72
                        displayName: Auth.userDisplayName
                        avatarURL: Auth.userAvatarURL
                        failedSymbol: "person.crop.circle.fill"
                        cornerColor: page.cardFill
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        RowLayout {
                            spacing: 6
                            Text {
                                objectName: "accountDisplayName"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: Auth.hasUserDisplayName ? Auth.userDisplayName : page.tr("settings.account.user")
                                textFormat: Text.PlainText
                                font.pixelSize: 18; font.weight: Font.DemiBold
                                color: page.primaryText
                            }
                            IconButton {
                                objectName: "editProfileButton"
                                icon: "pencil"
                                Accessible.name: page.tr("settings.profile.editProfile")
                                TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.name }
                                onClicked: editSheet.openFresh()
                            }
                        }
                        Text {
                            objectName: "accountEmail"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            visible: Auth.hasUserEmail
                            Layout.fillWidth: true
                            text: Auth.userEmail
                            textFormat: Text.PlainText
                            // Under the name, whatever the address's script.
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideMiddle
                            font.pixelSize: 12
                            color: page.secondaryText
                        }
                        RowLayout {
                            objectName: "accountSignedInWith"
                            spacing: 4
                            Text {
                                id: signedInWith
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: [page.tr("settings.account.signedInWith"), (Localization.currentLocale, Auth.userProviderName)]
                                      .filter(part => part.length > 0).join(" ")
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: page.secondaryText
                            }
                            // As tall as its line of text.
                            SymbolImage { name: "checkmark.seal.fill"; size: Math.ceil(signedInWith.implicitHeight); color: page.secondaryText }
                        }
                    }
                }
            }

            SettingsSectionCard {
                title: page.tr("settings.account.section.title")
                subtitle: page.tr("settings.account.section.subtitle")
                SettingsButtonRow {
                    icon: "rectangle.portrait.and.arrow.right"; iconColor: page.c.danger
                    title: page.tr("settings.account.signOut")
                    subtitle: page.tr("settings.account.signOut.subtitle")
                    buttonTitle: page.tr("settings.account.signOut")
                    buttonStyle: "destructive"
                    showDivider: true
                    onAction: signOutDialog.open()
                }
                SettingsButtonRow {
                    icon: "person.crop.circle.badge.xmark"; iconColor: page.c.danger
                    title: page.tr("settings.deleteAccount")
                    subtitle: page.tr("settings.deleteAccount.footer")
                    buttonTitle: page.tr("settings.deleteAccount")
                    buttonStyle: "destructive"
                    onAction: deleteSheet.openFresh()
                }
            }
        }
    }

    TamveloDialog {
        id: signOutDialog
        objectName: "signOutConfirmation"
        title: page.tr("settings.account.signOut")
        message: page.tr("settings.signOut.confirmation.detailed")
        footer: TamveloDialogButtonBox {
            TamveloDialogButton {
                Accessible.onPressAction: clicked()
                text: page.tr("common.button.cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            TamveloDialogButton {
                objectName: "confirmSignOut"
                Accessible.onPressAction: clicked()
                text: page.tr("settings.account.signOut")
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: { signOutDialog.close(); Account.signOut() }
            }
        }
    }

    Popup {
        id: editSheet
        property var model: null
        function openFresh() { model = Account.makeEditProfileSheet(); open() }
        anchors.centerIn: parent
        modal: true
        padding: 0
        closePolicy: (model && (model.isSavingDisplayName || model.isUploadingAvatar)) ? Popup.NoAutoClose : Popup.CloseOnEscape
        onClosed: model = null
        contentItem: Loader {
            active: editSheet.model !== null
            sourceComponent: MacEditProfileSheet {
                model: editSheet.model
                onDismissRequested: editSheet.close()
            }
        }
    }

    Popup {
        id: deleteSheet
        property var model: null
        function openFresh() { model = Account.makeDeleteAccountSheet(); open() }
        anchors.centerIn: parent
        modal: true
        padding: 0
        closePolicy: (model && model.isDeleting) ? Popup.NoAutoClose : Popup.CloseOnEscape
        onClosed: model = null
        contentItem: Loader {
            active: deleteSheet.model !== null
            sourceComponent: MacDeleteAccountSheet {
                model: deleteSheet.model
                onDismissRequested: deleteSheet.close()
            }
        }
    }
}
