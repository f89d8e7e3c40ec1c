import QtQuick
import Tamvelo

// A person's round picture: the image at the person's address while it loads and once it has;
// a failed load shows the generic person; without a usable address, a tinted circle with the
// initial (when given) or the symbol.
Item {
    id: root
    property string url
    property string symbol: "person.fill"
    property string initial
    property real size: 32

    implicitWidth: size
    implicitHeight: size
    readonly property bool hasAddress: url.length > 0 && /^https?:\/\//.test(url)

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: !root.hasAddress || picture.status === Image.Loading
        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.3)
        Text {
            anchors.centerIn: parent
            visible: root.initial.length > 0
            text: root.initial
            textFormat: Text.PlainText
            font.pixelSize: root.size * 0.34
            font.bold: true
            color: Theme.brandAdaptive
        }
        SymbolImage {
            anchors.centerIn: parent
            visible: root.initial.length === 0
            name: root.symbol
            size: root.size * 0.4
            color: Theme.brandAdaptive
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        visible: root.hasAddress && status === Image.Ready
        source: root.hasAddress ? root.url : ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        layer.enabled: visible
    }
    SymbolImage {
        anchors.centerIn: parent
        visible: root.hasAddress && picture.status === Image.Error
        name: "person.crop.circle.fill"
        size: root.size
        color: Theme.colors.textSecondary
    }
}
