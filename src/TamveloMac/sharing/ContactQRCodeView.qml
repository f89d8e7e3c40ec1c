import QtQuick
import QtQuick.Layouts
import Tamvelo

// The user's own contact link as a QR code for another presenter to scan, with its caption;
// a shimmering square stands in until the link is known.
ColumnLayout {
    id: root
    objectName: "contactQRCode"
    property string link
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    spacing: 16

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        visible: root.link.length > 0
        implicitWidth: 240
        implicitHeight: 240
        radius: 16
        color: "white"
        Image {
            objectName: "contactQRImage"
            anchors.centerIn: parent
            width: 200
            height: 200
            smooth: false
            fillMode: Image.PreserveAspectFit
            sourceSize.width: 200
            sourceSize.height: 200
            source: root.link.length > 0 ? "image://qrcode/" + encodeURIComponent(root.link) : ""
            Accessible.role: Accessible.Graphic
            Accessible.name: root.tr("settings.sharing.myQRCode")
            Accessible.description: root.tr("settings.sharing.myQRCodeHint")
        }
    }
    SkeletonBone {
        Layout.alignment: Qt.AlignHCenter
        visible: root.link.length === 0
        implicitWidth: 200
        implicitHeight: 200
        radiusValue: 12
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Layout.fillWidth: true
        text: root.tr("settings.sharing.myQRCodeSubtitle")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 12
        color: Theme.colors.textSecondary
    }
}
