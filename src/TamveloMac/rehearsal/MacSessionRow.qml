import QtQuick
import QtQuick.Layouts
import Tamvelo

// One recorded session in the history's list: its kind, the day it started and its duration.
Item {
    id: row
    required property var session
    required property RehearsalPalette look
    property bool selected: false
    signal clicked()

    readonly property string kindText: Localization.currentLocale, Localization.text(session.isRehearsal ? "analytics.session.rehearsal" : "analytics.session.live")
    readonly property string dateText: Qt.formatDate(session.startedAt, Qt.locale().dateFormat(Locale.ShortFormat))
    readonly property string durationText: session.durationSeconds >= 0 ? session.durationText : ""

    implicitHeight: line.implicitHeight + 8 + 8
    Accessible.role: Accessible.ListItem
    Accessible.name: kindText + ", " + dateText + (durationText !== "" ? ", " + durationText : "")
    Accessible.selected: selected
    Accessible.onPressAction: row.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.selected ? Qt.rgba(0.145, 0.388, 0.922, 0.15) : (mouse.containsMouse ? Theme.colors.hoverFill : "transparent")
    }
    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 8; anchors.rightMargin: 8; anchors.topMargin: 8; anchors.bottomMargin: 8
        spacing: 10
        Item {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 14
            SymbolImage {
                anchors.centerIn: parent
                name: row.session.isRehearsal ? "timer" : "play.rectangle.fill"
                size: 13
                color: row.session.isRehearsal ? "#2563eb" : row.look.success
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                text: row.kindText
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: row.look.primaryText
            }
            Text {
                text: row.dateText
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: row.look.mutedText
            }
        }
        Text {
            visible: row.durationText !== ""
            text: row.durationText
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: 12
            font.weight: Font.Medium
            color: row.look.secondaryText
        }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: row.clicked() }
}
