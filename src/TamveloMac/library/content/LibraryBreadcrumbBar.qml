import QtQuick
import QtQuick.Layouts
import Tamvelo

// The way back from an open folder: the home crumb (which takes dropped items back to the top
// level), a crumb for each folder on the path, and the open folder's name.
Rectangle {
    id: bar
    objectName: "libraryBreadcrumbBar"
    property var content: null  // LibraryContentModel
    property var currentFolder: null
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"
    implicitHeight: row.implicitHeight + 12
    color: Theme.dark ? Qt.rgba(0x1f / 255, 0x1f / 255, 0x1f / 255, 0.5) : Qt.rgba(0xf9 / 255, 0xfa / 255, 0xfb / 255, 0.5)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12; anchors.rightMargin: 12
        spacing: 6
        Rectangle {
            objectName: "homeCrumb"
            implicitWidth: 22; implicitHeight: 16
            radius: height / 2
            color: bar.content && bar.content.breadcrumbDropTargeted ? Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.15) : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: Localization.currentLocale, Localization.text(bar.content && bar.content.isScripts
                                                                            ? "accessibility.breadcrumb.homeSpeeches"
                                                                            : "accessibility.breadcrumb.homePresentations")
            Accessible.onPressAction: bar.content.goHome()
            SymbolImage { anchors.centerIn: parent; name: "house.fill"; size: 10; color: Theme.brandAdaptive }
            MouseArea { anchors.fill: parent; onClicked: bar.content.goHome() }
            DropArea {
                anchors.fill: parent
                keys: bar.content ? [bar.content.itemDragType()] : []
                onEntered: bar.content.breadcrumbDropTargeted = true
                onExited: bar.content.breadcrumbDropTargeted = false
                onDropped: function (drop) {
                    bar.content.breadcrumbDropTargeted = false
                    const payload = drop.source && drop.source.dragPayload !== undefined
                        ? drop.source.dragPayload : drop.getDataAsString(drop.keys[0])
                    if (bar.content.dropItemsOnRoot([payload])) drop.acceptProposedAction()
                    else drop.accepted = false
                }
            }
        }
        // The crumbs come and go as folders open: they stand in a Row, never straight in the
        // layout, which under Qt 6.4 lays out a removed child until its next polish.
        Row {
            visible: crumbs.count > 0
            spacing: 6
            Repeater {
                id: crumbs
                model: bar.content && bar.currentFolder ? bar.content.breadcrumbPath() : []
                delegate: RowLayout {
                    required property var modelData
                    spacing: 6
                    SymbolImage { name: "chevron.forward"; size: 8; color: bar.muted }
                    Text {
                        text: modelData.name
                        textFormat: Text.PlainText
                        font: Theme.fonts.captionMedium
                        color: Theme.brandAdaptive
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.onPressAction: bar.content.climbTo(modelData.id)
                        MouseArea { anchors.fill: parent; onClicked: bar.content.climbTo(modelData.id) }
                    }
                }
            }
        }
        SymbolImage { visible: bar.currentFolder !== null; name: "chevron.forward"; size: 8; color: bar.muted }
        Text {
            objectName: "currentCrumb"
            visible: bar.currentFolder !== null
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: bar.currentFolder ? bar.currentFolder.name : ""
            textFormat: Text.PlainText
            font: Theme.fonts.captionMedium
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Item { Layout.fillWidth: true }
    }
}
