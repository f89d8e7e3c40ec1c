import QtQuick
import QtQuick.Layouts
import Tamvelo

// The ready state's top row: the way back to the presentation library (Escape) and a small
// slide counter. Reads the application's control service unless a host passes its ready state.
RowLayout {
    id: root
    property MacMainViewReadyState readyState: MacMainViewReadyState {
        presentationService: Presentation
        viewer: Viewer
    }
    // Has `returnToLibrary()`: the application's opening routes unless a host passes others.
    property QtObject opening: Opening
    spacing: 12
    // Off while another view holds the window's keys (its owner says which).
    property bool keysEnabled: true

    Shortcut { enabled: root.visible && root.keysEnabled; sequence: "Escape"; onActivated: root.opening.returnToLibrary() }

    Text {
        id: back
        objectName: "readyBackButton"
        text: Localization.currentLocale, Localization.text("nav.presentations")
        textFormat: Text.PlainText
        font: Theme.fonts.caption2Medium
        color: Theme.brandAdaptive
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: root.opening.returnToLibrary()
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.opening.returnToLibrary()
        }
    }
    Item { Layout.fillWidth: true }
    // The deck's rehearsal and its past sessions, each in a sheet of the main window.
    // A Qt 6.4 layout lays out a removed child until its next polish: repeated items stand in a
    // positioner, never straight in a layout.
    Row {
        spacing: 12
        Repeater {
            model: [{ name: "readyRehearseButton", symbol: "timer", key: "rehearsal.title", sheet: "rehearsal" },
                    { name: "readyAnalyticsButton", symbol: "chart.bar", key: "analytics.title", sheet: "history" }]
            RowLayout {
                required property var modelData
                objectName: modelData.name
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                spacing: 4
                Accessible.role: Accessible.Button
                Accessible.name: label.text
                Accessible.onPressAction: open()
                function open() {
                    if (modelData.sheet === "rehearsal") MainView.rehearseOpenDeck()
                    else MainView.showOpenDeckHistory()
                }
                SymbolImage { name: parent.modelData.symbol; size: 12; color: Theme.brandAdaptive }
                Text {
                    id: label
                    text: Localization.currentLocale, Localization.text(parent.modelData.key)
                    textFormat: Text.PlainText
                    font: Theme.fonts.caption2Medium
                    color: Theme.brandAdaptive
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: parent.parent.open() }
                }
            }
        }
    }
    SlideCounter {
        objectName: "readyCounter"
        current: root.readyState.currentSlide
        total: root.readyState.totalSlides
        size: 0
    }
}
