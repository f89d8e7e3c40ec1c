import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One presentation or speech in the library's list: its square, name (with a star), subtitle
// and, for a presentation, its date. A click selects it, a double click opens it, a secondary
// click shows its menu; it drags onto folders and the home crumb.
Item {
    id: row
    objectName: "libraryItemRow"
    required property var model
    property var content: null  // LibraryContentModel
    property bool isScript: false
    property bool isSelected: false
    signal menuRequested()
    signal selected()
    signal opened()

    // Plain strings asked for one by one: a keystroke makes no script object per row.
    readonly property int textsRevision: content && content.viewModel ? content.viewModel.listsRevision : 0
    readonly property string subtitleText: (textsRevision, content ? content.itemText(model.id, "subtitle") : "")
    readonly property string symbolName: (textsRevision, content ? content.itemText(model.id, "symbol") : "")
    readonly property string markText: (textsRevision, content ? content.itemText(model.id, "mark") : "")
    readonly property string dateText: (textsRevision, content ? content.itemText(model.id, "date") : "")
    readonly property color selectedBrand: Theme.dark ? "#60a5fa" : "#2563eb"
    implicitHeight: layout.implicitHeight + 16
    Accessible.role: Accessible.ListItem
    Accessible.name: row.model.name
    Accessible.description: isScript ? subtitleText : String(row.model.slideCount)
    Accessible.onPressAction: row.opened()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.isSelected ? Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.12)
                              : (area.containsMouse ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : "transparent")
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12
        LibraryFormatSquare {
            radius: 6
            tint: 0.15
            symbol: row.isScript ? (row.model.presentationId ? "link" : "doc.text") : (row.symbolName || "doc.fill")
            mark: row.isScript ? "" : row.markText
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            // The name, then its star right after it; the name gives way when the row is narrow.
            Item {
                id: titleLine
                Layout.fillWidth: true
                implicitHeight: title.implicitHeight
                Text {
                    id: title
                    width: Math.min(implicitWidth, titleLine.width - 16)
                    text: row.model.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.fonts.footnote
                    color: row.isSelected ? row.selectedBrand : (Theme.dark ? "white" : "#1a1a1a")
                }
                SymbolImage {
                    visible: row.model.isStarred === true
                    x: title.width + 4
                    anchors.verticalCenter: title.verticalCenter
                    name: "star.fill"
                    size: 10
                    color: "#facc15"
                }
            }
            Text {
                Layout.fillWidth: true
                text: row.subtitleText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.fonts.caption2Medium
                color: row.isSelected ? Qt.alpha(row.selectedBrand, 0.8) : (Theme.dark ? "#9ca3af" : "#6b7280")
            }
        }
        UploadWaitingMarker {
            presentationId: row.isScript ? "" : row.model.id
            viewModel: row.content ? row.content.viewModel : null
        }
        // The presentation's share sheet.
        IconButton {
            objectName: "shareButton"
            visible: !row.isScript
            icon: "person.badge.plus"
            size: 24
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Accessible.name: Localization.currentLocale, Localization.text("share.title")
            Accessible.description: row.model.name
            onClicked: ShareSheet.open(row.model.id, row.model.name)
        }
        // The way to the presentation's page for the keyboard and screen readers.
        IconButton {
            objectName: "showDetailsButton"
            visible: !row.isScript
            icon: "info.circle"
            size: 24
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Accessible.name: Localization.currentLocale, Localization.text("library.action.showDetails")
            onClicked: MainView.showPresentationDetail(row.model.id)
        }
        Text {
            visible: !row.isScript
            text: row.dateText
            textFormat: Text.PlainText
            font: Theme.fonts.caption2Medium
            color: row.isSelected ? Qt.alpha(row.selectedBrand, 0.65) : (Theme.dark ? "#6b7280" : "#9ca3af")
        }
    }
    LibraryItemArea {
        id: area
        dragType: row.content ? row.content.itemDragType() : ""
        dragPayload: row.content ? row.content.itemDragPayload(row.model.id) : ""
        name: row.model.name
        symbol: row.isScript ? "doc.text" : (row.symbolName || "doc.fill")
        onMenuRequested: row.menuRequested()
        onSingleClicked: row.selected()
        onDoubleClicked: row.opened()
    }
}
