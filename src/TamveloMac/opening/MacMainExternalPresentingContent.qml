import QtQuick
import QtQuick.Layouts
import Tamvelo

// Presenting from another program (Keynote, PowerPoint, the browser): its presenting panel, and
// the live-session bar below it while the presenter's live session is open.
ColumnLayout {
    id: content
    objectName: "externalPresentingContent"
    // Off while another view holds the window's keys.
    property bool keysEnabled: true
    ExternalPresentingPanel {
        keysEnabled: content.keysEnabled
        Layout.fillWidth: true
        Layout.leftMargin: 20; Layout.rightMargin: 20
    }
    LiveSessionBarSlot {
        Layout.fillWidth: true
        Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 12
    }
    Item { Layout.fillHeight: true }
}
