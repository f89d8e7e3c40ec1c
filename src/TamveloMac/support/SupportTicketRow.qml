import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One support request in the list: its category, subject, status, the last message's start
// and how long ago it changed; a blue dot when support wrote last.
AbstractButton {
    id: root
    required property var ticket
    property bool selected: false
    // How long ago the request changed, told by the list's model so that it reads as the thread does.
    property string timeText
    readonly property var categoryStyles: ({
        bugReport: ["ladybug.fill", "#ff3b30"], featureRequest: ["lightbulb.fill", "#ff9500"],
        accountBilling: ["creditcard.fill", "#007aff"], generalQuestion: ["questionmark.circle.fill", "#af52de"]
    })
    readonly property var categoryStyle: categoryStyles[ticket.category] || categoryStyles.generalQuestion
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color faintText: Theme.dark ? "#6b7280" : "#9ca3af"

    hoverEnabled: false
    text: ticket.subject
    Accessible.role: Accessible.ListItem
    Accessible.name: ticket.subject
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: clicked()
    padding: 8
    contentItem: RowLayout {
        spacing: 8
        Rectangle {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            radius: 6
            color: Qt.rgba(Qt.color(root.categoryStyle[1]).r, Qt.color(root.categoryStyle[1]).g, Qt.color(root.categoryStyle[1]).b, 0.12)
            SymbolImage { anchors.centerIn: parent; name: root.categoryStyle[0]; color: root.categoryStyle[1]; size: 12 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: root.ticket.subject
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: root.primaryText
                }
                Rectangle { visible: root.ticket.fromSupport; width: 6; height: 6; radius: 3; color: Theme.brandPrimary }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                TicketStatusBadge { status: root.ticket.status }
                Text {
                    visible: root.ticket.preview !== ""
                    Layout.fillWidth: true
                    text: root.ticket.preview
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 9
                    color: root.faintText
                }
            }
            Text {
                objectName: "ticketTime"
                text: root.timeText
                textFormat: Text.PlainText
                font.pixelSize: 9
                color: root.faintText
            }
        }
    }
    background: Rectangle {
        radius: 6
        color: root.selected ? Qt.rgba(0.145, 0.388, 0.922, 0.1) : "transparent"
    }
}
