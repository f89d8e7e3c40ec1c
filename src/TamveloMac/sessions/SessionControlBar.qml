import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The presenter's live-session strip: how many viewers joined (opens the session code), the
// joining and hand-raising switches, the hands up (opens the queue) and remote control. A
// failed switch change shows its message until closed.
Rectangle {
    id: bar
    objectName: "sessionControlBar"
    required property SessionControlBarModel model
    signal showCode()
    signal showQueue()
    signal showRemoteControl()
    property bool offersRemoteControl: true

    implicitHeight: row.implicitHeight + 12
    radius: 8
    color: Theme.colors.surfaceMuted

    component Divider: Rectangle { Layout.preferredWidth: 1; Layout.preferredHeight: 16; color: Theme.colors.border }
    component BarLabel: RowLayout {
        property string symbol
        property string label
        property color tint: Theme.colors.textSecondary
        spacing: 4
        SymbolImage { name: parent.symbol; size: 12; color: parent.tint }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: parent.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: parent.tint
        }
    }
    // A switch's label beside its indicator (the style leaves room for its own text only).
    // A label that acts: the click area fills a plain item around the label, which a layout places.
    component BarButton: Item {
        id: barButton
        property alias symbol: buttonLabel.symbol
        property alias label: buttonLabel.label
        signal clicked()
        implicitWidth: buttonLabel.implicitWidth
        implicitHeight: buttonLabel.implicitHeight
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: barButton.clicked()
        BarLabel { id: buttonLabel; anchors.fill: parent }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: barButton.clicked() }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        BarButton {
            objectName: "sessionViewerCountButton"
            symbol: "person.2.fill"
            label: Localization.currentLocale, bar.model.viewerCountText
            onClicked: bar.showCode()
        }
        Divider {}
        TamveloSwitch {
            id: joiningSwitch
            objectName: "joiningSwitch"
            // A switch's label says what on means: on while the audience may join.
            text: Localization.currentLocale, Localization.text("session.openJoining")
            checked: bar.model.joiningAllowed
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => bar.model.joiningAllowed)  // moves when the session row says so
                bar.model.updateJoining(wanted)
            }
            contentItem: BarLabel {
                symbol: bar.model.joiningAllowed ? "door.left.hand.open" : "door.left.hand.closed"
                label: joiningSwitch.text
            }
        }
        TamveloSwitch {
            id: handRaisingSwitch
            objectName: "handRaisingSwitch"
            text: Localization.currentLocale, Localization.text("session.enableHandRaising")
            enabled: bar.model.handRaisingEnabled
            checked: bar.model.handRaisingOpen
            onToggled: {
                const wanted = checked
                checked = Qt.binding(() => bar.model.handRaisingOpen)
                bar.model.updateHandRaising(wanted)
            }
            contentItem: BarLabel {
                symbol: "hand.raised.fill"
                label: handRaisingSwitch.text
            }
        }
        Divider {}
        // Named like the bar's other actions, so it is as big to hit as they are.
        Item {
            objectName: "handRaiseQueueButton"
            implicitWidth: queueRow.implicitWidth
            implicitHeight: queueRow.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: Localization.currentLocale, Localization.text("session.handRaiseQueue")
            Accessible.description: Localization.currentLocale, bar.model.raisedCount > 0 ? String(bar.model.raisedCount)
                                                                                           : Localization.text("session.queueEmpty")
            Accessible.onPressAction: bar.showQueue()
            RowLayout {
                id: queueRow
                anchors.fill: parent
                spacing: 4
                BarLabel {
                    symbol: "hand.raised.fill"
                    label: Localization.currentLocale, Localization.text("session.handRaiseQueue")
                    tint: bar.model.raisedCount > 0 ? "#f97316" : Theme.colors.textSecondary
                }
                Rectangle {
                    visible: bar.model.raisedCount > 0
                    implicitWidth: badge.implicitWidth + 10
                    implicitHeight: badge.implicitHeight + 2
                    radius: height / 2
                    color: "#f97316"
                    Text { Accessible.role: Accessible.StaticText; Accessible.name: text; id: badge; anchors.centerIn: parent; text: bar.model.raisedCount; font.pixelSize: 11; font.bold: true; color: "white" }
                }
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: bar.showQueue() }
        }
        Divider { visible: bar.offersRemoteControl }
        BarButton {
            objectName: "sessionRemoteControlButton"
            visible: bar.offersRemoteControl
            symbol: "eyeglasses"
            label: Localization.currentLocale, Localization.text("remoteControl.toggle")
            onClicked: bar.showRemoteControl()
        }
        Item { Layout.fillWidth: true }
    }

    // The last failed switch change.
    Connections {
        target: bar.model
        function onChanged() { if (bar.model.toggleError.length > 0 && !alert.visible) alert.open() }
    }
    Popup {
        id: alert
        objectName: "sessionBarError"
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        modal: true
        padding: 16
        onClosed: bar.model.clearError()
        background: Rectangle { radius: 10; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
        contentItem: ColumnLayout {
            spacing: 10
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("common.error")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.maximumWidth: 320
                text: bar.model.toggleError
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: Theme.colors.textSecondary
            }
            TamveloButton {
                Layout.alignment: Qt.AlignRight
                size: 0
                title: Localization.currentLocale, Localization.text("common.button.ok")
                onClicked: alert.close()
            }
        }
    }
}
