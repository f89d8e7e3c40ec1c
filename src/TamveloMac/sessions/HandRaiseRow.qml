import QtQuick
import QtQuick.Layouts
import Tamvelo

// One raised hand: its place in line on a circle coloured by status (orange raised, green
// acknowledged, gray dismissed), name, question and time; acknowledge while raised and dismiss
// (shown on hover) until dismissed.
Rectangle {
    id: row
    required property var modelData
    readonly property var hand: modelData
    readonly property bool isHovered: hover.hovered
    signal acknowledge()
    signal dismiss()

    implicitHeight: content.implicitHeight + 16
    color: isHovered ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.03)) : "transparent"
    HoverHandler { id: hover }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 10

        Rectangle {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            radius: 14
            color: row.hand.status === "raised" ? "#f97316" : row.hand.status === "acknowledged" ? "#22c55e" : "#9ca3af"
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.centerIn: parent
                text: row.hand.positionText
                textFormat: Text.PlainText
                font.family: "monospace"
                font.pixelSize: 11
                font.bold: true
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: Localization.currentLocale, row.hand.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.colors.textPrimary
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: row.hand.question.length > 0
                text: row.hand.question
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                maximumLineCount: 2
                font.pixelSize: 11
                color: Theme.colors.textSecondary
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, row.hand.timeText
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: Theme.colors.textTertiary
            }
        }
        RowLayout {
            visible: row.hand.status !== "dismissed"
            spacing: 4
            SymbolImage {
                objectName: "acknowledgeButton"
                name: "checkmark.circle.fill"
                size: row.hand.status === "raised" ? 18 : 14
                color: "#22c55e"
                Accessible.role: row.hand.status === "raised" ? Accessible.Button : Accessible.Graphic
                Accessible.name: Localization.currentLocale, Localization.text("session.acknowledge")
                Accessible.onPressAction: if (row.hand.status === "raised") row.acknowledge()
                MouseArea {
                    anchors.fill: parent
                    enabled: row.hand.status === "raised"
                    onClicked: row.acknowledge()
                }
            }
            SymbolImage {
                objectName: "dismissButton"
                name: "xmark.circle.fill"
                size: 18
                color: "#ef4444"
                opacity: row.isHovered ? 1 : 0
                Accessible.role: Accessible.Button
                Accessible.name: Localization.currentLocale, Localization.text("session.dismiss")
                Accessible.onPressAction: row.dismiss()
                MouseArea { anchors.fill: parent; onClicked: row.dismiss() }
            }
        }
    }
}
