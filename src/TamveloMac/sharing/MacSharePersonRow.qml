import QtQuick
import QtQuick.Layouts
import Tamvelo

// One person in the share sheet's people list, on a card: avatar, name with the pending badge
// (or, for the owner's own row, the owner badge), e-mail, and for a guest the role choice and
// the remove button, which asks nothing itself.
Rectangle {
    id: row
    property var avatarUrl: null
    property var displayName: null  // the avatar's initial comes from this alone
    property string name
    property var email: null
    property bool isOwner: false
    property bool isPending: false
    property string role: "viewer"
    signal roleChosen(string role)
    signal removeRequested()
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.dark ? "#262626" : "white"
    border.width: 1
    border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    Accessible.role: Accessible.ListItem
    Accessible.name: name

    component Capsule: Rectangle {
        property alias text: capsuleText.text
        property color tint
        implicitWidth: capsuleText.implicitWidth + 12
        implicitHeight: capsuleText.implicitHeight + 4
        radius: height / 2
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)
        Text {
            id: capsuleText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.bold: true
            color: parent.tint
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        MacShareAvatar { urlString: row.avatarUrl; name: row.displayName }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 6
                Layout.fillWidth: true
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: implicitWidth > width
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.dark ? "white" : "#1a1a1a"
                }
                Capsule { visible: row.isOwner; text: row.tr("share.owner"); tint: Theme.brandAdaptive }
                MacSharePendingBadge { visible: !row.isOwner && row.isPending }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: typeof row.email === "string"
                text: visible ? row.email : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 11
                color: Theme.dark ? "#9ca3af" : "#6b7280"
            }
        }
        MacShareRolePicker {
            visible: !row.isOwner
            role: row.role
            onChosen: role => row.roleChosen(role)
        }
        IconButton {
            visible: !row.isOwner
            icon: "xmark.circle.fill"
            size: 24
            Accessible.name: row.tr("share.removeAccess")
            onClicked: row.removeRequested()
        }
    }
}
