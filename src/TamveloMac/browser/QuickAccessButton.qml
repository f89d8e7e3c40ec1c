import QtQuick
import QtQuick.Controls
import Tamvelo

// A small grid button that opens the quick-access panel below itself; a choice goes to the
// owner, then the panel closes.
Item {
    id: button
    objectName: "quickAccessButton"
    property var platforms: []
    readonly property bool isHovered: mouse.containsMouse
    property alias showPopover: popover.visible
    signal selectPlatform(string url)

    implicitWidth: 30
    implicitHeight: 30

    Accessible.role: Accessible.Button
    Accessible.name: Localization.currentLocale, Localization.text("browser.quickAccess")
    Accessible.onPressAction: button.showPopover = !button.showPopover
    TamveloToolTip { visible: button.isHovered; text: button.Accessible.name }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: button.isHovered ? (Theme.dark ? "#1f1f1f" : "#f9fafb") : "transparent"
        Behavior on color { ColorAnimation { duration: Theme.animations.springQuick } }
    }
    SymbolImage {
        anchors.centerIn: parent
        name: "square.grid.2x2"
        size: 13
        color: button.isHovered ? Theme.colors.textPrimary : Theme.colors.textSecondary
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.showPopover = !button.showPopover
    }
    Popup {
        id: popover
        objectName: "quickAccessPopover"
        y: button.height + 4
        x: Math.min(0, button.width - width)
        padding: 0
        contentWidth: 340
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 10
            color: Theme.colors.surfaceElevated
            border.width: 0.5
            border.color: Theme.colors.border
        }
        contentItem: BrowserQuickAccessPopover {
            platforms: button.platforms
            columns: 4
            onSelectURL: function (url) {
                button.selectPlatform(url)
                popover.close()
            }
        }
    }
}
