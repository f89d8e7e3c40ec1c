import QtQuick
import QtQuick.Layouts
import Tamvelo

// One web presentation service: its badge and its name; grows a little under the pointer.
Item {
    id: tile
    property string title: ""
    property string imageAsset: ""
    readonly property bool isHovered: mouse.containsMouse
    signal activated()

    implicitHeight: column.implicitHeight + 28
    implicitWidth: 72
    scale: isHovered ? 1.03 : 1.0
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: tile.title
    Accessible.onPressAction: tile.activated()

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: tile.isHovered ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : Theme.colors.surface
        border.width: 0.5
        border.color: Qt.rgba(Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, tile.isHovered ? 0.10 : 0.06)
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }
    }
    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 12
        spacing: 8
        // The services' own images are not shipped: a badge with the initial stands in.
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            radius: 8
            color: Theme.brandPrimaryTint
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                text: tile.title.length > 0 ? tile.title.charAt(0).toUpperCase() : ""
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.brandPrimary
            }
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tile.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            font.pixelSize: 11
            font.weight: Font.Medium
            color: tile.isHovered ? Theme.colors.textPrimary : Theme.colors.textSecondary
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: tile.activated()
    }
}
