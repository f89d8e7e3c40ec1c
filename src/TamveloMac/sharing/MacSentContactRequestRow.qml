import QtQuick
import QtQuick.Layouts
import Tamvelo

// A contact request the user sent, pending until the other person answers it.
RowLayout {
    id: root
    required property var request
    spacing: 10
    PersonAvatar { url: root.request.avatarUrl; size: 32 }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Text {
            objectName: "sentContactRequestName"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: root.request.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Text {
            visible: text.length > 0
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: root.request.emailLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 10
            color: Theme.dark ? "#6b7280" : "#9ca3af"
        }
    }
    MacSharePendingBadge {}
}
