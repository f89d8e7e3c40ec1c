import QtQuick
import QtQuick.Layouts
import Tamvelo

// One contact request received: who asks, with Accept and Decline; busy until its answer returns.
RowLayout {
    id: row
    required property var request
    required property SharingHubModel hub
    readonly property bool isProcessing: hub.processing.indexOf(request.requestId) >= 0
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    spacing: 10
    opacity: isProcessing ? 0.6 : 1
    Accessible.role: Accessible.ListItem
    Accessible.name: request.name
    MacShareAvatar { size: 32; urlString: row.request.avatarUrl; name: row.request.name }
    Text {
        Layout.fillWidth: true
        text: row.request.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        font.weight: Font.Medium
        color: Theme.colors.textPrimary
    }
    MacShareTextButton {
        enabled: !row.isProcessing
        filled: true
        title: row.tr("settings.sharing.accept")
        onClicked: row.hub.acceptContactRequest(row.request.requestId)
    }
    MacShareTextButton {
        enabled: !row.isProcessing
        tint: Theme.colors.textSecondary
        title: row.tr("settings.sharing.decline")
        onClicked: row.hub.declineContactRequest(row.request.requestId)
    }
}
