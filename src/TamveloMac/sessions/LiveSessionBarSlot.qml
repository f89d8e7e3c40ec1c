import QtQuick
import QtQuick.Layouts
import Tamvelo

// Where the presenting views show the live-session bar: only while the presenter's own live
// session is open. Its buttons open the window's session-code popover (a second press closes
// it), the hand-raise queue and the remote-control pairing sheet.
Loader {
    id: slot
    readonly property var barModel: MainWiring.sessionBar
    active: barModel !== null && barModel.hasSession
    visible: active
    Layout.preferredHeight: active && item ? item.implicitHeight : 0
    sourceComponent: SessionControlBar {
        model: slot.barModel
        offersRemoteControl: MainWiring.hasRemoteControl
        onShowCode: MainView.toggleSessionCode()
        onShowQueue: MainView.showHandRaiseQueuePanel()
        onShowRemoteControl: MainView.showRemoteControl()
    }
}
