import QtQuick
import Tamvelo

// A person's round picture: the image at the address when one loads, the failure symbol when
// it does not, else the name's first letter (or a person symbol) on a tinted disc.
Item {
    id: avatar
    property var urlString: null
    property var name: null
    property real size: 36
    implicitWidth: size
    implicitHeight: size
    readonly property bool hasURL: typeof urlString === "string" && /^https?:\/\//.test(urlString)
    readonly property string initial: typeof name === "string" && name.length > 0 ? name.charAt(0).toUpperCase() : ""

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: !avatar.hasURL || picture.status !== Image.Ready
        color: picture.status === Image.Error ? "transparent"
                                              : Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.3)
        Text {
            anchors.centerIn: parent
            visible: avatar.initial !== "" && picture.status !== Image.Error
            text: avatar.initial
            textFormat: Text.PlainText
            font.pixelSize: avatar.size * 0.33
            font.bold: true
            color: Theme.brandAdaptive
        }
        SymbolImage {
            anchors.centerIn: parent
            visible: avatar.initial === "" || picture.status === Image.Error
            name: picture.status === Image.Error ? "person.crop.circle.fill" : "person.fill"
            size: picture.status === Image.Error ? avatar.size : avatar.size * 0.33
            color: picture.status === Image.Error ? Theme.colors.textSecondary : Theme.brandAdaptive
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        visible: status === Image.Ready
        source: avatar.hasURL ? avatar.urlString : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        layer.enabled: visible
    }
}
