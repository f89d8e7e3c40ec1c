import QtQuick
import QtQuick.Layouts
import Tamvelo

// The tabs in order, the active one marked; a close button while more than one is open, and
// a new-tab button that is refused (disabled) at the limit of ten.
Rectangle {
    id: bar
    objectName: "browserTabBar"
    property var tabManager: null
    implicitHeight: 36
    color: Theme.colors.surfaceMuted

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        Repeater {
            model: bar.tabManager ? bar.tabManager.tabBarItems : []
            delegate: Rectangle {
                id: tab
                required property var modelData
                Layout.preferredWidth: 200
                Layout.maximumWidth: 220
                Layout.fillHeight: true
                Layout.topMargin: 4
                radius: 6
                color: modelData.isActive ? Theme.colors.surface : (hover.containsMouse ? Theme.colors.hoverFill : "transparent")
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.title
                Accessible.selected: modelData.isActive

                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: bar.tabManager.selectTabId(tab.modelData.id)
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
                        onClicked: bar.tabManager.closeTabId(tab.modelData.id)
                    }
                }
            }
        }
        IconButton {
            objectName: "newTabButton"
            icon: "plus"
            size: 24
            enabled: bar.tabManager !== null && bar.tabManager.tabCount < 10
            opacity: enabled ? 1 : 0.35
            onClicked: bar.tabManager.openTab("")
        }
        Item { Layout.fillWidth: true }
    }
}
