import QtQuick
import QtQuick.Layouts
import Tamvelo

// One presentation invitation waiting for an answer: who invited, to what and in which role,
// with Accept and Decline. While its answer runs the row is dimmed and both buttons wait.
ColumnLayout {
    id: row
    required property var item
    required property SharingHubModel hub
    readonly property bool isProcessing: hub.processing.indexOf(item.shareId) >= 0
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    function roleSymbol(raw) { return raw === "co_presenter" ? "person.2.wave.2.fill" : raw === "controller" ? "hand.tap.fill" : "eye.fill" }
    function roleKey(raw) { return raw === "co_presenter" ? "common.role.coPresenter" : raw === "controller" ? "common.role.controller" : "common.role.viewer" }
    spacing: 10
    opacity: isProcessing ? 0.6 : 1
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    Accessible.role: Accessible.ListItem
    Accessible.name: item.title

    component AnswerButton: Rectangle {
        id: answer
        property string title
        property bool primary: false
        signal clicked()
        Layout.fillWidth: true
        implicitHeight: 26
        radius: 6
        color: primary ? Theme.brandPrimary : (Theme.dark ? "#1f1f1f" : "#f9fafb")
        border.width: primary ? 0 : 0.5
        border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
        Accessible.role: Accessible.Button
        Accessible.name: title
        Accessible.description: row.item.title
        Accessible.onPressAction: if (!row.isProcessing) answer.clicked()
        Text {
            anchors.centerIn: parent
            visible: !(answer.primary && row.isProcessing)
            text: answer.title
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: answer.primary ? Font.DemiBold : Font.Medium
            color: answer.primary ? "white" : (Theme.dark ? "#9ca3af" : "#6b7280")
        }
        Rectangle {
            anchors.centerIn: parent
            visible: answer.primary && row.isProcessing
            width: 50; height: 12; radius: 3
            color: Theme.colors.surfaceMuted
            Shimmer {}
        }
        MouseArea { anchors.fill: parent; enabled: !row.isProcessing; onClicked: answer.clicked() }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        MacShareAvatar { size: 32; urlString: row.item.inviterAvatarUrl; name: null }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.item.inviterName
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.dark ? "white" : "#1a1a1a"
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.item.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                color: Theme.dark ? "#9ca3af" : "#6b7280"
            }
        }
        Rectangle {
            implicitWidth: badge.implicitWidth + 12
            implicitHeight: badge.implicitHeight + 6
            radius: height / 2
            color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.15)
            RowLayout {
                id: badge
                anchors.centerIn: parent
                spacing: 3
                SymbolImage { name: row.roleSymbol(row.item.role); size: 8; color: Theme.brandAdaptive }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: row.tr(row.roleKey(row.item.role))
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Theme.brandAdaptive
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        AnswerButton {
            primary: true
            title: row.tr("settings.sharing.accept")
            onClicked: row.hub.acceptInvitation(row.item.shareId)
        }
        AnswerButton {
            title: row.tr("settings.sharing.decline")
            onClicked: row.hub.declineInvitation(row.item.shareId)
        }
    }
}
