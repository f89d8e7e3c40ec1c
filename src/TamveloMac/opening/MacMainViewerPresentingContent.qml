import QtQuick
import QtQuick.Layouts
import Tamvelo

// Presenting with the built-in viewer: the slide navigator, and the live-session bar below it
// while the presenter's live session is open.
ColumnLayout {
    id: content
    objectName: "viewerPresentingContent"
    spacing: 0
    // Off while another view holds the window's keys.
    property bool keysEnabled: true
    MacNavigatorView {
        keysEnabled: content.keysEnabled
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
    LiveSessionBarSlot {
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.bottomMargin: 12
    }
}
