import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The profile editing sheet: the avatar (saved as soon as a picture is picked) and the
// display name (saved by Save, which closes the sheet).
Rectangle {
    id: sheet
    objectName: "editProfileSheet"
    required property var model
    signal dismissRequested()
    readonly property color background: Theme.dark ? "#0f0f0f" : "#f5f5f5"
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property bool busy: model.isSavingDisplayName || model.isUploadingAvatar
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 56
    color: background
    Component.onCompleted: model.fillName()
    Connections {
        target: sheet.model
        function onDismissRequested() { sheet.dismissRequested() }
    }

    ColumnLayout {
        id: column
        x: 28; y: 28
        width: parent.width - 56
        spacing: 16

        ColumnLayout {
            spacing: 4
            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: sheet.tr("settings.profile.editProfile"); textFormat: Text.PlainText; font.pixelSize: 20; font.weight: Font.DemiBold; color: sheet.primaryText }
            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: sheet.tr("settings.account.subtitle"); textFormat: Text.PlainText; font.pixelSize: 13; color: sheet.secondaryText }
        }

        RowLayout {
            spacing: 12
            MacEditableAvatarView {
                Layout.preferredWidth: 88; Layout.preferredHeight: 88
                displayName: Auth.userDisplayName
                avatarURL: Auth.userAvatarURL
                previewSource: sheet.model.previewSource
                isUploading: sheet.model.isUploadingAvatar
                cornerColor: sheet.background
            }
            ColumnLayout {
                spacing: 6
                Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: sheet.tr("settings.profile.photo"); textFormat: Text.PlainText; font.pixelSize: 14; font.weight: Font.DemiBold; color: sheet.primaryText }
                TamveloButton {
                    objectName: "choosePhotoButton"
                    variant: 1
                    title: sheet.tr("settings.profile.choosePhoto")
                    icon: "photo"
                    enabled: !sheet.busy
                    onClicked: {
                        const file = Account.pickImageFile()
                        if (file.toString().length > 0) sheet.model.importAvatar(file)
                    }
                }
                RowLayout {
                    visible: sheet.model.isUploadingAvatar
                    BusyIndicator { width: 16; height: 16; running: parent.visible }
                    Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: sheet.tr("settings.profile.uploadingPhoto"); textFormat: Text.PlainText; font.pixelSize: 12; color: sheet.secondaryText }
                }
            }
            Item { Layout.fillWidth: true }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: sheet.tr("settings.profile.displayName"); textFormat: Text.PlainText; font.pixelSize: 11; font.weight: Font.DemiBold; color: sheet.secondaryText }
            TamveloTextField {
                objectName: "displayNameField"
                Layout.fillWidth: true
                text: sheet.model.displayName
                placeholderText: sheet.tr("settings.profile.displayName.placeholder")
                enabled: !sheet.busy
                onTextEdited: sheet.model.displayName = text
                onAccepted: if (sheet.model.canSave) sheet.model.save()
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: sheet.model.isNameEmpty
                text: sheet.tr("settings.profile.displayNameRequired")
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#ef4444"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: sheet.tr("settings.profile.email"); textFormat: Text.PlainText; font.pixelSize: 11; font.weight: Font.DemiBold; color: sheet.secondaryText }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: email.implicitHeight + 12
                radius: 8
                color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                border.width: 1
                border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
                Text {
                    id: email
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    x: 8; y: 6
                    width: parent.width - 16
                    text: Auth.userEmail
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.pixelSize: 13
                    color: sheet.primaryText
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            TamveloButton {
                variant: 1
                title: sheet.tr("common.button.cancel")
                enabled: !sheet.busy
                onClicked: sheet.dismissRequested()
            }
            TamveloButton {
                objectName: "saveProfileButton"
                variant: 0
                enabled: sheet.model.canSave
                title: sheet.model.isSavingDisplayName ? "" : sheet.tr("common.button.save")
                onClicked: sheet.model.save()
                BusyIndicator { anchors.centerIn: parent; width: 16; height: 16; running: sheet.model.isSavingDisplayName; visible: running }
            }
        }
    }

    Shortcut { sequences: ["Return", "Enter"]; enabled: sheet.model.canSave; onActivated: sheet.model.save() }

    TamveloDialog {
        objectName: "profileErrorAlert"
        visible: sheet.model.hasError
        title: sheet.tr("settings.profile.avatarUploadFailed")
        message: sheet.model.errorMessage
        footer: TamveloDialogButtonBox {
            TamveloDialogButton { text: sheet.tr("common.button.done"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole; Accessible.onPressAction: clicked() }
        }
        onClosed: sheet.model.dismissError()
    }
}
