import QtQuick
import QtQuick.Layouts
import Tamvelo

// A starred web link in the starred row of the web-links page: its icon, name and format.
// A click opens it; it carries the web-link context menu and can be dragged to a folder.
ContextMenuTarget {
    id: card
    objectName: "starredWebLinkCard"
    property var presentation: ({})
    property var pageModel: null
    signal open()

    readonly property bool isHovered: area.containsMouse
    readonly property var texts: (Localization.currentLocale, pageModel && presentation.id ? pageModel.cardTexts(presentation.id) : ({}))
    width: 200
    height: 64
    // Read as one item of the saved links, as the library's cards are: its press opens it and
    // its show-menu action (or the Menu key) brings its context menu.
    Accessible.role: Accessible.ListItem
    Accessible.name: presentation.name || ""
    Accessible.onPressAction: card.open()
    onMenuRequested: function (position) { area.showMenu(position) }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: card.isHovered ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : (Theme.dark ? "#1a1a1a" : "white")
        border.width: 0.5
        border.color: Qt.rgba(Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, card.isHovered ? 0.10 : 0.06)
    }
    RowLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10
        WebLinkIconTile { size: 36; radius: 8; symbol: card.texts.symbol || "" }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.presentation.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.dark ? "white" : "#1a1a1a"
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.texts.format || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 10
                color: Theme.dark ? "#6b7280" : "#9ca3af"
            }
        }
        SymbolImage { name: "star.fill"; size: 11; color: "#facc15" }
    }
    WebLinkItemArea {
        id: area
        pageModel: card.pageModel
        presentationId: card.presentation.id || ""
        name: card.presentation.name || ""
        onOpen: card.open()
    }
}
