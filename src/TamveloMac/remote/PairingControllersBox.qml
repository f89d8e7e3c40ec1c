import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The controllers connected over Bluetooth, with their role; a guest can be disconnected (its
// row goes when the service drops it).
Rectangle {
    id: box
    required property BluetoothPairingModel model
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Theme.colors.surfaceMuted

    ColumnLayout {
        id: column
        x: 12; y: 12
        width: parent.width - 24
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            SymbolImage { name: "iphone.radiowaves.left.and.right"; size: 12; color: Theme.colors.textSecondary }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("pairing.controllers.title")
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.colors.textSecondary
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "controllersCountText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, box.model.controllersCountText
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.colors.textTertiary
            }
        }
        // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
        // Column, never straight in a layout.
        Column {
            id: controllerRows
            visible: controllers.count > 0
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                id: controllers
                model: box.model.controllers
                Rectangle {
                    id: controllerRow
                    required property var modelData
                    readonly property color roleColor: modelData.isOwner ? "#2563eb" : "#97E1F8"
                    width: controllerRows.width
                    implicitHeight: rowContent.implicitHeight + 12
                    radius: 8
                    color: Theme.dark ? Qt.rgba(0.08, 0.08, 0.08, 0.5) : Qt.rgba(0.98, 0.98, 0.98, 0.5)
                    RowLayout {
                        id: rowContent
                        anchors.fill: parent
                        anchors.margins: 6
                        spacing: 8
                        SymbolImage { Layout.preferredWidth: 24; name: controllerRow.modelData.isOwner ? "iphone" : "iphone.badge.play"; size: 18; color: controllerRow.roleColor }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: controllerRow.modelData.deviceName
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: Theme.colors.textPrimary
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: Localization.currentLocale, Localization.text(controllerRow.modelData.isOwner ? "pairing.controllers.owner" : "pairing.controllers.guest")
                                textFormat: Text.PlainText
                                font.pixelSize: 10
                                font.weight: Font.Medium
                                color: controllerRow.roleColor
                            }
                        }
                        IconButton {
                            objectName: "disconnectControllerButton"
                            visible: !controllerRow.modelData.isOwner
                            icon: "xmark.circle.fill"
                            Accessible.name: Localization.currentLocale, Localization.text("pairing.controllers.disconnect")
                            TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.name }
                            onClicked: box.model.disconnectController(controllerRow.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
