import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A stopped rehearsal's summary: within the target or over it, the total, the target and the
// difference; Again prepares another run with the same choices, Done closes the sheet.
Rectangle {
    id: summary
    objectName: "rehearsalSummary"
    required property MacRehearsalState rehearsal
    required property RehearsalPalette look
    signal done()
    color: look.sheetBackground

    readonly property bool isOver: rehearsal.elapsedSeconds > rehearsal.targetMinutes * 60
    readonly property color resultColor: isOver ? look.warning : look.success

    component SummaryRow: RowLayout {
        property string label
        property string value
        property color valueColor: summary.look.primaryText
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value
        Text {
            text: parent.label
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: summary.look.secondaryText
        }
        Item { Layout.fillWidth: true }
        Text {
            text: parent.value
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: parent.valueColor
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                width: parent.width
                spacing: 24
                Item { Layout.preferredHeight: 0 }
                ColumnLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 24; Layout.rightMargin: 24
                    spacing: 12
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 72; implicitHeight: 72; radius: 36
                        color: Qt.rgba(summary.resultColor.r, summary.resultColor.g, summary.resultColor.b, 0.15)
                        SymbolImage {
                            anchors.centerIn: parent
                            name: summary.isOver ? "clock.badge.exclamationmark" : "checkmark.circle.fill"
                            size: 36
                            color: summary.resultColor
                        }
                    }
                    Text {
                        objectName: "rehearsalVerdict"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Layout.fillWidth: true
                        Layout.maximumWidth: 440
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: Localization.currentLocale, Localization.text(summary.isOver ? "rehearsal.summary.overTime" : "rehearsal.summary.greatJob")
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        font.bold: true
                        color: summary.look.primaryText
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.alignment: Qt.AlignHCenter
                        text: Localization.currentLocale, Localization.text("rehearsal.complete.title")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: summary.look.secondaryText
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24; Layout.rightMargin: 24
                    implicitHeight: card.implicitHeight + 32
                    radius: 12
                    color: summary.look.cardSurface
                    ColumnLayout {
                        id: card
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 14
                        SummaryRow {
                            objectName: "rehearsalTotalTime"
                            label: Localization.currentLocale, Localization.text("rehearsal.summary.totalTime")
                            value: summary.rehearsal.formatTime(summary.rehearsal.elapsedSeconds)
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }
                        SummaryRow {
                            label: Localization.currentLocale, Localization.text("rehearsal.summary.targetTime")
                            value: summary.rehearsal.formatTime(summary.rehearsal.targetMinutes * 60)
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }
                        SummaryRow {
                            label: Localization.currentLocale, Localization.text(summary.isOver ? "rehearsal.summary.overBy" : "rehearsal.summary.underBy")
                            value: summary.rehearsal.formattedDifference
                            valueColor: summary.isOver ? "#ff9500" : "#34c759"
                        }
                    }
                }
                Item { Layout.preferredHeight: 0 }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24; Layout.rightMargin: 24; Layout.topMargin: 16; Layout.bottomMargin: 16
            spacing: 12
            Item { Layout.fillWidth: true }
            RehearsalButton {
                objectName: "rehearseAgainButton"
                color: summary.look.brandPrimary
                symbol: "arrow.counterclockwise"
                text: Localization.currentLocale, Localization.text("rehearsal.button.again")
                onClicked: summary.rehearsal.reset()
            }
            RehearsalButton {
                objectName: "rehearsalDoneButton"
                color: "transparent"
                foreground: summary.look.secondaryText
                fontWeight: Font.Medium
                text: Localization.currentLocale, Localization.text("common.button.done")
                onClicked: summary.done()
            }
        }
    }
}
