import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The presenter's queue of raised hands: place in line, who, the question, how long ago; the
// presenter acknowledges or dismisses single hands and clears the whole queue after a
// confirmation. Rows change when the service reports the changed entries.
Rectangle {
    id: root
    objectName: "handRaiseQueuePanel"
    required property HandRaiseQueueModel model
    property bool showClearAllConfirmation: false

    implicitWidth: 280
    implicitHeight: 400
    // Raised over the slides' thumbnails, so its edge stays apart from them.
    color: Theme.colors.surfaceElevated
    border.width: 1
    border.color: Theme.colors.border
    radius: 12
    clip: true

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            SymbolImage { name: "hand.raised.fill"; size: 16; color: Theme.colors.textPrimary }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("session.handRaiseQueue")
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "clearAllButton"
                visible: !root.model.isEmpty
                text: Localization.currentLocale, Localization.text("session.clearAll")
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.colors.danger
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: root.showClearAllConfirmation = true
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.showClearAllConfirmation = true }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.colors.border }

        ListView {
            objectName: "handRaiseList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            visible: !root.model.isEmpty
            clip: true
            spacing: 1
            model: root.model.rows
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: HandRaiseRow {
                width: ListView.view.width
                onAcknowledge: root.model.acknowledge(hand.id)
                onDismiss: root.model.dismiss(hand.id)
            }
        }

        // With no hands up the panel's body shows so, in its middle.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.model.isEmpty
            Column {
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 8
                SymbolImage { anchors.horizontalCenter: parent.horizontalCenter; name: "hand.raised.slash"; size: 32; color: Theme.colors.textSecondary }
                Text {
                    objectName: "queueEmptyText"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Localization.currentLocale, Localization.text("session.queueEmpty")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Theme.colors.textSecondary
                }
            }
        }
    }

    // The clear-all confirmation: one destructive action; closing it any other way sends nothing.
    onShowClearAllConfirmationChanged: showClearAllConfirmation ? confirmation.open() : confirmation.close()
    Popup {
        id: confirmation
        objectName: "clearAllConfirmation"
        onClosed: root.showClearAllConfirmation = false
        anchors.centerIn: parent
        modal: true
        padding: 16
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 10; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("session.clearAll")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            RowLayout {
                spacing: 8
                TamveloButton {
                    variant: 3
                    size: 0
                    title: Localization.currentLocale, Localization.text("common.button.cancel")
                    onClicked: root.showClearAllConfirmation = false
                }
                TamveloButton {
                    objectName: "confirmClearAllButton"
                    variant: 2
                    size: 0
                    title: Localization.currentLocale, Localization.text("session.clearAll")
                    onClicked: {
                        root.showClearAllConfirmation = false
                        root.model.clearAll()
                    }
                }
            }
        }
    }
}
