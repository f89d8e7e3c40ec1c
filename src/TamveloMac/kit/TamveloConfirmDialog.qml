import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A two-button question over a screen: the confirming (destructive) choice first, then
// Cancel. Either choice, Escape and a click outside close it.
Popup {
    id: dialog
    property string title
    property string message
    property string confirmTitle
    signal confirmed()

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
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            TamveloButton {
                objectName: "confirmButton"
                variant: 2
                title: dialog.confirmTitle
                onClicked: { dialog.close(); dialog.confirmed() }
            }
            TamveloButton {
                variant: 1
                title: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: dialog.close()
            }
        }
    }
}
