import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The page of one accepted share, in a sheet over the sharing hub; it closes from its Done
// button or Escape, and once the user left the share.
Popup {
    id: sheet
    required property SharingHubModel hub
    property var share: null  // as the hub model gives it; null while closed
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true  // Escape reaches the popup only while it has the focus
    visible: share !== null
    width: Math.max(500, Math.min(560, parent ? parent.width - 40 : 560))
    height: Math.max(400, Math.min(620, parent ? parent.height - 40 : 620))
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: share = null
    background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated }
    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            Item { Layout.fillWidth: true }
            IconButton {
                icon: "xmark.circle.fill"
                Accessible.name: sheet.tr("common.button.done")
                onClicked: sheet.close()
            }
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: sheet.share !== null
            sourceComponent: MacSharedWithMeDetailView {
                item: sheet.share
                hub: sheet.hub
                onLeftShare: sheet.close()
            }
        }
    }
}
