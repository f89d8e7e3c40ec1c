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

    readonly property MacRehearsalState rehearsalState: run
    readonly property RehearsalPalette look: RehearsalPalette {}
    readonly property string screen: run.isActive ? "running" : (run.isComplete ? "summary" : "setup")

    implicitWidth: 520
    implicitHeight: Math.max(560, setupScreen.implicitHeight)

    MacRehearsalState { id: run }

    Component.onDestruction: if (run.isActive) run.stop()

    function startRehearsal() {
        run.presentationId = root.presentationId
        run.totalSlides = root.totalSlides
        run.start()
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
            case Qt.Key_Left: run.previousSlide(); break
            case Qt.Key_Right: run.nextSlide(); break
            case Qt.Key_Space: if (run.isPaused) run.resume(); else run.pause(); break
            case Qt.Key_Escape: run.stop(); break
            default: return
            }
            event.accepted = true
        }
    }
    Component.onCompleted: keyTarget.forceActiveFocus()

    RehearsalSetupScreen {
        id: setupScreen
        anchors.fill: parent
        visible: root.screen === "setup"
        rehearsal: run
        look: root.look
        presentationName: root.presentationName
        onCancel: root.done()
        onStart: root.startRehearsal()
    }
    RehearsalRunningScreen {
        anchors.fill: parent
        visible: root.screen === "running"
        rehearsal: run
        look: root.look
    }
    RehearsalSummaryScreen {
        anchors.fill: parent
        visible: root.screen === "summary"
        rehearsal: run
        look: root.look
        onDone: root.done()
    }
}
