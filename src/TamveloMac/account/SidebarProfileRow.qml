import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The sidebar's last row: the signed-in user's avatar (or initials) and name. It opens the
// account menu: the e-mail address in full, Settings, Help and Sign Out (confirmed first).
Item {
    id: root
    property bool isShowingMenu: false
    property bool showingSignOutConfirmation: false
    readonly property bool hasName: Auth.userDisplayName.length > 0

    implicitHeight: row.implicitHeight + 16

    Connections {
        target: ProfileRow
        function onSignOutFinished() { root.isShowingMenu = false }
    }

    Accessible.role: Accessible.Button
    Accessible.name: Localization.currentLocale, ProfileRow.accountMenuLabel(Auth.userDisplayName)
    Accessible.description: Localization.currentLocale, Localization.text("profile.accountMenuHint")
    Accessible.onPressAction: root.isShowingMenu = !root.isShowingMenu

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 4; anchors.rightMargin: 4
        radius: 6
        color: mouse.containsMouse ? (Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.03)) : "transparent"
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12; anchors.rightMargin: 12
        anchors.topMargin: 8; anchors.bottomMargin: 8
        spacing: 8

        // Avatar: the picture when there is one and it loads, else the initials.
        Item {
            objectName: "profileAvatar"
            implicitWidth: 24; implicitHeight: 24
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: Theme.colors.surfaceMuted
                visible: avatar.status !== Image.Ready
                Text {
                    objectName: "profileInitials"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.centerIn: parent
                    visible: avatar.status !== Image.Error
                    text: ProfileRow.initials(root.hasName ? Auth.userDisplayName : "")
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                }
                SymbolImage {
                    anchors.centerIn: parent
                    visible: avatar.status === Image.Error
                    name: "person.crop.circle.fill"
                    color: Theme.colors.textSecondary
                    size: 24
                }
            }
            Image {
                id: avatar
                anchors.fill: parent
                source: Auth.userAvatarURL
                fillMode: Image.PreserveAspectCrop
                visible: status === Image.Ready
                layer.enabled: visible
                sourceSize: Qt.size(48, 48)
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
            }
        }
        Text {
            objectName: "profileName"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: root.hasName ? Auth.userDisplayName : (Localization.currentLocale, Localization.text("profile.menu.account"))
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft  // beside the avatar, whatever the name's script
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.colors.textPrimary
        }
        Item { Layout.minimumWidth: 4 }
        SymbolImage { name: "chevron.up.chevron.down"; color: Theme.colors.textTertiary; size: 10 }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.isShowingMenu = !root.isShowingMenu
    }

    // The account menu, above the row.
    Popup {
        id: menu
        objectName: "accountMenu"
        visible: root.isShowingMenu
        focus: true  // takes the keys while open: Escape closes it
        onClosed: root.isShowingMenu = false
        x: root.LayoutMirroring.enabled ? root.width - width - 8 : 8
        y: -implicitHeight - 4
        // 220 wide, or as wide as the address and the rows need, within the window.
        width: Math.min(Math.max(220, implicitContentWidth), root.Window.width - 16)
        padding: 0
        background: Rectangle {
            radius: 10
            color: Theme.colors.surfaceElevated
            border.width: 0.5
            border.color: Theme.colors.border
        }
        contentItem: ColumnLayout {
            spacing: 0
            Text {
                objectName: "accountEmail"
                visible: Auth.hasUserEmail
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.topMargin: 12; Layout.bottomMargin: 8
                text: Auth.userEmail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.fonts.caption
                color: Theme.colors.textSecondary
            }
            Rectangle { visible: Auth.hasUserEmail; Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.6 }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4; Layout.bottomMargin: 4
                spacing: 2
                AccountMenuRow {
                    objectName: "settingsRow"
                    icon: "gearshape"
                    title: Localization.currentLocale, Localization.text("profile.menu.settings")
                    hint: "Ctrl+,"
                    onTriggered: { root.isShowingMenu = false; ProfileRow.openSettings("general") }
                }
                AccountMenuRow {
                    objectName: "helpRow"
                    icon: "questionmark.circle"
                    title: Localization.currentLocale, Localization.text("settings.help.title")
                    onTriggered: { root.isShowingMenu = false; ProfileRow.openSettings("help") }
                }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border; opacity: 0.6 }
            AccountMenuRow {
                objectName: "signOutRow"
                Layout.topMargin: 4; Layout.bottomMargin: 4
                icon: "rectangle.portrait.and.arrow.right"
                title: Localization.currentLocale, Localization.text("common.signOut")
                destructive: true
                onTriggered: { root.isShowingMenu = false; root.showingSignOutConfirmation = true }
            }
        }
    }

    // Sign-out confirmation.
    Popup {
        id: confirmation
        objectName: "signOutConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: root.showingSignOutConfirmation
        focus: true
        onClosed: root.showingSignOutConfirmation = false
        width: 320
        padding: 20
        background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: Localization.currentLocale, Localization.text("common.signOut")
                Accessible.role: Accessible.Heading
                Accessible.name: text
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                Layout.fillWidth: true
                text: Localization.currentLocale, Localization.text("settings.signOut.confirmation.detailed")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.colors.textSecondary
                horizontalAlignment: Text.AlignHCenter
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                TamveloButton {
                    objectName: "cancelSignOutButton"
                    variant: 1
                    title: Localization.currentLocale, Localization.text("common.button.cancel")
                    onClicked: root.showingSignOutConfirmation = false
                }
                TamveloButton {
                    objectName: "confirmSignOutButton"
                    variant: 2
                    title: Localization.currentLocale, Localization.text("common.signOut")
                    onClicked: {
                        root.showingSignOutConfirmation = false
                        ProfileRow.signOut()
                    }
                }
            }
        }
    }
}
