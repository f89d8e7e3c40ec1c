import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The rehearsal's setup: the presentation's name, the target duration (seven presets and a
// custom value that steps by five minutes up to two hours), the pace-alert switch and Start.
Rectangle {
    id: setup
    objectName: "rehearsalSetup"
    required property MacRehearsalState rehearsal
    required property RehearsalPalette look
    property string presentationName
    signal cancel()
    signal start()
    color: look.sheetBackground

    function chooseCustom() {
        const next = rehearsal.targetMinutes + 5
        rehearsal.targetMinutes = next <= 120 ? next : 5
    }

    // Tall enough to show the whole setup without scrolling where the window has the room.
    implicitHeight: setupColumn.implicitHeight

    ColumnLayout {
        id: setupColumn
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24; Layout.rightMargin: 24; Layout.topMargin: 20; Layout.bottomMargin: 12
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: setup.presentationName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                font.weight: Font.Medium
                color: setup.look.secondaryText
            }
            RehearsalButton {
                objectName: "rehearsalCancelButton"
                color: "transparent"
                foreground: setup.look.secondaryText
                fontWeight: Font.Normal
                horizontalPadding: 4; verticalPadding: 4
                text: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: setup.cancel()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                width: parent.width
                spacing: 28
                Item { Layout.preferredHeight: 0 }
                ColumnLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 24; Layout.rightMargin: 24
                    spacing: 10
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 72; implicitHeight: 72; radius: 36
                        color: Qt.rgba(0.145, 0.388, 0.922, 0.1)
                        SymbolImage { anchors.centerIn: parent; name: "timer"; size: 32; color: setup.look.brandAdaptive }
                    }
                    Text {
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Layout.alignment: Qt.AlignHCenter
                        text: Localization.currentLocale, Localization.text("rehearsal.title")
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.bold: true
                        color: setup.look.primaryText
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        Layout.maximumWidth: 420
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: Localization.currentLocale, Localization.text("rehearsal.subtitle")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: setup.look.secondaryText
                    }
                }

                // The target duration.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24; Layout.rightMargin: 24
                    implicitHeight: durationColumn.implicitHeight + 32
                    radius: 12
                    color: setup.look.cardSurface
                    ColumnLayout {
                        id: durationColumn
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 12
                        Text {
                            text: Localization.currentLocale, Localization.text("rehearsal.targetDuration.label")
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: setup.look.mutedText
                        }
                        // Four chips a row, in positioners, never straight in a layout: a Qt 6.4
                        // layout lays out a removed child until its next polish.
                        Column {
                            id: chipRows
                            Layout.fillWidth: true
                            spacing: 12
                            readonly property real chipWidth: (width - 3 * 8) / 4
                            Repeater {
                                model: [[5, 10, 15, 20], [30, 45, 60]]
                                Row {
                                    required property var modelData
                                    required property int index
                                    spacing: 8
                                    Repeater {
                                        model: modelData
                                        RehearsalChip {
                                            required property int modelData
                                            width: chipRows.chipWidth
                                            selected: setup.rehearsal.targetMinutes === modelData
                                            text: Localization.currentLocale, setup.rehearsal.format("duration.compact.minutesOnly", [modelData])
                                            label: Localization.currentLocale, setup.rehearsal.format("timer.minutesShort", [modelData])
                                            onClicked: setup.rehearsal.targetMinutes = modelData
                                        }
                                    }
                                    RehearsalChip {
                                        objectName: "customDurationChip"
                                        visible: index === 1
                                        width: chipRows.chipWidth
                                        selected: setup.rehearsal.isCustomDuration
                                        text: Localization.currentLocale, selected ? setup.rehearsal.format("timer.minutesShort", [setup.rehearsal.targetMinutes])
                                                                                   : Localization.text("rehearsal.duration.custom")
                                        label: Localization.currentLocale, Localization.text("rehearsal.duration.custom")
                                        onClicked: setup.chooseCustom()
                                    }
                                }
                            }
                        }
                    }
                }

                // The options.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24; Layout.rightMargin: 24
                    spacing: 12
                    Text {
                        text: Localization.currentLocale, Localization.text("rehearsal.options.label")
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: setup.look.mutedText
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: optionRow.implicitHeight + 24
                        radius: 8
                        color: setup.look.cardSurface
                        RowLayout {
                            id: optionRow
                            x: 12; y: 12
                            width: parent.width - 24
                            spacing: 10
                            SymbolImage { name: "bell.badge"; size: 16; color: setup.look.brandAdaptive; Layout.preferredWidth: 20 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    text: Localization.currentLocale, Localization.text("rehearsal.option.paceAlerts.title")
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    color: setup.look.primaryText
                                }
                                Text {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: Localization.currentLocale, Localization.text("rehearsal.option.paceAlerts.subtitle")
                                    textFormat: Text.PlainText
                                    font.pixelSize: 11
                                    color: setup.look.mutedText
                                }
                            }
                            TamveloSwitch {
                                objectName: "paceAlertsSwitch"
                                Accessible.name: Localization.currentLocale, Localization.text("rehearsal.option.paceAlerts.title")
                                checked: setup.rehearsal.paceAlerts
                                onToggled: setup.rehearsal.paceAlerts = checked
                            }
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
            Item { Layout.fillWidth: true }
            RehearsalButton {
                objectName: "startRehearsalButton"
                color: setup.look.brandPrimary
                symbol: "play.fill"
                horizontalPadding: 24
                fontSize: 15
                text: Localization.currentLocale, Localization.text("rehearsal.button.start")
                onClicked: setup.start()
            }
        }
    }
}
