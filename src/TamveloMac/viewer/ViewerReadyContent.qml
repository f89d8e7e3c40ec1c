import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The main window's ready state for a deck in the built-in viewer: the header, then the
// preview card and the controls card in a scroll view, all over one ready state.
Item {
    id: root
    property QtObject presentationService: Presentation
    property QtObject viewerService: Viewer
    // Has `returnToLibrary()`: the application's opening routes unless a host passes others.
    property QtObject opening: Opening
    readonly property alias readyState: sharedReadyState

    MacMainViewReadyState {
        id: sharedReadyState
        presentationService: root.presentationService
        viewer: root.viewerService
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ViewerReadyHeader {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            readyState: sharedReadyState
            opening: root.opening
        }

        ScrollView {
            id: scroll
            objectName: "readyScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: scroll.availableWidth
                spacing: 12
                SurfaceCard {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 12
                    Layout.preferredHeight: preview.implicitHeight + 2 * padding
                    padding: 12
                    ViewerReadyPreview {
                        id: preview
                        width: parent.width
                        readyState: sharedReadyState
                        presentationService: root.presentationService
                        viewerService: root.viewerService
                    }
                }
                SurfaceCard {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.bottomMargin: 20
                    Layout.preferredHeight: controls.implicitHeight + 2 * padding
                    padding: 16
                    ViewerReadyControls {
                        id: controls
                        width: parent.width
                        readyState: sharedReadyState
                    }
                }
            }
        }
    }
}
