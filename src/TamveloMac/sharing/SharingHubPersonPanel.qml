import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The hub's right pane for one person: who they are and the presentations they shared with
// this user; choosing one opens its page in a sheet, which closes once the share is left.
ColumnLayout {
    id: panel
    required property var group
    required property SharingHubModel hub
    property var openedItem: null
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 12
        MacShareAvatar { size: 56; urlString: panel.group.avatarUrl; name: panel.group.displayName }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Layout.fillWidth: true
                text: panel.group.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.dark ? "white" : "#1a1a1a"
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: typeof panel.group.email === "string"
                text: visible ? panel.group.email : ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Theme.dark ? "#9ca3af" : "#6b7280"
            }
        }
    }
    ListView {
        objectName: "sharedPresentations"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 8; Layout.rightMargin: 8
        clip: true
        model: panel.group.presentations
        delegate: Rectangle {
            required property var modelData
            width: ListView.view.width
            height: 44
            radius: 8
            color: presentationMouse.containsMouse ? Theme.colors.hoverFill : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.title
            Accessible.onPressAction: panel.openedItem = modelData
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12; anchors.rightMargin: 12
                spacing: 10
                SymbolImage { name: "doc.fill"; size: 14; color: Theme.colors.textSecondary }
                Text {
                    Layout.fillWidth: true
                    text: modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: Theme.colors.textPrimary
                }
            }
            MouseArea {
                id: presentationMouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: panel.openedItem = modelData
            }
        }
    }

    Popup {
        id: detailSheet
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: panel.openedItem !== null
        width: Math.max(500, Math.min(560, parent ? parent.width - 40 : 560))
        height: Math.max(400, Math.min(620, parent ? parent.height - 40 : 620))
        padding: 0
        closePolicy: Popup.CloseOnEscape
        onClosed: panel.openedItem = null
        background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated }
        contentItem: ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                Item { Layout.fillWidth: true }
                IconButton {
                    icon: "xmark.circle.fill"
                    Accessible.name: panel.tr("common.button.done")
                    onClicked: detailSheet.close()
                }
            }
            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                active: panel.openedItem !== null
                sourceComponent: MacSharedWithMeDetailView {
                    item: panel.openedItem
                    hub: panel.hub
                    onLeftShare: detailSheet.close()
                }
            }
        }
    }
}
