import QtQuick
import QtQuick.Layouts
import Tamvelo

// The toolbar actions of every section pane: the connect menu (phone, smart glasses, live
// session). Its handlers are the window's: MainView.handleSessionTap(), handlePairTap() and
// showRemoteControl(); whether the window presents reaches the menu through MainWiring.
RowLayout {
    id: actions
    spacing: 8
    ToolbarConnectMenu {
        menuModel: MainWiring.connectMenu
        // The smart-glasses entry needs remote control over the backend.
        offersRemoteControl: MainWiring.hasRemoteControl
        onSessionTapped: MainView.handleSessionTap()
        onPairTapped: MainView.handlePairTap()
        onRemoteControlTapped: MainView.showRemoteControl()
    }
}
