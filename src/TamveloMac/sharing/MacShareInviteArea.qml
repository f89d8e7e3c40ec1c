import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The share sheet's invite area: the e-mail field with its search button, then the person
// found with the role the invitation gives and the send button, or why nobody can be invited,
// or, for a moment after an invitation went out, that it was sent.
ColumnLayout {
    id: area
    required property SharePresentationSheetModel model
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    readonly property bool canSearch: model.searchEmail.trim() !== "" && !model.isSearching
    spacing: 12

    component Shimmering: Rectangle {
        radius: 3
        color: Theme.colors.surfaceMuted
        Shimmer {}
    }
    component StatusCard: Rectangle {
        id: statusCard
        property alias text: statusText.text
        property string symbol
        Layout.fillWidth: true
        implicitHeight: statusRow.implicitHeight + 24
        radius: 8
        color: Qt.rgba(0.961, 0.620, 0.043, 0.1)
        RowLayout {
            id: statusRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            SymbolImage { name: statusCard.symbol; size: 13; color: "#F59E0B" }
            Text {
                id: statusText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: Theme.dark ? "#9ca3af" : "#6b7280"
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        TamveloTextField {
            id: field
            objectName: "shareEmailField"
            Layout.fillWidth: true
            text: area.model.searchEmail
            placeholderText: area.tr("share.emailPlaceholder")
            Accessible.name: placeholderText
            padding: 12
            color: Theme.colors.textPrimary
            font.pixelSize: 13
            selectByMouse: true
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            background: Rectangle {
                radius: 8
                color: Theme.dark ? "#262626" : "white"
                border.width: 1
                border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
            }
            onTextEdited: area.model.searchEmail = text
            onAccepted: area.model.search()
        }
        Rectangle {
            objectName: "shareSearchButton"
            implicitWidth: 32
            implicitHeight: 32
            radius: 8
            color: Theme.brandPrimary
            opacity: area.canSearch ? 1 : 0.5
            Accessible.role: Accessible.Button
            Accessible.name: area.tr("share.search")
            Accessible.onPressAction: if (area.canSearch) area.model.search()
            SymbolImage { anchors.centerIn: parent; visible: !area.model.isSearching; name: "magnifyingglass"; size: 14; color: "white" }
            Shimmering { anchors.centerIn: parent; visible: area.model.isSearching; width: 18; height: 12 }
            MouseArea { anchors.fill: parent; enabled: area.canSearch; onClicked: area.model.search() }
        }
    }

    // The person found.
    ColumnLayout {
        id: foundCard
        Layout.fillWidth: true
        visible: area.model.searchResult !== null && area.model.searchResult !== undefined
        spacing: 8
        readonly property var user: visible ? area.model.searchResult : ({})
        Rectangle {
            objectName: "shareSearchResult"
            Layout.fillWidth: true
            implicitHeight: found.implicitHeight + 24
            radius: 12
            color: Theme.dark ? "#262626" : "white"
            border.width: 1
            border.color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.3)
            RowLayout {
                id: found
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                MacShareAvatar { urlString: foundCard.user.avatarUrl; name: foundCard.user.displayName }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: typeof foundCard.user.displayName === "string" ? foundCard.user.displayName : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Theme.dark ? "white" : "#1a1a1a"
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        visible: typeof foundCard.user.email === "string"
                        text: visible ? foundCard.user.email : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        color: Theme.dark ? "#9ca3af" : "#6b7280"
                    }
                }
                MacShareRolePicker {
                    objectName: "inviteRolePicker"
                    role: area.model.selectedRole
                    onChosen: role => area.model.selectedRole = role
                }
            }
        }
    }

    // The send button: under the person found, and in place of them while the sent state shows.
    Rectangle {
        objectName: "shareInviteButton"
        Layout.fillWidth: true
        visible: (area.model.searchResult !== null && area.model.searchResult !== undefined) || area.model.showInviteSuccess
        implicitHeight: sendRow.implicitHeight + 24
        radius: 8
        color: area.model.showInviteSuccess ? "#16a34a" : Theme.brandPrimary
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Accessible.role: Accessible.Button
        Accessible.name: area.tr(area.model.showInviteSuccess ? "share.inviteSent" : "share.sendInvite")
        Accessible.onPressAction: if (!area.model.isInviting) area.model.invite()
        RowLayout {
            id: sendRow
            anchors.centerIn: parent
            visible: !area.model.isInviting
            SymbolImage { name: area.model.showInviteSuccess ? "checkmark.circle.fill" : "paperplane.fill"; size: 13; color: "white" }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: area.tr(area.model.showInviteSuccess ? "share.inviteSent" : "share.sendInvite")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
        }
        Shimmering { anchors.centerIn: parent; visible: area.model.isInviting; width: 50; height: 12 }
        MouseArea { anchors.fill: parent; enabled: !area.model.isInviting; onClicked: area.model.invite() }
    }

    StatusCard {
        visible: !area.model.searchResult && area.model.searchNotFound
        symbol: "exclamationmark.triangle.fill"
        text: area.tr("share.userNotFound")
    }
    StatusCard {
        visible: !area.model.searchResult && !area.model.searchNotFound && area.model.alreadyShared
        symbol: "checkmark.circle.fill"
        text: area.tr("share.alreadyShared")
    }
}
