import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One starred presentation or speech in the starred strip: a wide tinted tile over its name and
// a detail line (slide count or format, or the speech's duration). A click selects it; it has
// the item's menu, a presentation's share button, and drags like the item.
ContextMenuTarget {
    id: card
    objectName: "starredItemCard"
    property var item: ({})
    property var content: null  // LibraryContentModel
    property bool isScript: false
    signal selected()

    // Plain strings asked for one by one: a keystroke makes no script object per row.
    readonly property int textsRevision: content && content.viewModel ? content.viewModel.lists.listsRevision : 0
    readonly property string symbolName: (textsRevision, content ? content.symbolName(item.id) : "")
    readonly property string markText: (textsRevision, content ? content.markText(item.id) : "")
    readonly property string detail: (textsRevision, content ? (isScript ? content.durationText(item.id) : content.detailText(item.id)) : "")
    implicitWidth: 164
    implicitHeight: column.implicitHeight + 24
    scale: area.containsMouse ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: item.name || ""
    Accessible.description: detail
    Accessible.onPressAction: card.selected()

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: area.containsMouse ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.03)) : (Theme.dark ? "#1f1f1f" : "#f9fafb")
    }
    ColumnLayout {
        id: column
        x: 12; y: 12
        width: 140
        spacing: 8
        LibraryFormatSquare {
            id: tile
            Layout.preferredWidth: 120
            Layout.preferredHeight: 72
            glyph: card.isScript ? 24 : 30
            format: card.isScript ? "" : (card.item.sourceFormat || "")
            symbol: card.isScript ? (card.item.presentationId ? "link" : "doc.text") : (card.symbolName || "doc.fill")
            mark: card.isScript ? "" : card.markText
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: card.isScript ? 8 : 2
            // Leading-aligned whatever the name's script, as the detail under it.
            Text {
                objectName: "starredCardTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: card.item.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.caption
                color: Theme.dark ? "white" : "#1a1a1a"
            }
            Text {
                objectName: "starredCardDetail"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: card.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.caption2Medium
                color: Theme.dark ? "#6b7280" : "#9ca3af"
            }
        }
    }
    LibraryItemArea {
        id: area
        dragType: card.content ? card.content.itemDragType() : ""
        dragPayload: card.content && card.item.id ? card.content.itemDragPayload(card.item.id) : ""
        name: card.item.name || ""
        symbol: card.isScript ? "doc.text" : (card.symbolName || "doc.fill")
        format: card.isScript ? "" : (card.item.sourceFormat || "")
        onMenuRequested: function (position) { card.menuRequested(position) }
        onSingleClicked: card.selected()
    }
    IconButton {
        objectName: "shareButton"
        visible: !card.isScript
        // In the tile's top trailing corner (the tile lies inside the card's column).
        x: column.x + tile.x + (card.LayoutMirroring.enabled ? 4 : tile.width - width - 4)
        y: column.y + tile.y + 4
        icon: "person.badge.plus"
        size: 22
        Accessible.name: Localization.currentLocale, Localization.text("share.title")
        Accessible.description: card.item.name || ""
        onClicked: ShareSheet.open(card.item.id, card.item.name)
    }
}
