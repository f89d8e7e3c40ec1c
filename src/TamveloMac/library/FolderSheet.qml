import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A sheet that names a folder and picks its symbol: for a new folder (empty name, "folder.fill")
// or a rename (the folder's name and symbol). Confirming hands both over and closes it.
Popup {
    id: sheet
    property string title
    property string confirmTitle
    property string placeholder
    property string initialName
    property string initialIcon: "folder.fill"
    signal confirmed(string name, string icon)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 380
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: reset()
    // Starts over with the initial name and symbol, the picker closed.
    function reset() {
        nameField.text = initialName
        picker.selectedIcon = initialIcon
        pickerExpanded = false
        nameField.forceActiveFocus()
    }
    property bool pickerExpanded: false
    readonly property bool canConfirm: nameField.text.trim().length > 0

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
        RowLayout {
            spacing: 8
            Rectangle {
                objectName: "folderIconButton"
                implicitWidth: 34; implicitHeight: 34
                radius: 8
                color: Theme.colors.surfaceMuted
                SymbolImage { anchors.centerIn: parent; name: picker.selectedIcon; color: Theme.brandAdaptive; size: 18 }
                Accessible.role: Accessible.Button
                Accessible.name: Localization.currentLocale, Localization.text("common.button.chooseIcon")
                Accessible.onPressAction: sheet.pickerExpanded = !sheet.pickerExpanded
                MouseArea { anchors.fill: parent; onClicked: sheet.pickerExpanded = !sheet.pickerExpanded }
            }
            TextField {
                id: nameField
                objectName: "folderNameField"
                Layout.fillWidth: true
                placeholderText: sheet.placeholder
                onAccepted: if (sheet.canConfirm) confirm.clicked()
            }
        }
        SFSymbolPicker {
            id: picker
            visible: sheet.pickerExpanded
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 240 : 0
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            TamveloButton {
                variant: 1
                title: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: sheet.close()
            }
            TamveloButton {
                id: confirm
                objectName: "confirmFolderButton"
                title: sheet.confirmTitle
                enabled: sheet.canConfirm
                opacity: enabled ? 1 : 0.5
                onClicked: {
                    if (!sheet.canConfirm) return
                    sheet.confirmed(nameField.text.trim(), picker.selectedIcon)
                    sheet.close()
                }
            }
        }
    }
}
