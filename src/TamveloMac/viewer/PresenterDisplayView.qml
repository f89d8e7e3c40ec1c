import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The presenter display of the built-in viewer: header with live or paused badge, elapsed time
// and time of day, and slide counter; the current and next slide beside the notes; and the
// control bar. Everything comes from the viewer (the application's "Viewer" unless a host
// passes another) through its display model; every control calls the viewer.
Item {
    id: root
    property QtObject viewerService: Viewer
    readonly property alias display: display
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color faintText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color hairline: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color amber: "#f59e0b"
    readonly property color red: "#ef4444"
    readonly property color badgeColor: display.isPaused ? amber : red
    // Previews are asked for in pixels; before the view is on a screen the ratio reads 0.
    readonly property real pixelRatio: Math.max(1, Screen.devicePixelRatio)

    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    PresenterDisplayModel {
        id: display
        viewer: root.viewerService
    }

    PresenterBackgroundView { anchors.fill: parent }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 16
            color: Theme.dark ? Qt.rgba(0.12, 0.12, 0.13, 0.85) : Qt.rgba(1, 1, 1, 0.8)
            RowLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                Rectangle {
                    implicitWidth: 32
                    implicitHeight: 32
                    radius: 8
                    gradient: Gradient {
                        orientation: Gradient.Vertical
                        GradientStop { position: 0; color: Theme.brandPrimary }
                        GradientStop { position: 1; color: "#1d4ed8" }
                    }
                    SymbolImage { anchors.centerIn: parent; name: "person.wave.2.fill"; color: "white"; size: 15 }
                }
                Text {
                    objectName: "displayTitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.tr("presenter.display.title")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.colors.textPrimary
                }
                Item { Layout.fillWidth: true }
                // Live or paused.
                Rectangle {
                    objectName: "statusBadge"
                    implicitWidth: badgeRow.implicitWidth + 16
                    implicitHeight: badgeRow.implicitHeight + 12
                    radius: height / 2
                    color: Qt.rgba(root.badgeColor.r, root.badgeColor.g, root.badgeColor.b, 0.12)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: badgeText.text
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 6
                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 8; height: 8
                            Rectangle { id: badgeRing; anchors.fill: parent; radius: 4; color: root.badgeColor }
                            Rectangle { anchors.fill: parent; radius: 4; color: root.badgeColor }
                            Pulse { target: badgeRing }
                        }
                        Text {
                            id: badgeText
                            objectName: "statusText"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: root.tr(display.isPaused ? "presenter.quick.pause" : "presenter.status.live")
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            font.bold: true
                            color: root.badgeColor
                        }
                    }
                }
                // Elapsed time and time of day.
                Rectangle {
                    objectName: "timerPill"
                    implicitWidth: timerRow.implicitWidth + 16
                    implicitHeight: timerRow.implicitHeight + 12
                    radius: 6
                    color: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.04)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Localization.currentLocale, display.elapsedAccessibilityLabel
                    Row {
                        id: timerRow
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: "clock.fill"; color: root.secondaryText; size: 12 }
                        Text {
                            objectName: "elapsedText"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.verticalCenter: parent.verticalCenter
                            text: display.elapsedText
                            font.family: "monospace"
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Theme.colors.textPrimary
                        }
                        Text { Accessible.role: Accessible.StaticText; Accessible.name: text; anchors.verticalCenter: parent.verticalCenter; text: "\u2022"; color: root.faintText }
                        Text {
                            objectName: "timeOfDay"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.verticalCenter: parent.verticalCenter
                            text: display.timeOfDayText
                            font.family: "monospace"
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: root.secondaryText
                        }
                    }
                }
                SlideCounter {
                    objectName: "displayCounter"
                    current: display.currentSlide
                    total: display.totalSlides
                    size: 0
                }
            }
        }

        // Slides and notes.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 12
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 8

                GlassCard {
                    objectName: "currentCard"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    padding: 8
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: root.tr("presenter.slide.current.label")
                                textFormat: Text.PlainText
                                font.pixelSize: 10; font.bold: true; font.letterSpacing: 0.5
                                color: root.secondaryText
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "currentNumber"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: display.currentSlide
                                font.pixelSize: 12; font.weight: Font.Medium
                                color: Theme.brandAdaptive
                            }
                        }
                        Rectangle {
                            id: currentPreview
                            objectName: "currentPreview"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            radius: 8
                            color: "black"
                            border.width: 3
                            border.color: Theme.brandPrimary
                            onWidthChanged: display.setCurrentPreviewSize(width * root.pixelRatio, height * root.pixelRatio)
                            onHeightChanged: display.setCurrentPreviewSize(width * root.pixelRatio, height * root.pixelRatio)
                            SlideImageItem {
                                objectName: "currentImage"
                                anchors.fill: parent
                                anchors.margins: 4
                                visible: display.hasCurrentSlideImage
                                image: display.currentSlideImage
                            }
                            MacSlidePreviewSkeleton {
                                anchors.fill: parent
                                anchors.margins: 4
                                visible: !display.hasCurrentSlideImage
                            }
                        }
                    }
                }

                GlassCard {
                    objectName: "nextCard"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 160
                    Layout.maximumHeight: 160
                    padding: 8
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 6
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: root.tr("presenter.slide.next.label")
                                textFormat: Text.PlainText
                                font.pixelSize: 10; font.bold: true; font.letterSpacing: 0.5
                                color: root.secondaryText
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "nextNumber"
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: display.hasNextSlide ? String(display.currentSlide + 1) : root.tr("presenter.status.end")
                                textFormat: Text.PlainText
                                font.pixelSize: display.hasNextSlide ? 12 : 10
                                font.weight: display.hasNextSlide ? Font.Medium : Font.Bold
                                color: display.hasNextSlide ? root.secondaryText : root.amber
                            }
                        }
                        Rectangle {
                            objectName: "nextPreview"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            radius: 8
                            color: Qt.rgba(0, 0, 0, 0.5)
                            border.width: 1
                            border.color: root.hairline
                            onWidthChanged: display.setNextPreviewSize(width * root.pixelRatio, height * root.pixelRatio)
                            onHeightChanged: display.setNextPreviewSize(width * root.pixelRatio, height * root.pixelRatio)
                            SlideImageItem {
                                anchors.fill: parent
                                anchors.margins: 4
                                opacity: 0.9
                                visible: display.hasNextSlide && display.hasNextSlideImage
                                image: display.nextSlideImage
                            }
                            Column {
                                objectName: "endMarker"
                                anchors.centerIn: parent
                                spacing: 6
                                visible: !display.hasNextSlide
                                SymbolImage { anchors.horizontalCenter: parent.horizontalCenter; name: "flag.checkered"; color: root.amber; size: 22 }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    text: root.tr("presenter.status.endOfPresentation")
                                    textFormat: Text.PlainText
                                    font.pixelSize: 10; font.weight: Font.Medium
                                    color: root.secondaryText
                                }
                            }
                        }
                    }
                }
            }

            // Notes.
            GlassCard {
                objectName: "notesCard"
                Layout.preferredWidth: 340
                Layout.fillHeight: true
                padding: 12
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        SymbolImage { name: "note.text"; color: Theme.brandAdaptive; size: 12 }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: root.tr("presenter.notes.title").toUpperCase()
                            textFormat: Text.PlainText
                            font.pixelSize: 10; font.bold: true; font.letterSpacing: 0.5
                            color: root.secondaryText
                        }
                        Item { Layout.fillWidth: true }
                    }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: display.hasNotes
                        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                        Text {
                            objectName: "notesText"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            width: parent.width
                            text: display.notes
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 15
                            lineHeightMode: Text.FixedHeight
                            lineHeight: font.pixelSize + 6
                            color: Theme.colors.textPrimary
                        }
                    }
                    Column {
                        objectName: "notesPlaceholder"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.topMargin: 60
                        spacing: 8
                        visible: !display.hasNotes
                        SymbolImage { anchors.horizontalCenter: parent.horizontalCenter; name: "text.badge.minus"; color: root.faintText; size: 22 }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: root.tr("common.noNotesForSlide")
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: root.secondaryText
                        }
                    }
                }
            }
        }

        // Control bar.
        Rectangle {
            objectName: "controlBar"
            Layout.fillWidth: true
            implicitHeight: controls.implicitHeight + 16
            color: Theme.dark ? Qt.rgba(0.12, 0.12, 0.13, 0.85) : Qt.rgba(1, 1, 1, 0.8)
            Accessible.role: Accessible.ToolBar
            Accessible.name: root.tr("accessibility.presentation.controls")
            RowLayout {
                id: controls
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                // Right to left the steps run from the right, first to last, and point that way.
                Row {
                    spacing: 6
                    PresenterControlButton { objectName: "first"; icon: "backward.end.fill"; label: root.tr("navigator.quickJump.first"); onClicked: display.goToFirstSlide() }
                    PresenterControlButton { objectName: "previous"; icon: "chevron.backward"; label: root.tr("common.button.previous"); onClicked: display.previousSlide() }
                    PresenterControlButton { objectName: "next"; icon: "chevron.forward"; label: root.tr("common.button.next"); onClicked: display.nextSlide() }
                    PresenterControlButton { objectName: "last"; icon: "forward.end.fill"; label: root.tr("navigator.quickJump.last"); onClicked: display.goToLastSlide() }
                }
                Item { Layout.fillWidth: true }
                Row {
                    spacing: 6
                    PresenterControlButton {
                        objectName: "black"; icon: "rectangle.fill"; label: root.tr("control.quickAction.black")
                        isActive: display.screenOverlay === 1; activeColor: "black"
                        onClicked: display.toggleBlackScreen()
                    }
                    PresenterControlButton {
                        objectName: "white"; icon: "rectangle"; label: root.tr("control.quickAction.white")
                        isActive: display.screenOverlay === 2; activeColor: "gray"
                        onClicked: display.toggleWhiteScreen()
                    }
                }
                PresenterControlButton {
                    objectName: "pausePlay"
                    icon: display.isPaused ? "play.fill" : "pause.fill"
                    label: root.tr(display.isPaused ? "presenter.quick.play" : "presenter.quick.pause")
                    isActive: display.isPaused
                    onClicked: display.togglePause()
                }
                Item { Layout.fillWidth: true }
                TamveloButton {
                    objectName: "endButton"
                    title: root.tr("presenter.button.end")
                    icon: "stop.fill"
                    variant: 2
                    size: 1
                    Accessible.name: root.tr("accessibility.presentation.end.label")
                    Accessible.description: root.tr("accessibility.presentation.end.hint")
                    onClicked: display.showEndConfirmation = true
                }
            }
        }
    }

    // End confirmation.
    Connections {
        target: display
        function onShowEndConfirmationChanged() {
            if (display.showEndConfirmation) endConfirmation.open()
            else endConfirmation.close()
        }
    }
    TamveloDialog {
        id: endConfirmation
        objectName: "endConfirmation"
        title: root.tr("presenter.endConfirmation.title")
        onClosed: display.showEndConfirmation = false
        message: root.tr("presenter.endConfirmation.message")
        footer: TamveloDialogButtonBox {
            TamveloDialogButton {
                objectName: "cancelEnd"
                Accessible.onPressAction: clicked()
                text: root.tr("common.button.cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            TamveloDialogButton {
                objectName: "confirmEnd"
                Accessible.onPressAction: clicked()
                text: root.tr("presenter.button.end")
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: display.endPresentation()
            }
        }
    }
}
