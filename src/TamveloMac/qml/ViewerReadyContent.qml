import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The main window's ready state for a deck in the built-in viewer: the header, then the
// preview card and the controls card in a scroll view. Bare keys: Escape back to the library,
// Home and End to the first and last slides, the arrows step.
Item {
    id: root
    property QtObject presentationService: Presentation
    property QtObject viewerService: Viewer
    // Has `returnToLibrary()`: the application's opening routes unless a host passes others.
    property QtObject opening: Opening
    readonly property alias readyState: readyState

    MacMainViewReadyState {
        id: readyState
        presentationService: root.presentationService
        viewer: root.viewerService
    }

    Shortcut { enabled: root.visible; sequence: "Escape"; onActivated: root.opening.returnToLibrary() }
    Shortcut { enabled: root.visible; sequence: "Home"; onActivated: readyState.goToFirstSlide() }
    Shortcut { enabled: root.visible; sequence: "Left"; onActivated: readyState.previousSlide() }
    Shortcut { enabled: root.visible; sequence: "Right"; onActivated: readyState.nextSlide() }
    Shortcut { enabled: root.visible; sequence: "End"; onActivated: readyState.goToLastSlide() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ViewerReadyHeader {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            readyState: readyState
            onBackRequested: root.opening.returnToLibrary()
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
                        readyState: readyState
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
                        readyState: readyState
                    }
                }
            }
        }
    }
}
