import QtQuick
import QtQuick.Layouts
import Tamvelo

// The pairing link as a QR code with its explanation, an "or" divider and the broadcasting
// sign: a phone scans the code, or finds the advertising computer by itself.
ColumnLayout {
    property string url
    Layout.fillWidth: true
    spacing: 8
    QRCodeView { Layout.alignment: Qt.AlignHCenter; url: parent.url }
    PairingText { key: "pairing.qr.title"; strong: true }
    PairingText { key: "pairing.qr.subtitle" }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 8
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06) }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: Localization.currentLocale, Localization.text("common.or")
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.colors.textTertiary
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06) }
    }
    PairingBroadcasting {}
}
