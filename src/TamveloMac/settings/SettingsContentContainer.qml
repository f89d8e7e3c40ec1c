import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One settings page: a scrolling column under a large title and an optional subtitle.
ScrollView {
    id: root
    property string title
    property string subtitle
    default property alias content: column.data
    readonly property SettingsColors colors: SettingsColors {}

    clip: true
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    ColumnLayout {
        id: column
        x: 20
        width: root.availableWidth - 40
        spacing: 16
        Item { Layout.preferredHeight: 8 }  // with the spacing: 24 above the title
        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: root.colors.primaryText
            }
            Text {
                visible: root.subtitle !== ""
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: root.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 10
                color: root.colors.secondaryText
            }
        }
    }
}
