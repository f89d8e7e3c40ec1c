import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A small modal question of the sharing views: a title, a message, and either one OK button or
// a destructive action beside Cancel. `accepted` follows the action; any close ends it.
Popup {
    id: dialog
    property string title
    property string message
    property string actionTitle  // empty: a single OK button
    signal accepted()
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 320
    padding: 20
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
    contentItem: ColumnLayout {
        spacing: 12
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            Layout.fillWidth: true
            text: dialog.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            visible: dialog.message !== ""
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12
            color: Theme.colors.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TamveloButton {
                Layout.fillWidth: true
                variant: 1
                size: 0
                title: dialog.tr(dialog.actionTitle === "" ? "common.button.ok" : "common.button.cancel")
                onClicked: dialog.close()
            }
            TamveloButton {
                Layout.fillWidth: true
                visible: dialog.actionTitle !== ""
                variant: 2
                size: 0
                title: dialog.actionTitle
                onClicked: {
                    dialog.close()
                    dialog.accepted()
                }
            }
        }
    }
}
