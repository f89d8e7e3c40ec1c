import QtQuick
import Tamvelo

// A deck open in other software whose slideshow is not running: the software's badge, "ready
// to present" with the slide summary, the start button (Return), which puts the floating
// bubble up first, and, except for Keynote, a hint about the bubble.
PresentationPanelFrame {
    id: root
    property QtObject presentationService: Presentation
    property QtObject floatingControl: FloatingControl
    // Off while another view holds the window's keys (its owner says which).
    property bool keysEnabled: true
    readonly property alias panelState: panelState
    readonly property color accentColor: (panelState.software, panelState.accentColor(Theme.dark))
    accent: accentColor

    MacMainViewPresentingState {
        id: panelState
        presentationService: root.presentationService
        floatingControl: root.floatingControl
    }
    Shortcut { enabled: root.visible && root.keysEnabled; sequences: ["Return", "Enter"]; onActivated: panelState.startSlideshow() }

    // The badge: a soft glow, a frosted ring and the icon.
    Item {
        objectName: "softwareBadge"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 112; height: 112
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.15) }
                GradientStop { position: 1; color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0) }
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 80; height: 80
            radius: 40
            color: Theme.dark ? Qt.rgba(0.2, 0.2, 0.21, 0.6) : Qt.rgba(1, 1, 1, 0.6)
            border.width: 0.5
            border.color: Qt.rgba(root.accentColor.r, root.accentColor.g, root.accentColor.b, 0.2)
        }
        SoftwareIcon {
            anchors.centerIn: parent
            asset: panelState.iconAsset
            symbol: panelState.iconSymbol
            accent: root.accentColor
            size: 40
            symbolSize: 28
        }
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        LocalizedText {
            anchors.horizontalCenter: parent.horizontalCenter
            key: "common.readyToPresent"
            font.pixelSize: 22
            font.bold: true
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Text {
            objectName: "slideSummary"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            text: Localization.currentLocale, panelState.slideSummary
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.dark ? "#9ca3af" : "#6b7280"
        }
    }
    PresentationPanelButton {
        objectName: "startSlideshowButton"
        anchors.horizontalCenter: parent.horizontalCenter
        icon: "play.fill"
        title: Localization.currentLocale, Localization.text("main.startSlideshow")
        color: root.accentColor
        symbolSize: 13
        shadowOpacity: 0.35
        onClicked: panelState.startSlideshow()
    }
    Text {
        objectName: "floatingBubbleHint"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: panelState.showsBubbleHint
        width: Math.min(implicitWidth, 360)
        anchors.horizontalCenter: parent.horizontalCenter
        text: Localization.currentLocale, Localization.text("main.floatingBubbleHint")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Theme.fonts.caption2Medium
        color: Theme.dark ? "#4b5563" : "#d1d5db"
    }
}
