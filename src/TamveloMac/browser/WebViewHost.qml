import QtQuick

// Shows the page of one tab: the tab's own view is moved in here, so switching tabs never
// rebuilds a page.
Item {
    id: host
    property var service: null
    property var shown: null

    function show() {
        if (shown && shown !== (service ? service.webView : null)) shown.parent = null
        shown = service ? service.webView : null
        if (shown) {
            shown.parent = host
            shown.anchors.fill = host
        }
    }
    onServiceChanged: show()
    Component.onCompleted: show()
}
