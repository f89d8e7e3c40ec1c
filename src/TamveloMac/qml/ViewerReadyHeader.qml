import QtQuick
import QtQuick.Layouts
import Tamvelo

// The ready state's top row: the way back to the presentation library (Escape) and a small
// slide counter.
RowLayout {
    id: root
    required property MacMainViewReadyState readyState
    signal backRequested()
    spacing: 12

    Text {
        id: back
        objectName: "readyBackButton"
        text: Localization.currentLocale, Localization.text("nav.presentations")
        textFormat: Text.PlainText
        font: Theme.fonts.caption2Medium
        color: Theme.brandAdaptive
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: root.backRequested()
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.backRequested()
        }
    }
    Item { Layout.fillWidth: true }
    SlideCounter {
        objectName: "readyCounter"
        current: root.readyState.currentSlide
        total: root.readyState.totalSlides
        size: 0
    }
}
