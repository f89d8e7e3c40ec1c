import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One recorded session: its kind and start, four figures, and once loaded the time spent on
// each slide as bars (the widest is the slide with the most time). Handed another session, it
// loads that one's timings at once.
ScrollView {
    id: pane
    objectName: "sessionDetailPane"
    required property var session
    required property string presentationName
    required property int slideCount
    required property MacSessionHistoryViewModel viewModel
    required property RehearsalPalette look
    contentWidth: availableWidth
    clip: true

    readonly property string sessionId: session ? session.id : ""
    onSessionIdChanged: if (sessionId !== "") viewModel.startLoadSlideTimings(sessionId)
    Component.onCompleted: if (sessionId !== "") viewModel.startLoadSlideTimings(sessionId)

    function dash(value, text) { return value >= 0 ? text : "-" }

    ColumnLayout {
        x: 20
        width: pane.availableWidth - 40
        spacing: 20
        Item { Layout.preferredHeight: 0 }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 40; implicitHeight: 40; radius: 20
                color: Qt.rgba(0.145, 0.388, 0.922, 0.1)
                SymbolImage { anchors.centerIn: parent; name: pane.session.isRehearsal ? "timer" : "play.rectangle.fill"; size: 16; color: pane.look.brandAdaptive }
            }
            ColumnLayout {
                spacing: 2
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: Localization.currentLocale, Localization.text(pane.session.isRehearsal ? "analytics.session.rehearsal" : "analytics.session.live")
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: pane.look.primaryText
                }
                Text {
                    text: Qt.formatDate(pane.session.startedAt, Qt.locale().dateFormat(Locale.LongFormat)) + "   "
                          + Qt.formatTime(pane.session.startedAt, Qt.locale().timeFormat(Locale.ShortFormat))
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: pane.look.mutedText
                }
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                visible: pane.session.deviceKey !== ""
                implicitWidth: deviceText.implicitWidth + 16
                implicitHeight: deviceText.implicitHeight + 6
                radius: height / 2
                color: pane.look.cardSurface
                Text {
                    id: deviceText
                    anchors.centerIn: parent
                    text: Localization.currentLocale, pane.session.deviceKey !== "" ? Localization.text(pane.session.deviceKey) : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: pane.look.mutedText
                }
            }
        }

        // A Qt 6.4 layout lays out a removed child until its next polish: the figures stand in
        // a Grid, never straight in a layout.
        Grid {
            id: figures
            Layout.fillWidth: true
            columns: 2
            rowSpacing: 10
            columnSpacing: 10
            Repeater {
                model: [
                    { key: "analytics.detail.duration", value: pane.session.durationText },
                    { key: "analytics.detail.slidesVisited", value: pane.dash(pane.session.slidesVisited, pane.session.slidesVisited + "/" + pane.slideCount) },
                    { key: "analytics.detail.avgPerSlide", value: pane.session.averagePerSlideText },
                    { key: "analytics.detail.device", value: (Localization.currentLocale, Localization.text(pane.session.deviceKey !== "" ? pane.session.deviceKey : "analytics.detail.unknown")) }
                ]
                Rectangle {
                    required property var modelData
                    width: (figures.width - figures.columnSpacing) / 2
                    implicitHeight: card.implicitHeight + 20
                    radius: 8
                    color: pane.look.cardSurface
                    Accessible.role: Accessible.StaticText
                    Accessible.name: cardTitle.text + ": " + modelData.value
                    ColumnLayout {
                        id: card
                        anchors.centerIn: parent
                        spacing: 4
                        Text {
                            id: cardTitle
                            Layout.alignment: Qt.AlignHCenter
                            text: Localization.currentLocale, Localization.text(modelData.key)
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: pane.look.mutedText
                        }
                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            text: modelData.value
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.bold: true
                            color: pane.look.primaryText
                        }
                    }
                }
            }
        }

        // While the timings load: a small shimmering bar.
        Rectangle {
            visible: pane.viewModel.isLoadingTimings
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 8
            implicitWidth: 50; implicitHeight: 12; radius: 3
            color: Theme.dark ? "#27272A" : "#F4F4F5"
            Shimmer { anchors.fill: parent }
        }

        ColumnLayout {
            objectName: "slideBreakdown"
            visible: !pane.viewModel.isLoadingTimings && pane.viewModel.slideTimingCount > 0
            Layout.fillWidth: true
            spacing: 12
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("analytics.detail.slideBreakdown")
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: pane.look.mutedText
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: bars.implicitHeight + 24
                radius: 8
                color: pane.look.cardSurface
                // The bars stand in a Column, never straight in a layout: a Qt 6.4 layout lays
                // out a removed child until its next polish.
                Column {
                    id: bars
                    x: 12; y: 12
                    width: parent.width - 24
                    spacing: 6
                    Repeater {
                        model: pane.viewModel.slideBreakdown
                        RowLayout {
                            id: barRow
                            required property var modelData
                            readonly property string slideText: Localization.currentLocale, pane.viewModel.format("rehearsal.slideBreakdown.slideLabel", [modelData.slideNumber])
                            width: bars.width
                            spacing: 8
                            Accessible.role: Accessible.StaticText
                            Accessible.name: slideText + ": " + modelData.timeText
                            Text {
                                Layout.preferredWidth: 56
                                horizontalAlignment: Text.AlignRight
                                text: barRow.slideText
                                textFormat: Text.PlainText
                                elide: Text.ElideLeft
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: pane.look.secondaryText
                            }
                            Item {
                                Layout.fillWidth: true
                                implicitHeight: 12
                                Rectangle {
                                    width: parent.width * barRow.modelData.scale
                                    height: 12
                                    radius: 3
                                    color: "#2563eb"
                                }
                            }
                            Text {
                                Layout.preferredWidth: 40
                                text: barRow.modelData.timeText
                                textFormat: Text.PlainText
                                font.family: "monospace"
                                font.pixelSize: 11
                                color: pane.look.mutedText
                            }
                        }
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 0 }
    }
}
