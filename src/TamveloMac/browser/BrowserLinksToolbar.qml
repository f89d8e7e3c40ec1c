import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The strip above the saved web links: how many are saved, a starred-only switch, the sort
// menu (never by slide count), grid or list, and a new folder. It keeps nothing: its switches
// write the owner's values and its buttons call the owner.
Item {
    id: bar
    objectName: "browserLinksToolbar"
    property int presentationCount: 0
    property bool starredOnly: false
    property string sort: "recent"
    property bool isGridView: true
    property string newFolderAccessibilityLabel
    signal starredOnlyEdited(bool value)
    signal sortEdited(string value)
    signal toggleViewMode()
    signal createFolder()

    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property var sortEntries: ["recent", "name", "created"]
    implicitHeight: row.implicitHeight + 12

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 12

        Item { Layout.fillWidth: true }
        Text {
            objectName: "linksCount"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: String(bar.presentationCount)
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: bar.muted
        }
        Item {
            id: star
            objectName: "starredOnlySwitch"
            implicitWidth: 22
            implicitHeight: 22
            readonly property string label: Localization.currentLocale,
                Localization.text(bar.starredOnly ? "library.action.removeStar" : "filter.starred")
            Accessible.role: Accessible.Button
            Accessible.name: label
            Accessible.selected: bar.starredOnly
            Accessible.onPressAction: bar.starredOnlyEdited(!bar.starredOnly)
            TamveloToolTip { visible: starMouse.containsMouse; text: star.label }
            SymbolImage {
                anchors.centerIn: parent
                name: bar.starredOnly ? "star.fill" : "star"
                size: 13
                color: bar.starredOnly ? "#facc15" : bar.muted
            }
            MouseArea {
                id: starMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.starredOnlyEdited(!bar.starredOnly)
            }
        }
        TamveloComboBox {
            id: sortMenu
            objectName: "sortMenu"
            // As wide as its longest option, so none is cut and choosing one moves nothing.
            Layout.preferredWidth: Math.ceil(Math.max(...model.map(text => sortMetrics.advanceWidth(text)))) + leftPadding + rightPadding
            implicitHeight: 24
            font.pixelSize: 11
            model: bar.sortEntries.map(function (entry) {
                return Localization.currentLocale, Localization.text("sort." + entry)
            })
            FontMetrics { id: sortMetrics; font: sortMenu.font }
            currentIndex: Math.max(0, bar.sortEntries.indexOf(bar.sort))
            Accessible.name: Localization.currentLocale, Localization.text("common.sort")
            onActivated: function (index) { bar.sortEdited(bar.sortEntries[index]) }
        }
        BorderedSymbolButton {
            objectName: "viewModeSwitch"
            icon: bar.isGridView ? "list.bullet" : "square.grid.2x2"
            label: Localization.currentLocale,
                Localization.text(bar.isGridView ? "browser.links.listView" : "browser.links.gridView")
            onClicked: bar.toggleViewMode()
        }
        BorderedSymbolButton {
            objectName: "newFolderButton"
            icon: "folder.badge.plus"
            label: bar.newFolderAccessibilityLabel
            onClicked: bar.createFolder()
        }
    }

    component BorderedSymbolButton: Rectangle {
        id: button
        property string icon
        property string label
        signal clicked()
        implicitWidth: 28
        implicitHeight: 22
        radius: 5
        color: mouse.pressed ? Theme.colors.hoverFill : "transparent"
        border.width: 0.5
        border.color: Qt.rgba(Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, Theme.dark ? 1 : 0, mouse.containsMouse ? 0.25 : 0.15)
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: button.clicked()
        TamveloToolTip { visible: mouse.containsMouse; text: parent.label }
        SymbolImage {
            anchors.centerIn: parent
            name: button.icon
            size: 13
            color: Theme.colors.textPrimary
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }
}
