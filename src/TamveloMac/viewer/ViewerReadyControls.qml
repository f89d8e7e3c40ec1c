import QtQuick
import QtQuick.Layouts
import Tamvelo

// The ready state's navigation row (first, previous, start, next, last) and, when the current
// slide has any, its speaker notes cut to three lines. Bare keys: Home and End to the first and
// last slides, the arrows step. Reads the application's control service unless a host passes
// its ready state.
ColumnLayout {
    id: root
    property MacMainViewReadyState readyState: MacMainViewReadyState {
        presentationService: Presentation
        viewer: Viewer
    }
    readonly property color notesBackground: Theme.dark ? "#1f1f1f" : "#f9fafb"
    spacing: 16
    // Off while another view holds the window's keys (its owner says which).
    property bool keysEnabled: true

    Shortcut { enabled: root.visible && root.keysEnabled; sequence: "Home"; onActivated: root.readyState.goToFirstSlide() }
    Shortcut { enabled: root.visible && root.keysEnabled; sequence: "Left"; onActivated: root.readyState.previousSlide() }
    Shortcut { enabled: root.visible && root.keysEnabled; sequence: "Right"; onActivated: root.readyState.nextSlide() }
    Shortcut { enabled: root.visible && root.keysEnabled; sequence: "End"; onActivated: root.readyState.goToLastSlide() }

    RowLayout {
        objectName: "readyNavigationRow"
        // Like media controls, slide navigation keeps its left-to-right order in any language.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        Layout.fillWidth: true
        spacing: 16
        IconButton {
            objectName: "readyFirstButton"
            icon: "backward.end.fill"; size: 32; activeColor: Theme.brandPrimary
            Accessible.name: Localization.currentLocale, Localization.text("accessibility.slide.first.label")
            onClicked: root.readyState.goToFirstSlide()
        }
        IconButton {
            objectName: "readyPreviousButton"
            icon: "chevron.backward"; size: 40; activeColor: Theme.brandPrimary
            Accessible.name: Localization.currentLocale, Localization.text("accessibility.slide.previous.label")
            onClicked: root.readyState.previousSlide()
        }
        Item { Layout.fillWidth: true }
        TamveloButton {
            objectName: "readyStartButton"
            variant: 0
            size: 2
            icon: "play.fill"
            title: Localization.currentLocale, Localization.text("app.name")
            // The title is the application's name: read out what the button does instead.
            Accessible.name: Localization.currentLocale, Localization.text("main.startSlideshow")
            onClicked: root.readyState.startPresentation()
        }
        Item { Layout.fillWidth: true }
        IconButton {
            objectName: "readyNextButton"
            icon: "chevron.forward"; size: 40; activeColor: Theme.brandPrimary
            Accessible.name: Localization.currentLocale, Localization.text("accessibility.slide.next.label")
            onClicked: root.readyState.nextSlide()
        }
        IconButton {
            objectName: "readyLastButton"
            icon: "forward.end.fill"; size: 32; activeColor: Theme.brandPrimary
            Accessible.name: Localization.currentLocale, Localization.text("accessibility.slide.last.label")
            onClicked: root.readyState.goToLastSlide()
        }
    }

    Rectangle {
        objectName: "readyNotesBox"
        visible: root.readyState.showsNotes
        Layout.fillWidth: true
        implicitHeight: notesColumn.implicitHeight + 24
        radius: 8
        color: root.notesBackground
        ColumnLayout {
            id: notesColumn
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            RowLayout {
                spacing: 6
                SymbolImage { name: "note.text"; size: 11; color: Theme.brandAdaptive }
                LocalizedText {
                    key: "presenter.notes.title.short"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.5
                    color: Theme.dark ? "#6b7280" : "#9ca3af"
                }
            }
            Text {
                objectName: "readyNotesText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: root.readyState.notes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 12
                color: Theme.dark ? "#9ca3af" : "#6b7280"
            }
        }
    }
}
