import QtQuick
import Tamvelo

// The tinted square of a library item: the format's artwork for a presentation (`format`, with
// the mark of a deck that opens in its own program, "app", or in the browser, "web"), else a
// symbol: "link" or "doc.text" for a linked or standalone speech, or the folder's own symbol.
Item {
    id: square
    property string format
    property string symbol: "doc.fill"
    property string mark
    property real side: 36
    property real radius: 8
    property real tint: 0.1
    property real glyph: 18
    implicitWidth: side
    implicitHeight: side

    Rectangle {
        anchors.fill: parent
        radius: square.radius
        color: Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, square.tint)
        FormatIconView {
            visible: square.format.length > 0
            anchors.centerIn: parent
            format: square.format
            size: Math.min(square.width, square.height)
        }
        SymbolImage {
            visible: square.format.length === 0
            anchors.centerIn: parent
            name: Kit.hasSymbol(square.symbol) ? square.symbol : "doc.fill"
            size: square.glyph
            color: Theme.brandAdaptive
        }
    }
    Rectangle {
        visible: square.mark.length > 0
        x: parent.width - width / 2 - 2
        y: -height / 2 + 2
        width: 14; height: 14
        radius: 7
        color: square.mark === "web" ? Theme.brandPrimary : (Theme.dark ? "#141414" : "#fafafa")
        SymbolImage {
            anchors.centerIn: parent
            name: square.mark === "web" ? "macwindow" : "arrow.up.right"
            size: 8
            color: square.mark === "web" ? "white" : Theme.brandAdaptive
        }
    }
}
