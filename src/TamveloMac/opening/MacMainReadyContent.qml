import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The ready mode's content: a presentation is loaded but not being presented. With the built-in
// viewer: its header, then the preview and the controls in two cards, centred; otherwise the
// panel of the other program's presentation, playing or not.
ColumnLayout {
    id: ready
    objectName: "readyContent"
    spacing: 0
    // Off while another view holds the window's keys.
    property bool keysEnabled: true

    RowLayout {
        id: header
        visible: MainView.isBuiltInViewerActive
        Layout.fillWidth: true
        Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 12
        spacing: 12
        ViewerReadyHeader { Layout.fillWidth: true; keysEnabled: ready.keysEnabled }
    }
    Item { Layout.fillHeight: true }

    ScrollView {
        visible: MainView.isBuiltInViewerActive
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, ready.height)
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 16
            // Each card takes the width offered: the preview's 16:9 frame is fitted into it.
            SurfaceCard {
                Layout.fillWidth: true
                Layout.margins: 20
                Layout.bottomMargin: 0
                padding: 12
                ColumnLayout {
                    width: parent.width
                    spacing: 12
                    // The preview takes the height the header, the margins and the controls leave.
                    ViewerReadyPreview {
                        id: preview
                        Layout.fillWidth: true
                        frameHeightLimit: ready.height - header.implicitHeight - header.Layout.topMargin - 20 - 2 * 12
                                          - preview.heightBesideFrame - 16 - controlsCard.implicitHeight - 20
                    }
                }
            }
            SurfaceCard {
                id: controlsCard
                Layout.fillWidth: true
                Layout.margins: 20
                Layout.topMargin: 0
                padding: 16
                ColumnLayout { width: parent.width; spacing: 16; ViewerReadyControls { Layout.fillWidth: true; keysEnabled: ready.keysEnabled } }
            }
        }
    }
    ExternalSlideshowPanel {
        keysEnabled: ready.keysEnabled
        visible: !MainView.isBuiltInViewerActive && Presentation.isSlideshowActive
        Layout.fillWidth: true
        Layout.leftMargin: 20; Layout.rightMargin: 20
    }
    ExternalReadyPanel {
        keysEnabled: ready.keysEnabled
        visible: !MainView.isBuiltInViewerActive && !Presentation.isSlideshowActive
        Layout.fillWidth: true
        Layout.leftMargin: 20; Layout.rightMargin: 20
    }

    Item { Layout.fillHeight: true }
}
