import QtQuick
import Tamvelo

// Wiring of the main window: closing the pairing sheet stops Bluetooth advertising, the
// Keynote and PowerPoint sections select their application, and entering or leaving the
// presenting mode starts or ends the live audience session (MainWiring does the work).
// Lies over the whole window and takes no input of its own.
Item {
    id: modifier
    readonly property bool pairingSheetShown: MainView.showPairingSheet
    readonly property string section: MainView.selectedSection
    readonly property string mode: MainView.appModeName

    onPairingSheetShownChanged: MainWiring.pairingSheetChanged(pairingSheetShown)
    onSectionChanged: MainWiring.sectionChanged(section)
    onModeChanged: MainWiring.appModeChanged(mode)
    Component.onCompleted: MainWiring.stateChangesAppeared(mode)
}
