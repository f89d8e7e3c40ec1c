import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Tamvelo

// A modal alert of the services: title, message and the buttons the alert names, the first
// one the default (Return), the last one the cancel (Escape or closing the window).
Window {
    id: root
    required property QtObject alerts

    title: alerts ? alerts.title : ""
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    width: 440
    height: content.implicitHeight + 48
    minimumWidth: 320
    color: Theme.colors.surfaceElevated
    LayoutMirroring.enabled: Localization.isRightToLeft
    LayoutMirroring.childrenInherit: true

    onClosing: {
        if (root.alerts && root.alerts.buttons.length > 0)
            root.alerts.choose(root.alerts.buttons.length - 1)
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: root.alerts.choose(0)
    }
    Shortcut {
        sequence: "Escape"
        onActivated: root.alerts.choose(root.alerts.buttons.length - 1)
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        Label {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: root.alerts ? root.alerts.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            font.pixelSize: 15
            color: Theme.colors.textPrimary
        }

        Label {
            objectName: "alertMessage"
            Layout.fillWidth: true
            text: root.alerts ? root.alerts.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.textSecondary
        }

        // Each alert names its own buttons: they stand in a Row, never straight in a layout, which
        // under Qt 6.4 lays out a removed child until its next polish.
        Row {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            Repeater {
                id: alertButtons
                model: root.alerts ? root.alerts.buttons : []
                TamveloButton {
                    objectName: "alertButton" + index
                    title: modelData
                    variant: index === 0 ? 0 : 1
                    onClicked: root.alerts.choose(index)
                }
            }
        }
    }
}
