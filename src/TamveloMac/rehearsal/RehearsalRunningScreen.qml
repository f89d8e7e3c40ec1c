import QtQuick
import QtQuick.Layouts
import Tamvelo

// The running rehearsal: the whole sheet coloured by the pace, the clock, the target and the
// time left or over, the slide navigator, pause or resume, and stop.
Item {
    id: running
    objectName: "rehearsalRunning"
    required property MacRehearsalState rehearsal
    required property RehearsalPalette look

    readonly property var paceLook: ({
        onTrack: { color: Qt.rgba(0.145, 0.388, 0.922, 1), symbol: "checkmark.circle", key: "rehearsal.pace.onTrack" },
        ahead: { color: Qt.rgba(0.086, 0.639, 0.290, 0.8), symbol: "hare", key: "rehearsal.pace.ahead" },
        behind: { color: Qt.rgba(0.961, 0.620, 0.043, 0.8), symbol: "tortoise", key: "rehearsal.pace.behind" },
        overTime: { color: Qt.rgba(0.937, 0.267, 0.267, 0.8), symbol: "exclamationmark.triangle", key: "rehearsal.pace.overTime" }
    })
    readonly property var paceStyle: paceLook[rehearsal.pace] || paceLook.onTrack
    readonly property bool hasNavigator: rehearsal.totalSlides >= 1 && rehearsal.currentSlide >= 1

    // The sheet's own background first: the pace colours are partly transparent.
    Rectangle { anchors.fill: parent; color: running.look.sheetBackground }
    Rectangle {
        anchors.fill: parent
        color: running.paceStyle.color
        Behavior on color { ColorAnimation { duration: 500; easing.type: Easing.InOutQuad } }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24; Layout.rightMargin: 24; Layout.topMargin: 20
            RehearsalButton {
                objectName: "rehearsalCloseButton"
                round: true
                implicitWidth: 28
                color: "transparent"
                symbol: "xmark.circle.fill"
                symbolSize: 22
                foreground: Qt.rgba(1, 1, 1, 0.8)
                label: Localization.currentLocale, Localization.text("rehearsal.button.stop")
                onClicked: running.rehearsal.stop()
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "paceBadge"
                implicitWidth: badgeRow.implicitWidth + 24
                implicitHeight: badgeRow.implicitHeight + 12
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.2)
                Accessible.role: Accessible.StaticText
                Accessible.name: badgeText.text
                RowLayout {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolImage { name: running.paceStyle.symbol; size: 13; color: "white" }
                    Text {
                        id: badgeText
                        text: Localization.currentLocale, Localization.text(running.paceStyle.key)
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            Text {
                objectName: "rehearsalElapsed"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: running.rehearsal.formatTime(running.rehearsal.elapsedSeconds)
                textFormat: Text.PlainText
                font.family: "monospace"
                font.pixelSize: 64
                font.bold: true
                color: "white"
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Text {
                    text: Localization.currentLocale, Localization.text("rehearsal.timer.target")
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                Text {
                    text: running.rehearsal.formatTime(running.rehearsal.targetMinutes * 60)
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
            Text {
                objectName: "rehearsalRemaining"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                readonly property bool hasTimeLeft: running.rehearsal.remainingSeconds >= 1
                text: Localization.currentLocale, hasTimeLeft
                      ? running.rehearsal.format("rehearsal.timer.remaining", [running.rehearsal.formatTime(running.rehearsal.remainingSeconds)])
                      : running.rehearsal.format("rehearsal.timer.over", [running.rehearsal.formatTime(running.rehearsal.overtimeSeconds)])
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: hasTimeLeft ? Qt.rgba(1, 1, 1, 0.5) : Qt.rgba(0.937, 0.267, 0.267, 0.8)
            }
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            objectName: "rehearsalSlideNavigator"
            visible: running.hasNavigator
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            spacing: 20
            RehearsalButton {
                objectName: "rehearsalPreviousSlide"
                round: true
                implicitWidth: 36
                enabled: running.rehearsal.currentSlide >= 2
                color: Qt.rgba(1, 1, 1, 0.15)
                symbol: "chevron.backward"
                symbolSize: 15
                foreground: Qt.rgba(1, 1, 1, enabled ? 0.8 : 0.3)
                label: Localization.currentLocale, Localization.text("accessibility.slide.previous.label")
                onClicked: if (enabled) running.rehearsal.previousSlide()
            }
            Text {
                objectName: "rehearsalSlidePosition"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, running.rehearsal.format("presenter.slide.of", [running.rehearsal.currentSlide, running.rehearsal.totalSlides])
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.7)
            }
            RehearsalButton {
                objectName: "rehearsalNextSlide"
                round: true
                implicitWidth: 36
                enabled: running.rehearsal.currentSlide < running.rehearsal.totalSlides
                color: Qt.rgba(1, 1, 1, 0.15)
                symbol: "chevron.forward"
                symbolSize: 15
                foreground: Qt.rgba(1, 1, 1, enabled ? 0.8 : 0.3)
                label: Localization.currentLocale, Localization.text("accessibility.slide.next.label")
                onClicked: if (enabled) running.rehearsal.nextSlide()
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 32
            spacing: 32
            RehearsalButton {
                objectName: "rehearsalPauseButton"
                round: true
                implicitWidth: 56
                color: "white"
                symbol: running.rehearsal.isPaused ? "play.fill" : "pause.fill"
                symbolSize: 22
                foreground: running.look.brandAdaptive
                label: Localization.currentLocale, Localization.text(running.rehearsal.isPaused ? "presenter.quick.play" : "presenter.quick.pause")
                onClicked: running.rehearsal.isPaused ? running.rehearsal.resume() : running.rehearsal.pause()
            }
            RehearsalButton {
                objectName: "rehearsalStopButton"
                round: true
                implicitWidth: 48
                color: Qt.rgba(1, 1, 1, 0.2)
                symbol: "stop.fill"
                symbolSize: 17
                label: Localization.currentLocale, Localization.text("rehearsal.button.stop")
                onClicked: running.rehearsal.stop()
            }
        }
    }
}
