import QtQuick
import QtQuick.Layouts
import Tamvelo

// One row of a settings card: an optional tinted icon tile, the title over an optional
// subtitle, then whatever the page puts at the trailing end; a divider below unless last.
ColumnLayout {
    id: root
    property string icon
    property color iconColor: "gray"
    property string title
    property string subtitle
    property color subtitleColor: colors.secondaryText
    property bool showDivider: false
    default property alias trailing: trailingSlot.data
    readonly property SettingsColors colors: SettingsColors {}

    Layout.fillWidth: true
    spacing: 0
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        spacing: 12
        Rectangle {
            visible: root.icon !== ""
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            radius: 10
            color: Qt.rgba(root.iconColor.r, root.iconColor.g, root.iconColor.b, 0.1)
            border.width: 1
            border.color: Qt.rgba(root.iconColor.r, root.iconColor.g, root.iconColor.b, 0.2)
            SymbolImage { anchors.centerIn: parent; name: root.icon; color: root.iconColor; size: 15 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 11
                font.weight: Font.Medium
                color: root.colors.primaryText
            }
            Text {
                visible: root.subtitle !== ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: root.subtitle
                textFormat: Text.PlainText
                // One line: a wrapping text's height lags behind its width inside nested
                // layouts, and rows of a card would overlap.
                elide: Text.ElideRight
                font.pixelSize: 9
                color: root.subtitleColor
            }
        }
        RowLayout { id: trailingSlot; spacing: 6 }
    }
    Rectangle {
        visible: root.showDivider
        Layout.fillWidth: true
        Layout.leftMargin: root.icon !== "" ? 56 : 16
        Layout.preferredHeight: 1
        color: root.colors.cardOutline
    }
}
