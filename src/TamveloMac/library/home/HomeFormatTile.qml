import QtQuick
import QtQuick.Layouts
import Tamvelo

// One of the home page's format tiles: a tinted rounded square with the format's artwork (or
// its symbol, in a gradient of the tint) over a short label. Brighter while a file is dragged.
ColumnLayout {
    id: tile
    property string label
    property string symbol
    property string asset
    property color tint
    property bool highlighted: false
    property color labelColor
    spacing: 6

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 56; implicitHeight: 56
        Rectangle {
            anchors.fill: square
            anchors.topMargin: 3; anchors.bottomMargin: -3
            radius: 12
            color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.2)
            opacity: 0.5
        }
        Rectangle {
            id: square
            anchors.fill: parent
            radius: 12
            border.width: 0.5
            border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, Theme.dark ? 0.3 : 0.25)
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0; color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, tile.highlighted ? 0.25 : 0.12) }
                GradientStop { position: 1; color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, tile.highlighted ? 0.15 : 0.05) }
            }
        }
        Image {
            anchors.centerIn: parent
            visible: tile.asset !== ""
            width: 28; height: 28
            source: visible ? "qrc:/assets/" + tile.asset + ".svg" : ""
            sourceSize.width: 56; sourceSize.height: 56
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        SymbolImage {
            anchors.centerIn: parent
            visible: tile.symbol !== ""
            name: tile.symbol
            size: 22
            color: tile.tint
        }
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: tile.label
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: tile.labelColor
    }
}
