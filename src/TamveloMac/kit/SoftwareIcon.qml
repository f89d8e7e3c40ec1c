import QtQuick
import Tamvelo

// The icon of presentation software: its own artwork when it has some (fitted into `size`,
// with rounded corners), else its symbol in the accent colour.
Item {
    id: root
    property string asset
    property string symbol
    property color accent
    property real size: 40
    property real symbolSize: 28
    width: size
    height: size

    Image {
        objectName: "softwareAsset"
        anchors.fill: parent
        visible: root.asset !== ""
        source: root.asset
        sourceSize.width: root.size * 2
        sourceSize.height: root.size * 2
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
    SymbolImage {
        objectName: "softwareSymbol"
        anchors.centerIn: parent
        visible: root.asset === ""
        name: root.symbol
        size: root.symbolSize
        color: root.accent
    }
}
