import QtQuick

// Shows the page of one tab: the tab's own view is moved in here, so switching tabs never
// rebuilds a page, and moved out again when the host goes (the tab keeps it).
Item {
    id: host
    property var service: null
    property var shown: null

    function release() {
        shown.anchors.fill = undefined
        shown.parent = null
    }
    function show() {
        if (shown && shown !== (service ? service.webView : null)) release()
        shown = service ? service.webView : null
        if (shown) {
            shown.parent = host
            shown.anchors.fill = host
        }
    }
    onServiceChanged: show()
    Component.onCompleted: show()
    Component.onDestruction: if (shown) release()
}
