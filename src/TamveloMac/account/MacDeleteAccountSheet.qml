import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The account deletion sheet: first what deletion removes, then the typed confirmation
// phrase that alone enables the delete button. Closes itself once the account is gone.
Rectangle {
    id: sheet
    objectName: "deleteAccountSheet"
    required property var model
    signal dismissRequested()
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color danger: "#ef4444"
    readonly property bool confirming: model.step === MacDeleteAccountSheetModel.Confirm
    readonly property string phrase: (Localization.currentLocale, Localization.text("settings.deleteAccount.confirmPhrase"))
    readonly property string instruction: (Localization.currentLocale, sheet.model.confirmationInstruction())
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    implicitWidth: 460
    implicitHeight: 560
    color: Theme.dark ? "#0f0f0f" : "#f5f5f5"
    Connections {
        target: sheet.model
        function onDismissRequested() { sheet.dismissRequested() }
        function onFocusConfirmationField() { confirmField.forceActiveFocus() }
        function onReleaseConfirmationField() { confirmField.focus = false }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.leftMargin: 16; Layout.rightMargin: 16
            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; text: sheet.tr("settings.deleteAccount"); textFormat: Text.PlainText; font.pixelSize: 18; font.weight: Font.DemiBold; color: sheet.primaryText }
            Item { Layout.fillWidth: true }
            Rectangle {
                width: 24; height: 24; radius: 12
                color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
                opacity: sheet.model.isDeleting ? 0.5 : 1
                Accessible.role: Accessible.Button
                Accessible.name: sheet.tr("common.button.close")
                Accessible.onPressAction: if (!sheet.model.isDeleting) sheet.dismissRequested()
                SymbolImage { anchors.centerIn: parent; name: "xmark"; size: 10; color: sheet.secondaryText }
                MouseArea { anchors.fill: parent; enabled: !sheet.model.isDeleting; onClicked: sheet.dismissRequested() }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: sheet.secondaryText; opacity: 0.5 * 0.4 }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ColumnLayout {
                width: sheet.width - 40
                x: 20
                spacing: 20
                Item { Layout.preferredHeight: 0 }

                // The error banner.
                Rectangle {
                    objectName: "deletionErrorBanner"
                    visible: sheet.model.hasDeletionError
                    Layout.fillWidth: true
                    implicitHeight: bannerRow.implicitHeight + 24
                    radius: 14
                    color: Qt.rgba(0xef / 255, 0x44 / 255, 0x44 / 255, 0.12)
                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        SymbolImage { Layout.alignment: Qt.AlignTop; name: "exclamationmark.triangle.fill"; size: 13; color: "#ef4444" }
                        Text { Accessible.role: Accessible.StaticText; Accessible.name: text; Layout.fillWidth: true; text: sheet.model.deletionError; textFormat: Text.PlainText; wrapMode: Text.WordWrap; font.pixelSize: 12; color: sheet.primaryText }
                    }
                }

                SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "person.crop.circle.badge.xmark"; size: 52; color: sheet.danger }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: sheet.tr(sheet.confirming ? "settings.deleteAccount.finalTitle" : "settings.deleteAccount.title")
                        textFormat: Text.PlainText; wrapMode: Text.WordWrap
                        font.pixelSize: 18; font.weight: Font.DemiBold; color: sheet.primaryText
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: sheet.confirming ? sheet.instruction : sheet.tr("settings.deleteAccount.subtitle")
                        textFormat: Text.PlainText; wrapMode: Text.WordWrap
                        font.pixelSize: 13; color: sheet.secondaryText
                    }
                }

                // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                // Column, never straight in a layout.
                Column {
                    id: consequences
                    visible: !sheet.confirming
                    Layout.fillWidth: true
                    spacing: 12
                    Repeater {
                        model: [
                            { symbol: "person.slash.fill", key: "settings.deleteAccount.consequence.profile" },
                            { symbol: "doc.on.doc.fill", key: "settings.deleteAccount.consequence.content" },
                            { symbol: "key.slash.fill", key: "settings.deleteAccount.consequence.credentials" },
                            { symbol: "arrow.uturn.backward.circle.fill", key: "settings.deleteAccount.consequence.irreversible" }
                        ]
                        delegate: RowLayout {
                            required property var modelData
                            width: consequences.width
                            spacing: 12
                            Item {
                                Layout.preferredWidth: 20; Layout.preferredHeight: 16; Layout.alignment: Qt.AlignTop
                                SymbolImage { anchors.centerIn: parent; name: modelData.symbol; size: 14; color: sheet.danger }
                            }
                            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; Layout.fillWidth: true; text: sheet.tr(modelData.key); textFormat: Text.PlainText; wrapMode: Text.WordWrap; font.pixelSize: 13; color: sheet.primaryText }
                        }
                    }
                }

                TamveloTextField {
                    id: confirmField
                    objectName: "confirmationField"
                    visible: sheet.confirming
                    Layout.fillWidth: true
                    horizontalAlignment: TextInput.AlignHCenter
                    placeholderText: sheet.phrase
                    Accessible.name: sheet.instruction
                    inputMethodHints: Qt.ImhNoPredictiveText
                    enabled: !sheet.model.isDeleting
                    text: sheet.model.confirmationInput
                    onTextEdited: sheet.model.confirmationInput = text
                    onAccepted: sheet.model.submitConfirmation()
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: sheet.secondaryText; opacity: 0.5 * 0.4 }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.leftMargin: 16; Layout.rightMargin: 16
            spacing: 12
            Item { Layout.fillWidth: true }
            TamveloButton {
                title: sheet.tr("common.button.cancel")
                variant: 1; size: 2
                opacity: sheet.model.isDeleting ? 0.5 : 1
                onClicked: if (!sheet.model.isDeleting) sheet.dismissRequested()
            }
            TamveloButton {
                objectName: "deleteAccountContinue"
                visible: !sheet.confirming
                title: sheet.tr("settings.deleteAccount.continue")
                variant: 2; size: 2
                onClicked: sheet.model.continueToConfirm()
            }
            // The delete button.
            Rectangle {
                objectName: "deleteAccount.confirm"
                visible: sheet.confirming
                readonly property bool usable: sheet.model.isConfirmationValid && !sheet.model.isDeleting
                implicitWidth: deleteRow.implicitWidth + 36
                implicitHeight: deleteRow.implicitHeight + 20
                radius: 10
                color: Qt.rgba(0xef / 255, 0x44 / 255, 0x44 / 255, sheet.model.isConfirmationValid ? 1.0 : 0.4)
                Accessible.role: Accessible.Button
                Accessible.name: deleteLabel.text
                Accessible.onPressAction: if (usable) sheet.model.confirmDeletion()
                RowLayout {
                    id: deleteRow
                    anchors.centerIn: parent
                    spacing: 8
                    BusyIndicator { visible: sheet.model.isDeleting; running: visible; Layout.preferredWidth: 16; Layout.preferredHeight: 16 }
                    Text { Accessible.role: Accessible.StaticText; Accessible.name: text; id: deleteLabel; text: sheet.tr("settings.deleteAccount.confirmButton"); textFormat: Text.PlainText; font.pixelSize: 14; font.weight: Font.DemiBold; color: "white" }
                }
                MouseArea { anchors.fill: parent; enabled: parent.usable; onClicked: sheet.model.confirmDeletion() }
            }
        }
    }
}
