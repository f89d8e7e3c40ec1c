import QtQuick
import Tamvelo

// Wiring of the main window: The window's sheets and overlays: phone pairing, joining a
// session, the session code, the hand-raise queue, remote-control pairing, and a presentation's
// rehearsal and session history, each open while
// the window's flag holds and made afresh each time it opens. The four over the live audience
// session and remote control need their model (made with the backend): without it they stay
// closed (the window's view refuses the flag and logs why), and the content of one whose model
// goes is dropped at once while it closes.
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
    readonly property var sheets: MainWiring.sheets

    MacMainSheet {
        objectName: "pairingPopup"
        shown: MainView.showPairingSheet
        onDismissed: MainView.showPairingSheet = false
        content: pairingView
    }
    MacMainSheet {
        objectName: "joinSessionPopup"
        shown: MainView.showJoinSessionSheet && modifier.sheets.joinSession !== null
        onDismissed: MainView.showJoinSessionSheet = false
        content: modifier.sheets.joinSession ? joinSheet : null
    }
    // The session code is a popover over the bottom of the window's content.
    MacMainSheet {
        objectName: "sessionCodePopup"
        shown: MainView.showSessionCodeOverlay && modifier.sheets.sessionCodeOverlay !== null
        modal: false
        y: parent ? parent.height - height - 24 : 0
        onDismissed: MainView.showSessionCodeOverlay = false
        content: modifier.sheets.sessionCodeOverlay ? codeOverlay : null
    }
    MacMainSheet {
        objectName: "handRaiseQueuePopup"
        shown: MainView.showHandRaiseQueue && modifier.sheets.handRaiseQueue !== null && modifier.sheets.handRaiseQueue.hasSession
        onDismissed: MainView.showHandRaiseQueue = false
        content: modifier.sheets.handRaiseQueue ? queuePanel : null
    }
    MacMainSheet {
        objectName: "remoteControlPopup"
        shown: MainView.showRemoteControlPairing && modifier.sheets.remoteControlPairing !== null
        onDismissed: MainView.showRemoteControlPairing = false
        content: modifier.sheets.remoteControlPairing ? remotePairing : null
    }

    // A presentation's rehearsal (its own keys: Escape stops a running rehearsal, so it never
    // closes the sheet by itself) and its session history.
    MacMainSheet {
        objectName: "rehearsalPopup"
        shown: Object.keys(MainView.rehearsalSheet).length > 0
        closesOnEscape: false
        closesOnPressOutside: false
        onDismissed: MainView.closeRehearsal()
        content: rehearsalView
    }
    MacMainSheet {
        objectName: "sessionHistoryPopup"
        shown: Object.keys(MainView.sessionHistorySheet).length > 0
        onDismissed: MainView.closeSessionHistory()
        content: sessionHistoryView
    }

    Component {
        id: rehearsalView
        MacRehearsalView {
            presentationId: MainView.rehearsalSheet.presentationId || ""
            presentationName: MainView.rehearsalSheet.name || ""
            totalSlides: MainView.rehearsalSheet.slideCount || 0
            keysEnabled: WindowKeys.holder === "rehearsalSheet"
            onDone: MainView.closeRehearsal()
        }
    }
    Component {
        id: sessionHistoryView
        MacSessionHistoryView {
            presentationId: MainView.sessionHistorySheet.presentationId || ""
            presentationName: MainView.sessionHistorySheet.name || ""
            slideCount: MainView.sessionHistorySheet.slideCount || 0
            onDone: MainView.closeSessionHistory()
        }
    }
    Component {
        id: pairingView
        PairingView {
            model: modifier.sheets.pairing
            onDone: MainView.showPairingSheet = false
        }
    }
    Component {
        id: joinSheet
        MacJoinSessionSheet {
            model: modifier.sheets.joinSession
            initialCode: MainView.deepLinkSessionCode
            onDone: MainView.showJoinSessionSheet = false
        }
    }
    Component {
        id: codeOverlay
        SessionCodeOverlay { model: modifier.sheets.sessionCodeOverlay }
    }
    Component {
        id: queuePanel
        HandRaiseQueuePanel { model: modifier.sheets.handRaiseQueue }
    }
    Component {
        id: remotePairing
        RemoteControlPairingView {
            model: modifier.sheets.remoteControlPairing
            onDone: MainView.showRemoteControlPairing = false
        }
    }
}
