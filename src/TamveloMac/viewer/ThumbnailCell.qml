import QtQuick
import Tamvelo

// One slide thumbnail with its number underneath. Without an image it shows the shimmering
// placeholder; selected it has a 2-point brand border and glow; hovered (and not selected) it
// grows a little and shows a faint outline. `source` is an image address; `tapped` on a click.
Item {
    id: root
    property int number: 1
    property bool isSelected: false
    property url source
    property size thumbnailSize: Qt.size(72, 54)
    property bool showsNotesBadge: false
    readonly property bool isHovered: mouse.containsMouse
    signal tapped()

    implicitWidth: Math.max(thumbnailSize.width, label.implicitWidth)
    implicitHeight: column.implicitHeight

    Accessible.role: Accessible.Button
    Accessible.name: Localization.currentLocale, Controls.slideLabel(number)
    Accessible.selected: isSelected
    Accessible.onPressAction: root.tapped()

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4

        Item {
            id: area
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.thumbnailSize.width
            height: root.thumbnailSize.height
            scale: Controls.cellScale(root.isSelected, root.isHovered)
            Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

            // The glow of a selected cell.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -3
                radius: 9
                color: "transparent"
                border.width: 3
                border.color: Controls.cellGlowColor(root.isSelected)
                opacity: 0.6
            }
            Rectangle {
                id: surface
                anchors.fill: parent
                radius: 6
                color: Controls.cellSurfaceColor(Theme.dark)
                clip: true
                Image {
                    id: image
                    objectName: "thumbnailImage"
                    anchors.fill: parent
                    source: root.source
                    asynchronous: false
                    cache: false
                    fillMode: Image.PreserveAspectFit  // the whole slide, never cropped
                    visible: status === Image.Ready && sourceSize.width > 0
                }
                Shimmer {
                    objectName: "thumbnailPlaceholder"
                    visible: !image.visible
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "transparent"
                border.width: Controls.cellBorderWidth(root.isSelected)
                border.color: Controls.cellBorderColor(root.isSelected, root.isHovered, Theme.dark)
                Behavior on border.color { ColorAnimation { duration: 200 } }
            }
            // The notes badge, partly outside the top-trailing corner.
            Rectangle {
                objectName: "notesBadge"
                visible: root.showsNotesBadge
                x: parent.width - width + 4
                y: -4
                width: 15
                height: 15
                radius: width / 2
                color: "#2563eb"
                SymbolImage {
                    anchors.centerIn: parent
                    name: "note.text"
                    size: 9
                    color: "white"
                }
            }
        }
        Text {
            id: label
            objectName: "thumbnailNumber"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.number
            textFormat: Text.PlainText
            font: Theme.fonts.caption2Medium
            color: Controls.cellLabelColor(root.isSelected, Theme.dark)
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tapped()
    }
}
