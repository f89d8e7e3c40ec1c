import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One folder of saved web links as a list line: icon, name and item count. A click anywhere
// on it opens the folder; while web links are dragged over it, a brand-blue outline and a
// slight growth mark it as the drop target. The page supplies the count, drop and menu.
Item {
    id: row
    objectName: "webLinkFolderRow"
    property var folder: ({})
    property string itemCountText
    property bool isDropTarget: false
    property TamveloMenu contextMenu: null
    signal open()

    implicitHeight: line.implicitHeight + 16
    scale: isDropTarget ? 1.02 : 1.0
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: folder.name || ""
    Accessible.onPressAction: row.open()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: mouse.containsMouse ? Theme.colors.hoverFill : "transparent"
        border.width: 2
        border.color: row.isDropTarget ? Theme.brandPrimary : "transparent"
        Behavior on border.color { ColorAnimation { duration: 200 } }
    }
    RowLayout {
        id: line
        anchors.fill: parent
        anchors.margins: 8
        spacing: 12
        Rectangle {
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            radius: 6
            color: Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.10)
            SymbolImage {
                anchors.centerIn: parent
                name: Kit.hasSymbol(row.folder.icon || "") ? row.folder.icon : "folder"
                size: 15
                color: Theme.brandAdaptive
            }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: row.folder.name || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: row.itemCountText
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Theme.dark ? "#6b7280" : "#9ca3af"
        }
        SymbolImage { name: "chevron.forward"; size: 10; color: Theme.dark ? "#6b7280" : "#9ca3af" }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: function (event) {
            if (event.button === Qt.RightButton) { if (row.contextMenu) row.contextMenu.popup() }
            else row.open()
        }
    }
}
