import QtQuick
import QtQuick.Layouts
import Tamvelo

// A saved web deck's format icon on a brand-tinted tile.
Rectangle {
    id: tile
    property real size: 36
    property string symbol
    Layout.preferredWidth: size
    Layout.preferredHeight: size
    width: size
    height: size
    color: Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.10)
    SymbolImage {
        anchors.centerIn: parent
        name: Kit.hasSymbol(tile.symbol) ? tile.symbol : "globe"
        size: tile.size * 0.4
        color: Theme.brandAdaptive
    }
}
