import QtQuick
import QtQuick.Layouts
import Tamvelo

// A card of rows with an optional heading above its rounded body; no heading at all when
// neither title nor subtitle is given.
ColumnLayout {
    id: root
    property string title
    property string subtitle
    default property alias rows: body.data
    readonly property SettingsColors colors: SettingsColors {}

    Layout.fillWidth: true
    spacing: 12
    ColumnLayout {
        visible: root.title !== "" || root.subtitle !== ""
        spacing: 4
        Text {
            visible: root.title !== ""
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: root.colors.primaryText
        }
        Text {
            visible: root.subtitle !== ""
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: root.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: root.colors.secondaryText
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight
        radius: 10
        color: root.colors.cardSurface
        border.width: 1
        border.color: root.colors.cardOutline
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 0
        }
    }
}
