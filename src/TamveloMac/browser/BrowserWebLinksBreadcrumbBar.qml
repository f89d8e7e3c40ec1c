import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// Where the user stands among the web-link folders: the home crumb (also a drop target that
// moves a dragged web link to the top level), a crumb per folder above the current one, and
// the current folder's name. It keeps nothing; the home crumb's highlight is the owner's flag.
Rectangle {
    id: bar
    objectName: "webLinksBreadcrumbBar"
    // Places as the page model lists them: {kind: "home" | "folder" | "current", id, name}.
    property var crumbs: []
    property bool isRootDropTargeted: false
    signal rootDropTargetedEdited(bool value)
    signal home()
    signal navigateToFolder(string id)
    // Answers whether the drop was taken.
    property var onDropToRoot: function (payloads) { return false }

    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"
    implicitHeight: row.implicitHeight + 12
    color: Qt.rgba(Theme.dark ? 0x1f / 255 : 0xf9 / 255, Theme.dark ? 0x1f / 255 : 0xfa / 255,
                   Theme.dark ? 0x1f / 255 : 0xfb / 255, 0.5)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 6

        // A Qt 6.4 layout lays out a removed child until its next polish: repeated items stand in a
        // positioner, never straight in the layout.
        Row {
            visible: crumbRepeater.count > 0
            spacing: 6
            Repeater {
                id: crumbRepeater
                model: bar.crumbs
                delegate: RowLayout {
                    required property var modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    spacing: 6
                    SymbolImage {
                        visible: modelData.kind !== "home"
                        name: "chevron.forward"
                        size: 9
                        color: bar.muted
                    }
                    // The home crumb: a capsule that lights up under a dragged web link.
                    Rectangle {
                        objectName: "homeCrumb"
                        visible: modelData.kind === "home"
                        implicitWidth: 8 + 12
                        implicitHeight: 4 + 12
                        radius: height / 2
                        color: bar.isRootDropTargeted ? Qt.rgba(0x25 / 255, 0x63 / 255, 0xeb / 255, 0.15) : "transparent"
                        Accessible.role: Accessible.Button
                        Accessible.name: Localization.currentLocale, Localization.text("nav.home")
                        Accessible.onPressAction: bar.home()
                        SymbolImage {
                            anchors.centerIn: parent
                            name: "house.fill"
                            size: 11
                            color: Theme.brandAdaptive
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: bar.home()
                        }
                        DropArea {
                            anchors.fill: parent
                            keys: ["com.tamvelo.presentation-drag-item"]
                            onEntered: bar.rootDropTargetedEdited(true)
                            onExited: bar.rootDropTargetedEdited(false)
                            onDropped: function (drop) {
                                bar.rootDropTargetedEdited(false)
                                const taken = bar.onDropToRoot([drop.getDataAsString("com.tamvelo.presentation-drag-item")])
                                if (taken) drop.acceptProposedAction()
                                else drop.accepted = false
                            }
                        }
                    }
                    Text {
                        visible: modelData.kind !== "home"
                        text: modelData.name
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: modelData.kind === "folder" ? Theme.brandAdaptive : (Theme.dark ? "white" : "#1a1a1a")
                        Accessible.role: modelData.kind === "folder" ? Accessible.Button : Accessible.StaticText
                        Accessible.name: modelData.name
                        MouseArea {
                            anchors.fill: parent
                            enabled: modelData.kind === "folder"
                            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: bar.navigateToFolder(modelData.id)
                        }
                    }
                }
            }
        }
        Item { Layout.fillWidth: true }
    }
}
