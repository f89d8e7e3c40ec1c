import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One presentation or speech in the library's grid: its square, name, subtitle, star, and a
// footer with its format (or linked/standalone) label and date. A click selects it, a double
// click (or its details button) shows its page in place of the grid, a secondary click shows its
// menu; it drags onto folders and the home crumb. A presentation's card shares from its button.
ContextMenuTarget {
    id: card
    objectName: "libraryItemCard"
    required property var model
    property var content: null  // LibraryContentModel
    property bool isScript: false
    property bool isSelected: false
    signal selected()
    signal opened()

    // Plain strings asked for one by one: a keystroke makes no script object per row.
    readonly property int textsRevision: content && content.viewModel ? content.viewModel.lists.listsRevision : 0
    readonly property string subtitleText: (textsRevision, content ? content.subtitleText(model.id) : "")
    readonly property string symbolName: (textsRevision, content ? content.symbolName(model.id) : "")
    readonly property string markText: (textsRevision, content ? content.markText(model.id) : "")
    readonly property string dateText: (textsRevision, content ? (content.clockRevision, content.dateText(model.id)) : "")
    readonly property string formatText: (textsRevision, content ? content.formatText(model.id) : "")
    readonly property string linkKey: (textsRevision, content ? content.linkKey(model.id) : "")
    readonly property string labelText: (textsRevision, content && isScript ? content.labelText(model.id) : "")
    readonly property bool isHovered: area.containsMouse
    implicitHeight: Math.max(120, column.implicitHeight + 16)
    scale: isHovered ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.ListItem
    Accessible.name: isScript ? labelText : model.name
    Accessible.description: [subtitleText, formatText, dateText].filter(t => t.length > 0).join(", ")
    Accessible.onPressAction: card.selected()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: card.isSelected ? Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.08)
                               : (card.isHovered ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : (Theme.dark ? "#1a1a1a" : "white"))
        border.width: card.isSelected ? 2 : 0.5
        border.color: card.isSelected ? Theme.brandPrimary
                                      : Qt.rgba(Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, card.isHovered ? 0.10 : 0.06)
    }
    // Above the card's click area, so that its button takes its own clicks.
    ColumnLayout {
        id: column
        z: 1
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            LibraryFormatSquare {
                format: card.isScript ? "" : card.model.sourceFormat
                symbol: card.isScript ? (card.model.presentationId ? "link" : "doc.text") : (card.symbolName || "doc.fill")
                mark: card.isScript ? "" : card.markText
            }
            Item { Layout.fillWidth: true }
            UploadWaitingMarker {
                presentationId: card.isScript ? "" : card.model.id
                viewModel: card.content ? card.content.viewModel : null
            }
            IconButton {
                objectName: "shareButton"
                visible: !card.isScript
                icon: "person.badge.plus"
                size: 24
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                Accessible.name: Localization.currentLocale, Localization.text("share.title")
                Accessible.description: card.model.name
                onClicked: ShareSheet.open(card.model.id, card.model.name)
            }
            // The way to the item's page for the keyboard and screen readers (a double click's).
            IconButton {
                objectName: "showDetailsButton"
                icon: "info.circle"
                size: 24
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                Accessible.name: Localization.currentLocale, Localization.text("library.action.showDetails")
                Accessible.description: card.model.name
                onClicked: card.opened()
            }
            SymbolImage { visible: card.model.isStarred === true; name: "star.fill"; size: 12; color: "#facc15" }
        }
        // Leading-aligned whatever the name's script, as the subtitle under it.
        Text {
            objectName: "libraryCardTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: card.model.name
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Text {
            objectName: "libraryCardSubtitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: card.subtitleText
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Theme.fonts.caption2Medium
            color: Theme.dark ? "#9ca3af" : "#6b7280"
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Rectangle {
                readonly property bool brand: !card.isScript || card.linkKey === "scripts.detail.linked"
                implicitWidth: label.implicitWidth + 12
                implicitHeight: label.implicitHeight + 4
                radius: height / 2
                color: brand ? Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.1) : (Theme.dark ? "#1f1f1f" : "#f9fafb")
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: card.isScript ? (Localization.currentLocale, Localization.text(card.linkKey || "scripts.detail.standalone"))
                                        : card.formatText
                    textFormat: Text.PlainText
                    font: Theme.fonts.caption2Medium
                    color: parent.brand ? Theme.brandAdaptive : (Theme.dark ? "#9ca3af" : "#6b7280")
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                text: card.dateText
                textFormat: Text.PlainText
                font: Theme.fonts.caption2Medium
                color: Theme.dark ? "#6b7280" : "#9ca3af"
            }
        }
    }
    LibraryItemArea {
        id: area
        dragType: card.content ? card.content.itemDragType() : ""
        dragPayload: card.content ? card.content.itemDragPayload(card.model.id) : ""
        name: card.model.name
        symbol: card.isScript ? "doc.text" : (card.symbolName || "doc.fill")
        format: card.isScript ? "" : card.model.sourceFormat
        onMenuRequested: function (position) { card.menuRequested(position) }
        onSingleClicked: card.selected()
        onLeftDoubleClicked: card.opened()
    }
}
