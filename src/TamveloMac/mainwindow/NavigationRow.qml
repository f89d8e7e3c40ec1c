import QtQuick
import QtQuick.Layouts
import Tamvelo

// One row of the sidebar: the icon tile (the image asset, or the symbol on a tile of the
// row's colour), the title, and a count badge; the current row is highlighted in its colour.
Item {
    id: row
    property string title
    property string icon
    property color iconColor
    property string imageAsset
    property int badge: -1  // absent below 0
    property bool isSelected: false
    signal tapped()

    implicitHeight: layout.implicitHeight + 4 + 8
    implicitWidth: layout.implicitWidth + 16

    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.onPressAction: row.tapped()
    Accessible.description: row.badge >= 0 ? (Localization.currentLocale, Localization.digits(String(row.badge))) : ""
    Accessible.selected: row.isSelected

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2; anchors.bottomMargin: 2
        radius: 6
        visible: row.isSelected
        color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, Theme.dark ? 0.12 : 0.08)
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 8; anchors.rightMargin: 8
        anchors.topMargin: 6; anchors.bottomMargin: 6
        spacing: 6

        Item {
            implicitWidth: 20; implicitHeight: 20
            // Shadow in the row's colour, stronger when selected.
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 1; anchors.bottomMargin: -1
                radius: 5
                color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, row.isSelected ? 0.35 : 0.15)
            }
            Image {
                anchors.fill: parent
                visible: row.imageAsset.length > 0
                source: row.imageAsset.length > 0 ? "qrc:/assets/" + row.imageAsset + ".svg" : ""
                sourceSize: Qt.size(40, 40)
                fillMode: Image.PreserveAspectFit
            }
            Rectangle {
                anchors.fill: parent
                visible: row.imageAsset.length === 0
                radius: 5
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.3 : 0.5)
                gradient: Gradient {
                    orientation: Gradient.Vertical
                    GradientStop { position: 0; color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, row.isSelected ? 1.0 : 0.8) }
                    GradientStop { position: 1; color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, row.isSelected ? 0.75 : 0.55) }
                }
                SymbolImage {
                    anchors.centerIn: parent
                    name: row.icon
                    color: "white"
                    size: 11
                }
            }
        }

        Text {
            objectName: "navigationRowTitle"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft  // beside the icon, whatever the title's script
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: row.isSelected ? Font.DemiBold : Font.Medium
            color: row.isSelected ? Theme.colors.textPrimary : Theme.colors.textSecondary
        }

        Rectangle {
            objectName: "badge"
            visible: row.badge > 0
            implicitWidth: badgeText.implicitWidth + 10
            implicitHeight: badgeText.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(row.iconColor.r, row.iconColor.g, row.iconColor.b, 0.85)
            Text {
                id: badgeText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                text: Localization.currentLocale, Localization.digits(String(row.badge))
                font.pixelSize: 10
                font.bold: true
                color: "white"
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
