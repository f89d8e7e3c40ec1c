import QtQuick
import Tamvelo

// "Pending" in amber on an amber capsule: an invitation or a contact request not answered yet.
Rectangle {
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(0.961, 0.620, 0.043, 0.15)
    Text {
        id: label
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.centerIn: parent
        text: Localization.currentLocale, Localization.text("share.pending")
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.bold: true
        color: "#F59E0B"
    }
}
