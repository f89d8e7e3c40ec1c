import QtQuick
import QtQuick.Layouts
import Tamvelo

// A text (in practice a link) as a QR code on a white card, the same in light and dark; while
// there is no text, a placeholder in its place. The code is made once per text.
Item {
    id: root
    property string url
    // What assistive tools call the code: pairing's words unless the owner's are others.
    property string accessibleName: Localization.currentLocale, Localization.text("pairing.qr.title")
    property string accessibleDescription: Localization.currentLocale, Localization.text("pairing.qr.subtitle")

    implicitWidth: 184
    implicitHeight: 184

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "white"
        visible: root.url.length > 0
        Image {
            objectName: "qrCodeImage"
            anchors.centerIn: parent
            width: 160
            height: 160
            smooth: false
            cache: true
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 320
            sourceSize.height: 320
            source: root.url.length > 0 ? "image://qrcode/" + encodeURIComponent(root.url) : ""
            Accessible.role: Accessible.Graphic
            Accessible.name: root.accessibleName
            Accessible.description: root.accessibleDescription
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: 160
        spacing: 6
        visible: root.url.length === 0
        SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "qrcode"; size: 30; color: Theme.colors.textSecondary }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            text: Localization.currentLocale, Localization.text("common.error")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: Localization.currentLocale, Localization.text("qrScanner.error.cameraUnavailable")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11
            color: Theme.colors.textSecondary
        }
    }
}
