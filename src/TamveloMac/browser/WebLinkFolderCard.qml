import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One folder of saved web links as a grid tile: its icon, name and item count, with a
// chevron. A click opens it; it lights up in brand blue while web links are dragged over it.
// The page supplies the count, the drop handling and the folder's menu.
Item {
    id: card
    objectName: "webLinkFolderCard"
    property var folder: ({})
    property int itemCount: 0
    property bool isDropTarget: false
    property TamveloMenu contextMenu: null
    property var pageModel: null  // formats the count
    signal open()

    readonly property bool isHovered: mouse.containsMouse
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"

    implicitHeight: Math.max(120, column.implicitHeight + 16)
    scale: isHovered || isDropTarget ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: folder.name || ""
    Accessible.onPressAction: card.open()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 14
        color: Qt.rgba(0, 0, 0, card.isHovered ? 0.08 : 0)
    }
    Rectangle {
        objectName: "folderCardSurface"
        anchors.fill: parent
        radius: 14
        color: card.isHovered ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : (Theme.dark ? "#1a1a1a" : "white")
        border.width: card.isDropTarget ? 2 : 0.5
        border.color: card.isDropTarget ? Theme.brandPrimary
                                        : Qt.rgba(Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, card.isHovered ? 0.10 : 0.06)
        Behavior on border.width { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 8
            color: Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.10)
            SymbolImage {
                anchors.centerIn: parent
                name: Kit.hasSymbol(card.folder.icon || "") ? card.folder.icon : "folder"
                size: 18
                color: Theme.brandAdaptive
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.folder.name || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Theme.dark ? "white" : "#1a1a1a"
            }
            Text {
                objectName: "folderItemCount"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: (Localization.currentLocale, card.pageModel ? card.pageModel.itemCountText(card.itemCount) : String(card.itemCount))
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
            Item { Layout.fillWidth: true }
            SymbolImage { name: "chevron.forward"; size: 10; color: card.muted }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: function (event) {
            if (event.button === Qt.RightButton) { if (card.contextMenu) card.contextMenu.popup() }
            else card.open()
        }
    }
}
