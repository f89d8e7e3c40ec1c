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
    GridLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 8
        columns: Math.max(1, panel.columns)
        columnSpacing: 8
        rowSpacing: 8
        Repeater {
            model: panel.platforms
            delegate: QuickLinkTile {
                required property var modelData
                Layout.fillWidth: true
                Layout.minimumWidth: 10
                title: modelData.title
                imageAsset: modelData.imageAsset
                onActivated: panel.selectURL(modelData.url)
            }
        }
    }
}
