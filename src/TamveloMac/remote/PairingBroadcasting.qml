import QtQuick
import QtQuick.Layouts
import Tamvelo

// The pairing sheet's sign that the computer is advertising.
ColumnLayout {
    Layout.alignment: Qt.AlignHCenter
    spacing: 8
    SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "dot.radiowaves.left.and.right"; size: 40; color: "#f59e0b" }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.alignment: Qt.AlignHCenter
        text: Localization.currentLocale, Localization.text("pairing.status.broadcasting")
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        color: "#f59e0b"
    }
}
