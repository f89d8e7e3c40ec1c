import QtQuick
import Tamvelo

// The icon of a presentation's source format at a nominal square `size`: the format's artwork,
// fitted into 60 % of the square and keeping its own colours, else its symbol at 40 % of the
// square in the brand colour. No background and no accessible text of its own.
Item {
    id: root
    property string format
    property real size: 28
    implicitWidth: size
    implicitHeight: size

    FormatIconModel { id: icon; format: root.format }

    Image {
        objectName: "formatArtwork"
        anchors.centerIn: parent
        visible: icon.assetName !== ""
        width: root.size * 0.6
        height: root.size * 0.6
        source: visible ? "qrc:/assets/" + icon.assetName + ".svg" : ""
        sourceSize.width: Math.ceil(width * 2)
        sourceSize.height: Math.ceil(height * 2)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
    SymbolImage {
        objectName: "formatSymbol"
        anchors.centerIn: parent
        visible: icon.symbolName !== ""
        name: icon.symbolName
        size: root.size * 0.4
        color: Theme.brandAdaptive
    }
}
