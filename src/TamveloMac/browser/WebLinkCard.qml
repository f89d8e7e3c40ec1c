import QtQuick
import QtQuick.Layouts
import Tamvelo

// One saved web deck as a grid tile: its format's icon, its name, the host of its address, a
// star when starred, the format's badge and when it was last opened. A click opens it; it
// carries the web-link context menu and can be dragged to a folder.
ContextMenuTarget {
    id: card
    objectName: "webLinkCard"
    property var presentation: ({})
    property var pageModel: null
    signal open()

    readonly property bool isHovered: area.containsMouse
    readonly property var texts: (Localization.currentLocale, pageModel && presentation.id ? pageModel.cardTexts(presentation.id) : ({}))
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"

    implicitHeight: Math.max(120, column.implicitHeight + 16)
    // Read as one item of the saved links, as the library's cards are: its press opens it and
    // its show-menu action (or the Menu key) brings its context menu.
    Accessible.role: Accessible.ListItem
    Accessible.name: presentation.name || ""
    Accessible.onPressAction: card.open()
    onMenuRequested: function (position) { area.showMenu(position) }
    scale: isHovered ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }

    Rectangle {  // the shadow while hovered
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 14
        color: Qt.rgba(0, 0, 0, card.isHovered ? 0.08 : 0)
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: card.isHovered ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : (Theme.dark ? "#1a1a1a" : "white")
        border.width: 0.5
        border.color: Qt.rgba(Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, card.isHovered ? 0.10 : 0.06)
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            WebLinkIconTile { size: 36; radius: 8; symbol: card.texts.symbol || "" }
            Item { Layout.fillWidth: true }
            SymbolImage {
                objectName: "webLinkStar"
                visible: card.presentation.isStarred === true
                name: "star.fill"
                size: 12
                color: "#facc15"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.presentation.name || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                color: card.primaryText
            }
            Text {
                objectName: "webLinkHost"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.texts.host || ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 11
                color: card.muted
            }
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            WebLinkFormatBadge { text: card.texts.format || "" }
            Item { Layout.fillWidth: true }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: card.texts.date || ""
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: card.muted
            }
        }
    }
    WebLinkItemArea {
        id: area
        pageModel: card.pageModel
        presentationId: card.presentation.id || ""
        name: card.presentation.name || ""
        onOpen: card.open()
    }
}
