import QtQuick
import Tamvelo

// A slideshow running in other software: the red "presenting" pill, the software's small badge
// and the slide counter, a hint that the floating bubble controls it, and the end button
// (Escape), which takes the bubble down first.
PresentationPanelFrame {
    id: root
    property QtObject presentationService: Presentation
    property QtObject floatingControl: FloatingControl
    // Off while another view holds the window's keys (its owner says which).
    property bool keysEnabled: true
    readonly property alias panelState: panelState
    readonly property color accentColor: (panelState.software, panelState.accentColor(Theme.dark))
    accent: "#ef4444"

    MacMainViewPresentingState {
        id: panelState
        presentationService: root.presentationService
        floatingControl: root.floatingControl
    }
    Shortcut { enabled: root.visible && root.keysEnabled; sequence: "Escape"; onActivated: panelState.endSlideshow() }

    LiveStatusPill { anchors.horizontalCenter: parent.horizontalCenter; key: "main.presentingStatus" }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56; height: 56
            radius: 28
            color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.1)
            SoftwareIcon {
                anchors.centerIn: parent
                asset: panelState.iconAsset
                symbol: panelState.iconSymbol
                accent: root.accentColor
                size: 28
                symbolSize: 20
            }
        }
        SlideCounter {
            objectName: "slideshowCounter"
            anchors.horizontalCenter: parent.horizontalCenter
            current: panelState.currentSlide
            total: panelState.totalSlides
            size: 1
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: "hand.point.right.fill"; size: 11; color: hint.color }
        LocalizedText {
            id: hint
            key: "main.floatingBubbleControl"
            font: Theme.fonts.caption2Medium
            color: Theme.dark ? "#4b5563" : "#d1d5db"
        }
    }
    PresentationPanelButton {
        objectName: "endSlideshowButton"
        anchors.horizontalCenter: parent.horizontalCenter
        icon: "stop.fill"
        title: Localization.currentLocale, Localization.text("main.endSlideshow")
        color: "#ef4444"
        onClicked: panelState.endSlideshow()
    }
}
