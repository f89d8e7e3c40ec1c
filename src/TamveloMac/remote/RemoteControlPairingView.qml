import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The sheet in which the presenter starts a backend remote-control session, shows its pairing
// code (as cells, and as a QR code of the smart-glasses address), watches the controllers
// that join and ends the session. It follows the coordinator's status; every button is one
// coordinator operation. Closing it leaves a running session running.
Rectangle {
    id: root
    objectName: "remoteControlPairingView"
    required property RemoteControlPairingModel model
    signal done()
    readonly property string status: model.statusName
    readonly property color cardSurface: Theme.colors.surfaceMuted

    implicitWidth: 420
    implicitHeight: Math.min(660, column.implicitHeight + 44)
    radius: 18
    color: Theme.colors.surfaceElevated
    border.width: 0.5
    border.color: Theme.colors.border

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 44
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 22
            y: 22
            width: root.width - 44
            spacing: 22

            // Header, in every status.
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                SymbolImage { name: "eyeglasses"; size: 20; color: Theme.brandAdaptive }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: Localization.currentLocale, Localization.text("remoteControl.pairing.title")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: Localization.currentLocale, Localization.text("remoteControl.pairing.subtitle")
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: Theme.colors.textSecondary
                    }
                }
                IconButton {
                    objectName: "remoteControlCloseButton"
                    icon: "xmark.circle.fill"
                    Accessible.name: Localization.currentLocale, Localization.text("common.button.close")
                    onClicked: root.done()
                }
            }

            // idle: the start button.
            TamveloButton {
                objectName: "startRemoteSessionButton"
                visible: root.status === "idle"
                Layout.fillWidth: true
                icon: "antenna.radiowaves.left.and.right"
                title: Localization.currentLocale, Localization.text("remoteControl.pairing.startSession")
                onClicked: root.model.startSession()
            }

            // starting, revoking: one progress indicator.
            BusyIndicator {
                visible: root.status === "starting" || root.status === "revoking"
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 40
                Layout.bottomMargin: 40
            }

            // active: the code, its QR code and the countdown.
            Row {
                objectName: "pairingCodeCells"
                visible: root.status === "active"
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Accessible.role: Accessible.StaticText
                Accessible.name: Localization.currentLocale, Localization.text("remoteControl.pairing.title") + ": " + root.model.pairingCode
                Repeater {
                    model: root.model.codeCharacters
                    Rectangle {
                        required property string modelData
                        width: 44
                        height: 56
                        radius: 10
                        color: root.cardSurface
                        border.width: 1
                        border.color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.25)
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            font.family: "monospace"
                            font.pixelSize: 28
                            font.bold: true
                            color: Theme.colors.textPrimary
                        }
                    }
                }
            }
            QRCodeView {
                visible: root.status === "active"
                Layout.alignment: Qt.AlignHCenter
                url: root.status === "active" ? root.model.glassesPairingURL : ""
            }
            Text {
                objectName: "expiryCountdown"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: root.status === "active"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Localization.currentLocale, root.model.expiryText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: root.model.isExpired ? Theme.colors.danger : Theme.colors.textSecondary
            }

            // paired: since when.
            Rectangle {
                visible: root.status === "paired"
                Layout.fillWidth: true
                implicitHeight: pairedRow.implicitHeight + 28
                radius: 12
                color: Qt.rgba(0.13, 0.77, 0.37, 0.08)
                border.width: 0.5
                border.color: Qt.rgba(0.13, 0.77, 0.37, 0.35)
                RowLayout {
                    id: pairedRow
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 14
                    Rectangle {
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        radius: 22
                        color: Qt.rgba(0.13, 0.77, 0.37, 0.18)
                        SymbolImage { anchors.centerIn: parent; name: "checkmark"; size: 18; color: "#22c55e" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: Localization.currentLocale, Localization.text("connection.accessibility.glassesConnected")
                            textFormat: Text.PlainText
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: Theme.colors.textPrimary
                        }
                        Text {
                            objectName: "pairedSinceText"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: Localization.currentLocale, root.model.pairedElapsedText
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: Theme.colors.textSecondary
                        }
                    }
                }
            }

            // active and paired: the controllers, absent while there are none.
            Rectangle {
                objectName: "controllersSection"
                visible: (root.status === "active" || root.status === "paired") && root.model.grants.length > 0
                Layout.fillWidth: true
                implicitHeight: grantsColumn.implicitHeight + 24
                radius: 10
                color: Qt.rgba(root.cardSurface.r, root.cardSurface.g, root.cardSurface.b, 0.72)
                border.width: 0.5
                border.color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)
                ColumnLayout {
                    id: grantsColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    RowLayout {
                        spacing: 8
                        SymbolImage { name: "person.2.wave.2"; size: 16; color: Theme.brandAdaptive }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: Localization.currentLocale, Localization.text("remoteControl.controllers.title")
                            textFormat: Text.PlainText
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: Theme.colors.textPrimary
                        }
                    }
                    // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                    // Column, never straight in a layout.
                    Column {
                        id: grantRows
                        visible: grantRowsRepeater.count > 0
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            id: grantRowsRepeater
                            model: root.model.grants
                            RemoteControlGrantRow {
                                width: grantRows.width
                                onApprove: root.model.approve(grant.id)
                                onDeny: root.model.deny(grant.id)
                                onTakeBack: root.model.takeBack(grant.id)
                                onRevoke: root.model.revokeGrant(grant.id)
                            }
                        }
                    }
                    Text {
                        objectName: "grantErrorText"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        text: root.model.grantErrorMessage
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 12
                        color: Theme.colors.danger
                    }
                }
            }

            // idle, active and paired: what a controller shows the presenter.
            PresenterContentCard {
                visible: root.status === "idle" || root.status === "active" || root.status === "paired"
                Layout.fillWidth: true
                model: root.model.presenterContent
            }

            // active: copy and end; paired: end.
            RowLayout {
                visible: root.status === "active" || root.status === "paired"
                Layout.fillWidth: true
                Layout.topMargin: 2
                spacing: 10
                TamveloButton {
                    objectName: "copyPairingCodeButton"
                    visible: root.status === "active"
                    variant: 1
                    icon: root.model.copied ? "checkmark.circle.fill" : "doc.on.doc"
                    title: Localization.currentLocale, Localization.text(root.model.copied ? "remoteControl.pairing.copiedCode"
                                                                                          : "remoteControl.pairing.copyCode")
                    onClicked: root.model.copyCode()
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                TamveloButton {
                    objectName: "endRemoteSessionButton"
                    variant: 2
                    icon: "stop.circle"
                    title: Localization.currentLocale, Localization.text("remoteControl.pairing.endSession")
                    onClicked: root.model.endSession()
                }
            }

            // idle, active and paired: the pacing sections, below a divider once a session runs.
            Rectangle {
                visible: root.status === "active" || root.status === "paired"
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 1
                color: Theme.colors.borderSubtle
            }
            SectionPacingEditor {
                visible: root.status === "idle" || root.status === "active" || root.status === "paired"
                Layout.fillWidth: true
                model: root.model
            }

            // error: the coordinator's message and a retry.
            ColumnLayout {
                visible: root.status === "error"
                Layout.fillWidth: true
                spacing: 8
                RowLayout {
                    spacing: 6
                    SymbolImage { name: "exclamationmark.triangle.fill"; size: 14; color: Theme.colors.danger }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: Localization.currentLocale, Localization.text("remoteControl.status.error")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: Theme.colors.danger
                    }
                }
                Text {
                    objectName: "remoteControlErrorText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: root.model.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: Theme.colors.textSecondary
                }
                TamveloButton {
                    objectName: "retryRemoteSessionButton"
                    variant: 1
                    icon: "arrow.clockwise"
                    title: Localization.currentLocale, Localization.text("remoteControl.pairing.startSession")
                    onClicked: root.model.retry()
                }
            }
        }
    }
    Keys.onEscapePressed: root.done()
}
