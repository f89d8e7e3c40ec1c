import QtQuick
import QtQuick.Layouts
import Tamvelo

// The toolbar actions of every section pane: the connect menu (phone, smart glasses, live
// session). Its handlers are the window's: MainView.handleSessionTap(), handlePairTap() and
// showRemoteControl(); `isPresenting` is the window being in its presenting mode.
RowLayout {
    id: actions
    property bool isPresenting: MainView.appModeName === "presenting"
    spacing: 8
}
