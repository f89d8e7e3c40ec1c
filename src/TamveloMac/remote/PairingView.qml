import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The sheet in which the presenter pairs a phone or another controller over Bluetooth: while
// it is open the computer advertises and shows a one-time pairing link as a QR code. One panel
// at a time follows the handshake: error, a guest's pairing code, authenticating, connected
// (with the connected controllers) or waiting. It closes 4 s after a new controller connected.
Rectangle {
    id: root
    objectName: "pairingView"
    required property BluetoothPairingModel model
    signal done()
    readonly property string panel: model.panel

    implicitWidth: 480
    implicitHeight: 720
    radius: 12
    color: Theme.dark ? "#141414" : "#fafafa"
    clip: true

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()
    Connections {
        target: root.model
        function onDismissRequested() { root.done() }
    }

    // The backdrop's two soft brand-coloured glows, each fading to clear at its rim so that no
    // edge shows where the sheet cuts it.
    component Glow: Canvas {
        required property real strength
        readonly property color tint: Theme.brandPrimary
        onTintChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            context.reset()
            const r = width / 2
            const fade = context.createRadialGradient(r, r, 0, r, r, r)
            fade.addColorStop(0, Qt.rgba(tint.r, tint.g, tint.b, strength))
            fade.addColorStop(1, Qt.rgba(tint.r, tint.g, tint.b, 0))
            context.fillStyle = fade
            context.fillRect(0, 0, width, height)
        }
    }
    Glow {
        width: 360; height: 360
        x: (root.width - width) / 2 + 120; y: (root.height - height) / 2 - 80
        strength: 0.12
    }
    Glow {
        width: 280; height: 280
        x: (root.width - width) / 2 - 100; y: (root.height - height) / 2 + 150
        strength: 0.08
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 24
            color: Theme.dark ? Qt.rgba(0.1, 0.1, 0.1, 0.5) : Qt.rgba(1, 1, 1, 0.5)
            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                ColumnLayout {
                    spacing: 2
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: Localization.currentLocale, Localization.text("pairing.device.title")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: Localization.currentLocale, Localization.text("pairing.device.subtitle")
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: Theme.colors.textSecondary
                    }
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    id: helpButton
                    objectName: "pairingHelpButton"
                    icon: "questionmark.circle"
                    Accessible.name: Localization.currentLocale, Localization.text("pairing.help.heading")
                    TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.name }
                    onClicked: help.visible ? help.close() : help.open()
                }
                IconButton {
                    objectName: "pairingCloseButton"
                    icon: "xmark"
                    Accessible.name: Localization.currentLocale, Localization.text("common.button.close")
                    Accessible.description: Localization.currentLocale, Localization.text("pairing.button.stop.hint")
                    TamveloToolTip { visible: parent.isHovered; text: parent.Accessible.description }
                    onClicked: root.model.close()
                }
            }
        }

        PairingAccessPicker {
            Layout.alignment: Qt.AlignHCenter
            model: root.model.accessPicker
        }

        // The chosen panel, in the middle of the scrolling area.
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: Math.max(height, panels.implicitHeight + 24)
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            ColumnLayout {
                id: panels
                width: parent.width - 32
                x: 16
                y: Math.max(12, (parent.height - implicitHeight) / 2)
                spacing: 12

                // waiting
                ColumnLayout {
                    objectName: "waitingPanel"
                    visible: root.panel === "waiting"
                    Layout.fillWidth: true
                    spacing: 20
                    PairingQRSection { visible: root.model.qrCodeURL.length > 0; url: root.model.qrCodeURL }
                    ColumnLayout {
                        visible: root.model.qrCodeURL.length === 0
                        Layout.fillWidth: true
                        spacing: 6
                        SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "antenna.radiowaves.left.and.right"; size: 64; color: Theme.brandAdaptive }
                        PairingText { key: "pairing.status.waiting"; strong: true }
                        PairingText { key: "pairing.instructions" }
                        PairingBroadcasting {}
                    }
                }

                // authenticating
                ColumnLayout {
                    objectName: "authenticatingPanel"
                    visible: root.panel === "authenticating"
                    Layout.fillWidth: true
                    spacing: 20
                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter
                        running: parent.visible
                        Accessible.name: Localization.currentLocale, Localization.text("pairing.status.authenticating")
                    }
                    PairingText { key: "pairing.status.authenticating"; strong: true }
                    PairingText { visible: text.length > 0; plain: root.model.verifyingText }
                }

                // guest code
                ColumnLayout {
                    objectName: "guestCodePanel"
                    visible: root.panel === "guestCode"
                    Layout.fillWidth: true
                    spacing: 16
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 80; implicitHeight: 80; radius: 40
                        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.15)
                        SymbolImage { anchors.centerIn: parent; name: "lock.shield.fill"; size: 34; color: Theme.brandPrimary }
                    }
                    PairingText { key: "pairing.verify.title"; strong: true }
                    PairingText { key: "pairing.verify.description" }
                    Row {
                        objectName: "guestCodeCells"
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 10
                        Repeater {
                            model: root.model.codeCharacters
                            Rectangle {
                                required property string modelData
                                width: 48; height: 60; radius: 8
                                color: Theme.colors.surfaceMuted
                                border.width: 2
                                border.color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.4)
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    anchors.centerIn: parent
                                    text: parent.modelData
                                    textFormat: Text.PlainText
                                    font.family: "monospace"
                                    font.pixelSize: 30
                                    font.bold: true
                                    color: Theme.colors.textPrimary
                                }
                            }
                        }
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 6
                        Rectangle { Layout.preferredWidth: 50; Layout.preferredHeight: 12; radius: 3; color: Theme.colors.surfaceMuted; Shimmer {} }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: Localization.currentLocale, Localization.text("pairing.verify.waiting")
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: Theme.colors.textSecondary
                        }
                    }
                    TamveloButton {
                        objectName: "cancelPairingButton"
                        Layout.alignment: Qt.AlignHCenter
                        variant: 3
                        size: 0
                        title: Localization.currentLocale, Localization.text("common.button.cancel")
                        onClicked: root.model.cancelPairing()
                    }
                }

                // connected
                ColumnLayout {
                    objectName: "connectedPanel"
                    visible: root.panel === "connected"
                    Layout.fillWidth: true
                    spacing: 0
                    onVisibleChanged: if (visible) fadeIn.restart()
                    SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "checkmark.circle.fill"; size: 96; color: "#22c55e" }
                    ColumnLayout {
                        id: successTexts
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        spacing: 4
                        opacity: 0
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.alignment: Qt.AlignHCenter
                            text: Localization.currentLocale, Localization.text("pairing.success.title")
                            textFormat: Text.PlainText
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                            color: Theme.colors.textPrimary
                        }
                        PairingText { visible: text.length > 0; plain: root.model.successSubtitle }
                        SequentialAnimation {
                            id: fadeIn
                            PropertyAction { target: successTexts; property: "opacity"; value: 0 }
                            PauseAnimation { duration: 600 }
                            NumberAnimation { target: successTexts; property: "opacity"; to: 1; duration: 500; easing.type: Easing.OutQuad }
                        }
                        Component.onCompleted: if (parent.visible) fadeIn.restart()
                    }
                    PairingControllersBox {
                        visible: root.model.controllers.length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        model: root.model
                    }
                    PairingQRSection {
                        visible: root.model.showsQRWhileConnected
                        Layout.topMargin: 16
                        url: root.model.qrCodeURL
                    }
                }

                // error
                ColumnLayout {
                    objectName: "errorPanel"
                    visible: root.panel === "error"
                    Layout.fillWidth: true
                    spacing: 16
                    SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "exclamationmark.triangle.fill"; size: 72; color: "#ef4444" }
                    PairingText { visible: !root.model.bluetoothUnavailable; key: "pairing.error.title"; strong: true }
                    PairingText { objectName: "pairingErrorText"; plain: (Localization.currentLocale, root.model.errorText); strong: root.model.bluetoothUnavailable }
                    PairingText {
                        objectName: "bluetoothRequirement"
                        visible: root.model.bluetoothUnavailable
                        key: "settings.permissions.bluetooth.requirement"
                    }
                    Rectangle {
                        objectName: "pairingTips"
                        visible: !root.model.bluetoothUnavailable
                        Layout.fillWidth: true
                        implicitHeight: tips.implicitHeight + 16
                        radius: 14
                        color: Theme.colors.surfaceMuted
                        ColumnLayout {
                            id: tips
                            x: 8; y: 8
                            width: parent.width - 16
                            spacing: 6
                            RowLayout {
                                spacing: 6
                                SymbolImage { name: "wrench.and.screwdriver.fill"; size: 12; color: Theme.colors.textSecondary }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    text: Localization.currentLocale, Localization.text("pairing.troubleshooting.title")
                                    textFormat: Text.PlainText
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                    color: Theme.colors.textSecondary
                                }
                            }
                            // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                            // Column, never straight in a layout.
                            Column {
                                id: troubleshootingTips
                                visible: troubleshootingTipsRepeater.count > 0
                                Layout.fillWidth: true
                                spacing: 6
                                Repeater {
                                    id: troubleshootingTipsRepeater
                                    model: ["pairing.troubleshooting.sameAccount", "pairing.troubleshooting.bluetooth",
                                            "pairing.troubleshooting.restart", "pairing.troubleshooting.distance"]
                                    RowLayout {
                                        required property string modelData
                                        width: troubleshootingTips.width
                                        spacing: 6
                                        SymbolImage { Layout.alignment: Qt.AlignTop; name: "checkmark.circle"; size: 14; color: Theme.brandAdaptive }
                                        Text {
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: text
                                            Layout.fillWidth: true
                                            text: Localization.currentLocale, Localization.text(parent.modelData)
                                            textFormat: Text.PlainText
                                            wrapMode: Text.WordWrap
                                            font.pixelSize: 11
                                            color: Theme.colors.textSecondary
                                        }
                                    }
                                }
                            }
                        }
                    }
                    TamveloButton {
                        objectName: "retryPairingButton"
                        Layout.alignment: Qt.AlignHCenter
                        icon: "arrow.clockwise"
                        title: Localization.currentLocale, Localization.text("pairing.button.tryAgain")
                        onClicked: root.model.retry()
                    }
                }
            }
        }
    }

    // Four pairing steps, under the help button.
    Popup {
        id: help
        objectName: "pairingHelp"
        // Under the help button, which leads from the right right to left.
        x: root.LayoutMirroring.enabled ? 16 : root.width - width - 16
        y: 56
        width: 280
        padding: 12
        background: Rectangle { radius: 10; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
        contentItem: ColumnLayout {
            spacing: 8
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("pairing.help.heading")
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Theme.colors.textPrimary
            }
            // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
            // Column, never straight in a layout.
            Column {
                id: helpSteps
                visible: helpStepsRepeater.count > 0
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    id: helpStepsRepeater
                    model: 4
                    RowLayout {
                        required property int index
                        width: helpSteps.width
                        spacing: 8
                        Rectangle {
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 20
                            radius: 10
                            color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.15)
                            Text { Accessible.role: Accessible.StaticText; Accessible.name: text; anchors.centerIn: parent; text: parent.parent.index + 1; font.pixelSize: 11; font.bold: true; color: Theme.brandAdaptive }
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: Localization.currentLocale, Localization.text("pairing.instruction." + (parent.index + 1))
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: 11
                            color: Theme.colors.textPrimary
                        }
                    }
                }
            }
        }
    }
}
