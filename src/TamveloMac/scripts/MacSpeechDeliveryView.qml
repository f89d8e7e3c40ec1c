import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The speech-delivery screen over the delivery service's timer engine: the speech's clock, the
// current talking point with its time left (or over) and progress, the next point, and the
// controls: previous, start/pause/resume, next, automatic advance, restart and End Speech, which
// asks first and then reports `endRequested`.
Rectangle {
    id: view
    objectName: "speechDeliveryView"
    property var service
    signal endRequested()

    radius: 12
    color: Theme.dark ? "#141414" : "#fafafa"

    readonly property string toggleKey: service.state === "delivering" ? "presenter.quick.pause"
                                       : service.state === "paused" ? "presenter.quick.play" : "scripts.speech.startButton"

    Shortcut { sequence: "Space"; onActivated: view.service.toggle() }
    Shortcut { sequence: "Right"; onActivated: view.service.next() }
    Shortcut { sequence: "Left"; onActivated: view.service.previous() }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "speechName"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Layout.fillWidth: true
                text: view.service.speechName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Text {
                objectName: "pausedLabel"
                visible: view.service.state === "paused"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("scripts.speech.paused")
                font: Theme.fonts.captionMedium
                color: Theme.colors.warning
            }
            Text {
                objectName: "elapsedTime"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: view.service.elapsedText
                font.pixelSize: 28
                font.weight: Font.Bold
                font.family: "monospace"
                color: Theme.colors.textPrimary
            }
        }

        Text {
            objectName: "bulletProgress"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: Localization.currentLocale, view.service.progressText
            font: Theme.fonts.caption
            color: Theme.colors.textSecondary
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12
            color: Theme.dark ? "#1f1f1f" : "#f9fafb"
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 10
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "linkedSlide"
                        visible: view.service.currentLinkedSlide > 0
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: Localization.currentLocale, view.service.currentLinkedSlideText
                        font: Theme.fonts.captionMedium
                        color: Theme.brandAdaptive
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "remainingTime"
                        visible: text !== ""
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: view.service.remainingText
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        font.family: "monospace"
                        color: view.service.isOverTime ? Theme.colors.danger : Theme.colors.textPrimary
                    }
                }
                ProgressBar {
                    Layout.fillWidth: true
                    visible: view.service.remainingText !== ""
                    value: view.service.progress
                }
                Text {
                    objectName: "currentPoint"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: view.service.currentTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    color: Theme.colors.textPrimary
                }
                Text {
                    objectName: "currentContent"
                    visible: text !== ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    text: view.service.currentContent
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    color: Theme.colors.textSecondary
                }
                Item { Layout.fillHeight: true }
                Text {
                    objectName: "upcomingPoint"
                    visible: view.service.upcomingTitle !== ""
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    // The language places the title (and its own colon and spacing).
                    text: (Localization.currentLocale, Localization.text("scripts.speech.nextTitle"))
                          .replace("%@", () => view.service.upcomingTitle)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Theme.fonts.footnote
                    color: Theme.colors.textTertiary
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TamveloButton {
                objectName: "previousButton"
                variant: 1
                icon: "backward.end.fill"
                title: Localization.currentLocale, Localization.text("scripts.speech.previous")
                enabled: view.service.currentBulletIndex > 0
                onClicked: view.service.previous()
            }
            TamveloButton {
                objectName: "toggleButton"
                variant: 0
                icon: view.service.state === "delivering" ? "pause.fill" : "play.fill"
                title: Localization.currentLocale, Localization.text(view.toggleKey)
                onClicked: view.service.toggle()
            }
            TamveloButton {
                objectName: "nextButton"
                variant: 1
                icon: "forward.end.fill"
                title: Localization.currentLocale, Localization.text("scripts.speech.next")
                enabled: view.service.currentBulletIndex < view.service.bulletCount - 1
                onClicked: view.service.next()
            }
            TamveloCheckBox {
                objectName: "autoAdvance"
                text: Localization.currentLocale, Localization.text("scripts.speech.auto")
                checked: view.service.autoAdvance
                onToggled: view.service.autoAdvance = checked
            }
            Item { Layout.fillWidth: true }
            TamveloButton {
                objectName: "restartButton"
                variant: 1
                title: Localization.currentLocale, Localization.text("scripts.speech.restartSession")
                onClicked: restartConfirmation.open()
            }
            TamveloButton {
                objectName: "endButton"
                variant: 2
                title: Localization.currentLocale, Localization.text("scripts.speech.endSpeech")
                onClicked: endConfirmation.open()
            }
        }
    }

    TamveloConfirmDialog {
        id: endConfirmation
        objectName: "endConfirmation"
        title: Localization.currentLocale, Localization.text("scripts.speech.endTitle")
        message: Localization.currentLocale, Localization.text("scripts.speech.endConfirmation")
        confirmTitle: Localization.currentLocale, Localization.text("scripts.speech.endSpeech")
        onConfirmed: view.endRequested()
    }
    TamveloConfirmDialog {
        id: restartConfirmation
        title: Localization.currentLocale, Localization.text("scripts.speech.restartTitle")
        message: Localization.currentLocale, Localization.text("scripts.speech.restartConfirmation")
        confirmTitle: Localization.currentLocale, Localization.text("scripts.speech.restartSession")
        onConfirmed: view.service.restart()
    }
}
