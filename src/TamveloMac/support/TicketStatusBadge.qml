import QtQuick
import QtQuick.Layouts
import Tamvelo

// The status capsule of a support request.
Rectangle {
    id: root
    property string status: "open"
    readonly property var styles: ({
        open: ["circle", "support.status.open", "#007aff"],
        inProgress: ["arrow.triangle.2.circlepath", "support.status.inProgress", "#ff9500"],
        waitingOnUser: ["clock.fill", "support.status.waitingOnUser", "#af52de"],
        resolved: ["checkmark.circle.fill", "support.status.resolved", "#34c759"],
        closed: ["xmark.circle.fill", "support.status.closed", "#8e8e93"]
    })
    readonly property var style: styles[status] || styles.open
    implicitWidth: row.implicitWidth + 10
    implicitHeight: row.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(Qt.color(style[2]).r, Qt.color(style[2]).g, Qt.color(style[2]).b, 0.12)
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 3
        SymbolImage { name: root.style[0]; color: root.style[2]; size: 8 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: Localization.currentLocale, Localization.text(root.style[1])
            textFormat: Text.PlainText
            font.pixelSize: 9
            font.weight: Font.Medium
            color: root.style[2]
        }
    }
}
