import QtQuick
import Tamvelo

// Presenting while the built-in viewer is in presentation mode but the control service drives
// other software: the red "live" pill with the elapsed time, the logo, the slide counter and
// rail, the keyboard hint and the end button (Escape), which leaves the floating bubble alone.
PresentationPanelFrame {
    id: root
    property QtObject presentationService: Presentation
    readonly property alias panelState: panelState
    // Off while another view holds the window's keys (its owner says which).
    property bool keysEnabled: true
    accent: "#ef4444"

    MacMainViewPresentingState {
        id: panelState
        presentationService: root.presentationService
    }
    Shortcut { enabled: root.visible && root.keysEnabled; sequence: "Escape"; onActivated: panelState.endPresentation() }

    Row {
        width: Math.max(implicitWidth, 320)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        LiveStatusPill { id: pill; anchors.verticalCenter: parent.verticalCenter; key: "main.liveStatus" }
        Item { width: parent.width - pill.width - timer.width - 2 * parent.spacing; height: 1 }
        TimerDisplay {
            id: timer
            objectName: "presentingTimer"
            anchors.verticalCenter: parent.verticalCenter
            elapsed: panelState.elapsedTime
            isLive: true
            size: 1
        }
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56; height: 56
            radius: 28
            color: Qt.rgba(0.145, 0.388, 0.922, 0.1)
            Image {
                anchors.centerIn: parent
                width: 28; height: 28
                sourceSize: Qt.size(56, 56)
                source: Theme.dark ? "qrc:/assets/Logo.svg" : "qrc:/assets/LogoDark.svg"
                fillMode: Image.PreserveAspectFit
            }
        }
        SlideCounter {
            objectName: "presentingCounter"
            anchors.horizontalCenter: parent.horizontalCenter
            current: panelState.currentSlide
            total: panelState.totalSlides
            size: 1
        }
        ProgressRail {
            objectName: "presentingRail"
            LayoutMirroring.enabled: false  // the deck's order, left to right in any language
            LayoutMirroring.childrenInherit: true
            visible: panelState.totalSlides >= 1
            width: 256
            anchors.horizontalCenter: parent.horizontalCenter
            current: panelState.currentSlide
            total: panelState.totalSlides
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: "keyboard"; size: 11; color: hint.color }
        LocalizedText {
            id: hint
            key: "main.navigationHint"
            font: Theme.fonts.caption2Medium
            color: Theme.dark ? "#4b5563" : "#d1d5db"
        }
    }
    PresentationPanelButton {
        objectName: "endPresentationButton"
        anchors.horizontalCenter: parent.horizontalCenter
        icon: "stop.fill"
        title: Localization.currentLocale, Localization.text("main.endPresentation")
        color: "#ef4444"
        onClicked: panelState.endPresentation()
    }
}
