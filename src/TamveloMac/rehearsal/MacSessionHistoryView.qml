import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The session history sheet of one presentation: its analytics and the list of its recorded
// sessions beside the detail of the one chosen; a placeholder while they load and an empty
// state when there is none. It changes no data.
Rectangle {
    id: root
    objectName: "sessionHistoryView"
    property string presentationId
    property string presentationName
    property int slideCount: 0
    signal done()

    readonly property RehearsalPalette look: RehearsalPalette {}
    property var selectedSession: null
    readonly property var sessions: viewModel.sessions
    readonly property var analytics: viewModel.analytics

    implicitWidth: 760
    implicitHeight: 560
    color: look.sheetBackground

    MacSessionHistoryViewModel { id: viewModel }
    readonly property MacSessionHistoryViewModel historyModel: viewModel
    Component.onCompleted: viewModel.startLoad(presentationId)

    component StatCard: Rectangle {
        property string label
        property string value
        property color accent
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: cardColumn.implicitHeight + 16
        radius: 8
        color: Qt.rgba(accent.r, accent.g, accent.b, 0.08)
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value
        ColumnLayout {
            id: cardColumn
            x: 8; y: 8
            width: parent.width - 16
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: parent.parent.label
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                font.weight: Font.Medium
                color: root.look.mutedText
            }
            Text {
                text: parent.parent.value
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: root.look.primaryText
            }
        }
    }

    function duration(seconds) { return Localization.currentLocale, viewModel.compactDuration(seconds) }
    function label(key) { return Localization.currentLocale, Localization.text(key) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 12; Layout.bottomMargin: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: root.label("analytics.title")
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: root.look.primaryText
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: root.presentationName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    color: root.look.secondaryText
                }
            }
            RehearsalButton {
                objectName: "sessionHistoryDoneButton"
                color: "transparent"
                foreground: root.look.brandAdaptive
                fontWeight: Font.Normal
                horizontalPadding: 4; verticalPadding: 4
                text: root.label("common.button.done")
                onClicked: root.done()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }

        MacSessionHistoryLoadingSkeleton {
            visible: viewModel.isLoading
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        ColumnLayout {
            objectName: "sessionHistoryEmpty"
            visible: !viewModel.isLoading && root.sessions.length === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16
            Item { Layout.fillHeight: true }
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "chart.bar"; size: 40; color: root.look.mutedText }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: root.label("analytics.empty.title")
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: root.look.primaryText
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 300
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.label("analytics.empty.subtitle")
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: root.look.secondaryText
            }
            Item { Layout.fillHeight: true }
        }

        SplitView {
            objectName: "sessionHistorySplit"
            visible: !viewModel.isLoading && root.sessions.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Horizontal
            // A hairline in the theme's separator colour, in a strip wide enough to drag.
            handle: Item {
                implicitWidth: 5
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 1
                    height: parent.height
                    color: Theme.colors.borderSubtle
                }
            }

            ColumnLayout {
                SplitView.minimumWidth: 240
                SplitView.preferredWidth: 280
                spacing: 0
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 8
                    RowLayout {
                        spacing: 8
                        StatCard { label: root.label("analytics.totalSessions"); value: String(root.analytics.totalSessions); accent: "#2563eb" }
                        StatCard { label: root.label("analytics.avgDuration"); value: root.duration(root.analytics.avgDurationSeconds); accent: "#16a34a" }
                    }
                    RowLayout {
                        spacing: 8
                        StatCard { label: root.label("analytics.bestTime"); value: root.duration(root.analytics.bestDurationSeconds); accent: "#34c759" }
                        StatCard { label: root.label("analytics.worstTime"); value: root.duration(root.analytics.worstDurationSeconds); accent: "#ff9500" }
                    }
                    RowLayout {
                        spacing: 8
                        StatCard { label: root.label("analytics.avgSlides"); value: root.analytics.avgSlidesVisited + "/" + root.slideCount; accent: "#af52de" }
                        StatCard { label: root.label("analytics.avgTimePerSlide"); value: root.duration(root.analytics.avgTimePerSlideSeconds); accent: "#32ade6" }
                    }
                    RowLayout {
                        spacing: 8
                        StatCard { label: root.label("analytics.thisWeek"); value: String(root.analytics.sessionsThisWeek); accent: "#2563eb" }
                        StatCard { label: root.label("analytics.thisMonth"); value: String(root.analytics.sessionsThisMonth); accent: "#2563eb" }
                    }
                    Rectangle {
                        objectName: "trendBadge"
                        visible: root.analytics.hasTrend === true
                        readonly property bool improving: root.analytics.trendImproving === true
                        readonly property color tint: improving ? "#16a34a" : "#F59E0B"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: trendRow.implicitWidth + 16
                        implicitHeight: trendRow.implicitHeight + 8
                        radius: height / 2
                        color: Qt.rgba(tint.r, tint.g, tint.b, 0.1)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: trendText.text
                        RowLayout {
                            id: trendRow
                            anchors.centerIn: parent
                            spacing: 4
                            SymbolImage { name: parent.parent.improving ? "arrow.down.right" : "arrow.up.right"; size: 11; color: parent.parent.tint }
                            Text {
                                id: trendText
                                text: Localization.currentLocale, root.analytics.hasTrend === true
                                      ? viewModel.format(parent.parent.improving ? "analytics.trend.improving" : "analytics.trend.slower", [root.analytics.trendPercent])
                                      : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: parent.parent.tint
                            }
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.topMargin: 12; Layout.bottomMargin: 4
                    text: root.label("analytics.history")
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: root.look.mutedText
                }
                ListView {
                    objectName: "sessionList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    // Rows change only where sessions change: a pick rebuilds no row and keeps the place.
                    model: viewModel.sessionList
                    delegate: MacSessionRow {
                        x: 8
                        width: ListView.view.width - 16
                        look: root.look
                        selected: root.selectedSession !== null && root.selectedSession.id === session.id
                        onClicked: root.selectedSession = session
                    }
                }
            }

            Item {
                SplitView.minimumWidth: 300
                SplitView.fillWidth: true
                Loader {
                    anchors.fill: parent
                    active: root.selectedSession !== null
                    sourceComponent: MacSessionDetailPane {
                        session: root.selectedSession
                        presentationName: root.presentationName
                        slideCount: root.slideCount
                        viewModel: root.historyModel
                        look: root.look
                    }
                }
                Text {
                    visible: root.selectedSession === null
                    anchors.centerIn: parent
                    width: parent.width - 40
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.label("analytics.selectSession")
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    color: root.look.mutedText
                }
            }
        }
    }
}
