import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A sheet that names a folder (at most 50 characters) and picks its symbol: for a new folder
// (empty name, "folder.fill") or a rename (the folder's name and symbol). Save, or Return while
// the name is not blank, hands both over as typed; the owner calls saved() once the library has
// answered, and the sheet closes then. Cancel or Escape only closes it.
Popup {
    id: sheet
    property string title
    property string placeholder
    property string initialName
    property string initialIcon: "folder.fill"
    signal confirmed(string name, string icon)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 340
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: reset()
    // Starts over with the initial name and symbol, the picker closed.
    function reset() {
        isSaving = false
        nameField.text = initialName
        picker.selectedIcon = initialIcon
        pickerExpanded = false
        nameField.forceActiveFocus()
    }
    property bool pickerExpanded: false
    // From Save until the library answered; a second Save meanwhile does nothing.
    property bool isSaving: false
    function saved() { if (isSaving) close() }
    readonly property bool canConfirm: nameField.text.trim().length > 0
    readonly property int maximumNameLength: 50

    background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
    contentItem: ColumnLayout {
        spacing: 14
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        TamveloTextField {
            id: nameField
            objectName: "folderNameField"
            Layout.fillWidth: true
            Accessible.name: sheet.placeholder
            placeholderText: sheet.placeholder
            // Typed or pasted, the name keeps its first 50 characters.
            onTextChanged: {
                const capped = Kit.limitedText(text, sheet.maximumNameLength)
                if (capped !== text) text = capped
            }
            onAccepted: confirm.clicked()
        }
        // The icon picker, opened and closed by its label.
        RowLayout {
            objectName: "folderIconDisclosure"
            spacing: 6
            Accessible.role: Accessible.Button
            Accessible.name: Localization.currentLocale, Localization.text("common.button.chooseIcon")
            Accessible.onPressAction: sheet.pickerExpanded = !sheet.pickerExpanded
            SymbolImage { name: sheet.pickerExpanded ? "chevron.down" : "chevron.forward"; size: 10; color: Theme.colors.textSecondary }
            SymbolImage { name: "square.grid.2x2"; size: 14; color: Theme.colors.textPrimary }
            Text {
                text: Localization.currentLocale, Localization.text("common.button.chooseIcon")
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.colors.textPrimary
            }
            SymbolImage { name: picker.selectedIcon; size: 14; color: Theme.brandAdaptive }
            TapHandler { onTapped: sheet.pickerExpanded = !sheet.pickerExpanded }
        }
        SFSymbolPicker {
            id: picker
            visible: sheet.pickerExpanded
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.preferredHeight: visible ? 240 : 0
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TamveloButton {
                variant: 1
                title: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: sheet.close()
            }
            Item { Layout.fillWidth: true }
            TamveloButton {
                id: confirm
                objectName: "confirmFolderButton"
                title: Localization.currentLocale, Localization.text("common.button.save")
                enabled: sheet.canConfirm
                opacity: enabled ? 1 : 0.5
                onClicked: {
                    if (!sheet.canConfirm || sheet.isSaving) return
                    sheet.isSaving = true
                    // As typed: the library trims the name.
                    sheet.confirmed(nameField.text, picker.selectedIcon)
                }
            }
        }
    }
}
