import QtQuick
import QtQuick.Layouts
import Tamvelo

// One saved web deck as a list line: icon, name and host, a star when starred, the format's
// badge and a fixed-width date column, so the badges of consecutive rows line up. A click
// opens it; it carries the web-link context menu and can be dragged to a folder.
Item {
    id: row
    objectName: "webLinkRow"
    property var presentation: ({})
    property var pageModel: null
    signal open()

    readonly property bool isHovered: area.containsMouse
    readonly property var texts: (Localization.currentLocale, pageModel && presentation.id ? pageModel.cardTexts(presentation.id) : ({}))
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"

    implicitHeight: line.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.isHovered ? Qt.rgba(Theme.dark ? 0x1f / 255 : 0xf9 / 255, Theme.dark ? 0x1f / 255 : 0xfa / 255,
                                       Theme.dark ? 0x1f / 255 : 0xfb / 255, 0.5) : "transparent"
    }
    RowLayout {
        id: line
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12
        WebLinkIconTile { size: 32; radius: 6; symbol: row.texts.symbol || "" }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.presentation.name || ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.dark ? "white" : "#1a1a1a"
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.texts.host || ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 11
                color: row.muted
            }
        }
        SymbolImage {
            visible: row.presentation.isStarred === true
            name: "star.fill"
            size: 10
            color: "#facc15"
        }
        WebLinkFormatBadge { text: row.texts.format || "" }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.preferredWidth: 60
            horizontalAlignment: Text.AlignRight
            text: row.texts.date || ""
            textFormat: Text.PlainText
            elide: Text.ElideLeft
            font.pixelSize: 10
            color: row.muted
        }
    }
    WebLinkItemArea {
        id: area
        pageModel: row.pageModel
        presentationId: row.presentation.id || ""
        name: row.presentation.name || ""
        onOpen: row.open()
    }
}
