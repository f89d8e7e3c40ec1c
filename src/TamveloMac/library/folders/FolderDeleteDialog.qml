import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Asks how to delete a folder: keep its items (moved to the top level) or delete them too.
// Either choice, and cancelling, closes it at once.
Popup {
    id: dialog
    property string title
    property string message
    property string keepTitle
    property string deleteTitle
    signal keepChosen()
    signal deleteChosen()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 360
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
    contentItem: ColumnLayout {
        spacing: 12
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Text {
            objectName: "folderDeleteMessage"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12
            color: Theme.colors.textSecondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            TamveloButton {
                objectName: "keepItemsButton"
                Layout.fillWidth: true
                variant: 1
                title: dialog.keepTitle
                onClicked: dialog.keepChosen()
            }
            TamveloButton {
                objectName: "deleteItemsButton"
                Layout.fillWidth: true
                variant: 2
                title: dialog.deleteTitle
                onClicked: dialog.deleteChosen()
            }
            TamveloButton {
                Layout.fillWidth: true
                variant: 3
                title: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: dialog.close()
            }
        }
    }
}
