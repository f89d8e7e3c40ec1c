import QtQuick
import QtQuick.Layouts
import Tamvelo

// The quick-access panel: its title and one tile per service, in the owner's number of
// columns. Choosing a tile reports the service's start page; closing is the owner's business.
ColumnLayout {
    id: panel
    objectName: "quickAccessPanel"
    property var platforms: []
    property int columns: 4
    signal selectURL(string url)

    width: 340
    spacing: 6

    LocalizedText {
        key: "browser.quickAccess.title"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.colors.textSecondary
    }
    // A Qt 6.4 layout lays out a removed child until its next polish: the tiles stand in a
    // Grid, never straight in a layout.
    Grid {
        id: tiles
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 8
        columns: Math.max(1, panel.columns)
        columnSpacing: 8
        rowSpacing: 8
        readonly property real cellWidth: Math.max(10, (panel.width - 16 - (columns - 1) * columnSpacing) / columns)
        Repeater {
            model: panel.platforms
            delegate: QuickLinkTile {
                required property var modelData
                width: tiles.cellWidth
                title: modelData.title
                imageAsset: modelData.imageAsset
                onActivated: panel.selectURL(modelData.url)
            }
        }
    }
}
