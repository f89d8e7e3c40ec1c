import QtQuick
import QtQuick.Layouts
import Tamvelo

// The rehearsal sheet of one presentation: the setup screen, the running screen while a
// rehearsal is active (also paused), and the summary once it has been stopped. It owns its
// rehearsal for its life; closing it while a rehearsal runs stops it, which ends it in the
// backend too.
Item {
    id: root
    objectName: "rehearsalView"
    property string presentationId
    property string presentationName
    property int totalSlides: 0
    // Whether the sheet's key handlers may act (the window says who holds the keys).
    property bool keysEnabled: true
    signal done()

    readonly property MacRehearsalState state: rehearsal
    readonly property RehearsalPalette palette: RehearsalPalette {}
    readonly property string screen: rehearsal.isActive ? "running" : (rehearsal.isComplete ? "summary" : "setup")

    implicitWidth: 520
    implicitHeight: 560

    MacRehearsalState { id: rehearsal }

    Component.onDestruction: if (rehearsal.isActive) rehearsal.stop()

    function startRehearsal() {
        rehearsal.presentationId = root.presentationId
        rehearsal.totalSlides = root.totalSlides
        rehearsal.start()
        keyTarget.forceActiveFocus()
    }

    // The running screen's keys: arrows change slides, Space pauses and resumes, Escape stops.
    Item {
        id: keyTarget
        focus: true
        Keys.enabled: root.keysEnabled
        Keys.onPressed: function (event) {
            if (event.modifiers !== Qt.NoModifier) return
            // Outside a run, Escape closes the sheet.
            if (root.screen !== "running") {
                if (event.key === Qt.Key_Escape) { root.done(); event.accepted = true }
                return
            }
            switch (event.key) {
            case Qt.Key_Left: rehearsal.previousSlide(); break
            case Qt.Key_Right: rehearsal.nextSlide(); break
            case Qt.Key_Space: if (rehearsal.isPaused) rehearsal.resume(); else rehearsal.pause(); break
            case Qt.Key_Escape: rehearsal.stop(); break
            default: return
            }
            event.accepted = true
        }
    }
    Component.onCompleted: keyTarget.forceActiveFocus()

    RehearsalSetupScreen {
        anchors.fill: parent
        visible: root.screen === "setup"
        state: rehearsal
        palette: root.palette
        presentationName: root.presentationName
        onCancel: root.done()
        onStart: root.startRehearsal()
    }
    RehearsalRunningScreen {
        anchors.fill: parent
        visible: root.screen === "running"
        state: rehearsal
        palette: root.palette
    }
    RehearsalSummaryScreen {
        anchors.fill: parent
        visible: root.screen === "summary"
        state: rehearsal
        palette: root.palette
        onDone: root.done()
    }
}
