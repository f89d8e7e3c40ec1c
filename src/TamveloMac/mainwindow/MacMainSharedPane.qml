import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The shared-with-me section: its header with a refresh and the section's toolbar, and the
// people the user knows with their shared presentations and contact requests.
ColumnLayout {
    id: pane
    objectName: "sharedPane"
    // The window's sharing service; views made without one show an empty list.
    readonly property var sharing: typeof Sharing !== "undefined" ? Sharing : null
    spacing: 0
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
        Item { Layout.fillWidth: true }
        IconButton {
            objectName: "sharingRefreshButton"
            visible: pane.sharing !== null
            enabled: pane.sharing !== null && !pane.sharing.isLoading
            icon: "arrow.clockwise"
            Accessible.name: Localization.currentLocale, Localization.text("library.sidebar.refresh")
            ToolTip.visible: isHovered
            ToolTip.text: Accessible.name
            onClicked: pane.sharing.reload()
        }
        SectionToolbarActions {}
    }
    MacContactsPanel {
        Layout.fillWidth: true
        Layout.fillHeight: true
        sharing: pane.sharing
    }
}
