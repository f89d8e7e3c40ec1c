import QtQuick
import QtQuick.Controls
import Tamvelo

// One presentation or speech in the library's list: its square (a presentation's format
// artwork), name (with a star), subtitle and, for a presentation, its date. A click selects it
// (its page shows beside the list; nothing opens), a secondary click, the Menu key or Shift+F10
// show its menu; it drags onto folders and the home crumb. For screen readers it is one element:
// its name (a speech's says whether it is linked), its other texts and the row's hint.
ContextMenuTarget {
    id: row
    objectName: "libraryItemRow"
    required property var model
    property var content: null  // LibraryContentModel
    property bool isScript: false
    property bool isSelected: false
    signal selected()

    // The id and name are read from the model once and kept: every read of a role makes a new
    // script string, and a search rebinds every shown row. The other texts are asked for one by
    // one, as plain strings, so no script object is made per row.
    readonly property string itemId: model.id
    readonly property string itemName: model.name
    readonly property int textsRevision: content && content.viewModel ? content.viewModel.lists.listsRevision : 0
    readonly property string subtitleText: (textsRevision, content ? content.subtitleText(itemId) : "")
    readonly property string symbolName: (textsRevision, content ? content.symbolName(itemId) : "")
    readonly property string markText: (textsRevision, content ? content.markText(itemId) : "")
    readonly property string dateText: (textsRevision, content ? (content.clockRevision, content.dateText(itemId)) : "")
    readonly property string labelText: (textsRevision, content && isScript ? content.labelText(itemId) : "")
    readonly property color selectedBrand: Theme.dark ? "#60a5fa" : "#2563eb"
    implicitHeight: Math.max(square.implicitHeight, texts.implicitHeight) + 16
    Accessible.role: Accessible.ListItem
    Accessible.name: isScript ? labelText : itemName
    Accessible.description: {
        const texts = [subtitleText, dateText].filter(t => t.length > 0).join(", ")
        return texts + ". " + (Localization.currentLocale, Localization.text("accessibility.script.row.hint"))
    }
    Accessible.onPressAction: row.selected()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.isSelected ? Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.12)
                              : (area.containsMouse ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : "transparent")
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    // Placed by anchors and a plain row, not layouts: a keystroke in the search rebinds every
    // shown row, and layouts cost several times as much to place again.
    LibraryFormatSquare {
        id: square
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        radius: 6
        tint: 0.15
        format: row.isScript ? "" : row.model.sourceFormat
        symbol: row.isScript ? (row.model.presentationId ? "link" : "doc.text") : (row.symbolName || "doc.fill")
        mark: row.isScript ? "" : row.markText
    }
    Column {
        id: texts
        anchors.left: square.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: trailing.width > 0 ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        // The name, then its star right after it (a row, so right to left both lead from the
        // right); the name gives way when the row is narrow.
        Row {
            id: titleLine
            width: parent.width
            spacing: 4
            Text {
                id: title
                objectName: "libraryItemTitle"
                width: Math.min(implicitWidth, titleLine.width - 16)
                // Set, so that it follows the layout's direction rather than the name's script.
                horizontalAlignment: Text.AlignLeft
                text: row.itemName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.footnote
                color: row.isSelected ? row.selectedBrand : (Theme.dark ? "white" : "#1a1a1a")
            }
            SymbolImage {
                visible: row.model.isStarred === true
                anchors.verticalCenter: title.verticalCenter
                name: "star.fill"
                size: 10
                color: "#facc15"
            }
        }
        Text {
            objectName: "libraryItemSubtitle"
            width: parent.width
            text: row.subtitleText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: Theme.fonts.caption2Medium
            color: row.isSelected ? Qt.alpha(row.selectedBrand, 0.8) : (Theme.dark ? "#9ca3af" : "#6b7280")
        }
    }
    // Above the row's click area, so that its buttons take their own clicks.
    Row {
        id: trailing
        z: 1
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        UploadWaitingMarker {
            id: upload
            anchors.verticalCenter: parent.verticalCenter
            presentationId: row.isScript ? "" : row.itemId
            viewModel: row.content ? row.content.viewModel : null
        }
        // While the deck goes up its mark takes the date's place (the date says "now" then), so
        // that its name and counts keep their room.
        Text {
            objectName: "libraryItemDate"
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.isScript && !upload.visible
            text: row.dateText
            textFormat: Text.PlainText
            font: Theme.fonts.caption2Medium
            color: row.isSelected ? Qt.alpha(row.selectedBrand, 0.65) : (Theme.dark ? "#6b7280" : "#9ca3af")
        }
    }
    LibraryItemArea {
        id: area
        dragType: row.content ? row.content.itemDragType() : ""
        dragPayload: row.content ? row.content.itemDragPayload(row.itemId) : ""
        name: row.itemName
        symbol: row.isScript ? "doc.text" : (row.symbolName || "doc.fill")
        format: row.isScript ? "" : row.model.sourceFormat
        onMenuRequested: function (position) { row.menuRequested(position) }
        onSingleClicked: row.selected()
    }
}
