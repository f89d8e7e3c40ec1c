import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The tabs in order, the active one marked; a close button while more than one is open, and
// a new-tab button that is refused (disabled) at the limit of ten. A tab dragged along the
// strip moves where it is dropped; its context menu duplicates or closes it.
Rectangle {
    id: bar
    objectName: "browserTabBar"
    property var tabManager: null
    // The screen's model: where drops and duplicates go.
    property var screenModel: null
    implicitHeight: 36
    color: Theme.colors.surfaceMuted

    // The centre of every drawn tab, in strip order.
    function tabCentres() {
        var centres = []
        for (var i = 0; i < tabs.count; ++i) {
            var item = tabs.itemAt(i)
            if (item) centres.push(item.mapToItem(bar, item.width / 2, 0).x)
        }
        return centres
    }

    RowLayout {
        id: strip
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        // Tabs come and go: they stand in a Row, never straight in the layout, which under
        // Qt 6.4 lays out a removed child until its next polish. Each is 200 wide, narrower
        // when the strip has no room for them all.
        Row {
            id: tabRow
            visible: tabs.count > 0
            Layout.fillHeight: true
            spacing: 4
            readonly property real tabWidth: tabs.count === 0 ? 0
                : Math.max(0, Math.min(200, (strip.width - newTabButton.width - strip.spacing
                                             - (tabs.count - 1) * spacing) / tabs.count))
            Repeater {
                id: tabs
                model: bar.tabManager ? bar.tabManager.tabBarItems : []
                delegate: Rectangle {
                    id: tab
                    required property var modelData
                    property real dragOffset: 0
                    property bool dragging: false
                    width: tabRow.tabWidth
                    y: 4
                    height: bar.height - 4
                    radius: 6
                    z: dragging ? 1 : 0
                    opacity: dragging ? 0.85 : 1
                    transform: Translate { x: tab.dragOffset }
                    color: modelData.isActive ? Theme.colors.surface : (hover.containsMouse ? Theme.colors.hoverFill : "transparent")
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.title
                    Accessible.selected: modelData.isActive
                    Accessible.onPressAction: bar.tabManager.selectTabId(tab.modelData.id)

                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        hoverEnabled: true
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        property real pressX: 0
                        property bool justDragged: false
                        onPressed: function (mouse) {
                            pressX = mouse.x
                            justDragged = false
                        }
                        onPositionChanged: function (mouse) {
                            if (!pressed || !(pressedButtons & Qt.LeftButton)) return
                            const moved = mouse.x - pressX
                            if (!tab.dragging && Math.abs(moved) < 6) return
                            tab.dragging = true
                            tab.dragOffset = moved
                        }
                        onReleased: function (mouse) {
                            if (!tab.dragging) return
                            const dropX = tab.mapToItem(bar, tab.width / 2 + tab.dragOffset, 0).x
                            const centres = bar.tabCentres()
                            tab.dragging = false
                            tab.dragOffset = 0
                            justDragged = true
                            // After this press has ended: the move redraws every tab, this one too.
                            if (bar.screenModel) Qt.callLater(bar.screenModel.dropTab, tab.modelData.id, centres, dropX)
                        }
                        onClicked: function (mouse) {
                            if (mouse.button === Qt.RightButton) tabMenu.popup()
                            else if (!justDragged) bar.tabManager.selectTabId(tab.modelData.id)
                        }
                    }
                    TamveloMenu {
                        id: tabMenu
                        TamveloMenuItem {
                            objectName: "duplicateTabItem"
                            Accessible.onPressAction: clicked()
                            text: Localization.currentLocale, Localization.text("library.action.duplicate")
                            enabled: bar.screenModel !== null && bar.tabManager !== null && bar.tabManager.tabCount < 10
                            onTriggered: bar.screenModel.duplicateTab(tab.modelData.id)
                        }
                        TamveloMenuItem {
                            Accessible.onPressAction: clicked()
                            text: Localization.currentLocale, Localization.text("browser.tab.close")
                            enabled: bar.tabManager !== null && bar.tabManager.canCloseTabs
                            onTriggered: bar.tabManager.closeTabId(tab.modelData.id)
                        }
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 4
                        spacing: 6
                        SymbolImage {
                            visible: tab.modelData.favicon.length === 0
                            name: tab.modelData.platformIcon
                            size: 14
                            color: Theme.colors.textSecondary
                        }
                        Image {
                            visible: tab.modelData.favicon.length > 0
                            source: tab.modelData.favicon
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 14
                            sourceSize.width: 28
                            sourceSize.height: 28
                            fillMode: Image.PreserveAspectFit
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: tab.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            font.weight: tab.modelData.isActive ? Font.DemiBold : Font.Normal
                            color: tab.modelData.isActive ? Theme.colors.textPrimary : Theme.colors.textSecondary
                        }
                        IconButton {
                            visible: bar.tabManager && bar.tabManager.canCloseTabs
                            icon: "xmark"
                            size: 18
                            Accessible.name: Localization.currentLocale, Localization.text("browser.tab.close")
                            onClicked: bar.tabManager.closeTabId(tab.modelData.id)
                        }
                    }
                }
            }
        }
        IconButton {
            id: newTabButton
            objectName: "newTabButton"
            icon: "plus"
            size: 24
            Accessible.name: Localization.currentLocale, Localization.text("browser.tab.new")
            enabled: bar.tabManager !== null && bar.tabManager.tabCount < 10
            opacity: enabled ? 1 : 0.35
            onClicked: bar.tabManager.openTab("")
        }
        Item { Layout.fillWidth: true }
    }
}
