import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// What the main window shows while the user follows someone else's live session: a live badge,
// the deck's name (and, once the presenter ended, a notice), the presenter's slide with the
// progress rail, the own hand and Leave, which asks first. The model follows the services; the
// window hands leaving on to them.
Item {
    id: root
    objectName: "viewerSessionView"
    required property MacViewerSessionModel model
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The live badge, while the session is live (once it ended, the card's notice says so).
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20; Layout.rightMargin: 20; Layout.topMargin: 12
            Rectangle {
                objectName: "liveBadge"
                visible: !root.model.sessionEnded
                implicitWidth: badge.implicitWidth + 32
                implicitHeight: badge.implicitHeight + 16
                radius: height / 2
                color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.1)
                RowLayout {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 8
                    Item {
                        implicitWidth: 8; implicitHeight: 8
                        Rectangle { id: dot; anchors.fill: parent; radius: 4; color: Theme.brandPrimary }
                        Rectangle { id: ring; anchors.fill: parent; radius: 4; color: Theme.brandPrimary }
                        Pulse { target: ring; isPulsing: true }
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: root.tr("session.viewerTitle")
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 0.5
                        color: Theme.brandAdaptive
                    }
                }
            }
            Item { Layout.fillWidth: true }
        }

        Item { Layout.fillHeight: true }

        // The card.
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 20; Layout.rightMargin: 20
            Layout.preferredWidth: Math.min(400, root.width - 40)
            implicitHeight: card.implicitHeight + 80
            radius: 10
            color: Theme.dark ? Qt.rgba(0.12, 0.12, 0.13, 0.7) : Qt.rgba(1, 1, 1, 0.7)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, Theme.dark ? 0.08 : 0.32)

            ColumnLayout {
                id: card
                anchors.centerIn: parent
                width: parent.width - 40
                spacing: 20

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        objectName: "viewerPresentationName"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: Localization.currentLocale, root.model.displayName
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 18
                        font.bold: true
                        color: root.primaryText
                    }
                    Text {
                        objectName: "sessionEndedNotice"
                        visible: root.model.sessionEnded
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: root.tr("session.sessionEnded")
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: "orange"
                    }
                }

                // The presenter's slide, while there is a presenter to follow.
                ColumnLayout {
                    visible: !root.model.sessionEnded
                    Layout.fillWidth: true
                    spacing: 12
                    SlideCounter {
                        objectName: "viewerSlideCounter"
                        Layout.alignment: Qt.AlignHCenter
                        current: root.model.currentSlide
                        total: root.model.totalSlides
                        size: 1
                    }
                    ProgressRail {
                        visible: root.model.totalSlides >= 1
                        Layout.fillWidth: true
                        Layout.leftMargin: 32; Layout.rightMargin: 32
                        current: root.model.currentSlide
                        total: root.model.totalSlides
                    }
                }

                // The hand area.
                Text {
                    objectName: "handRaisingClosed"
                    visible: root.model.handArea === "closed"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.alignment: Qt.AlignHCenter
                    text: root.tr("session.handRaisingClosed")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: Theme.colors.textSecondary
                }
                ViewerCapsuleButton {
                    objectName: "raiseHandButton"
                    visible: root.model.handArea === "button"
                    Layout.alignment: Qt.AlignHCenter
                    enabled: !root.model.isRaisingHand
                    icon: "hand.raised.fill"
                    title: root.tr("session.raiseHand")
                    fill: "orange"
                    onClicked: root.model.raiseHandPressed()
                }
                Rectangle {
                    objectName: "handRaisedPanel"
                    visible: root.model.handArea === "raised"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: raised.implicitWidth + 24
                    implicitHeight: raised.implicitHeight + 24
                    radius: 12
                    color: Qt.rgba(1, 0.65, 0, 0.08)
                    ColumnLayout {
                        id: raised
                        anchors.centerIn: parent
                        spacing: 8
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            spacing: 8
                            SymbolImage { name: "hand.raised.fill"; size: 14; color: "orange" }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                text: root.tr("session.handRaised")
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: "orange"
                            }
                        }
                        Text {
                            objectName: "handAcknowledged"
                            visible: root.model.handAcknowledged
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.alignment: Qt.AlignHCenter
                            text: root.tr("session.handAcknowledged")
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: "#16a34a"
                        }
                        Text {
                            objectName: "queuePosition"
                            visible: root.model.myPosition >= 1
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.alignment: Qt.AlignHCenter
                            text: Localization.currentLocale, root.model.queuePositionText
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: Theme.colors.textSecondary
                        }
                        TamveloButton {
                            objectName: "lowerHandButton"
                            Layout.alignment: Qt.AlignHCenter
                            variant: 1
                            enabled: !root.model.isLoweringHand
                            title: root.tr("session.lowerHand")
                            onClicked: root.model.lowerHand()
                        }
                    }
                }

                ViewerCapsuleButton {
                    objectName: "leaveSessionButton"
                    Layout.alignment: Qt.AlignHCenter
                    icon: "rectangle.portrait.and.arrow.right"
                    title: root.tr("session.leaveSession")
                    fill: Theme.colors.danger
                    onClicked: leaveDialog.open()
                }
            }
        }

        Item { Layout.fillHeight: true }
    }

    TamveloDialog {
        id: leaveDialog
        objectName: "leaveSessionConfirmation"
        title: root.tr("session.leaveSession")
        message: root.tr("session.leaveConfirmation")
        footer: TamveloDialogButtonBox {
            TamveloDialogButton {
                Accessible.onPressAction: clicked()
                text: root.tr("common.button.cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            TamveloDialogButton {
                objectName: "confirmLeaveSession"
                Accessible.onPressAction: clicked()
                text: root.tr("session.leaveSession")
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: { leaveDialog.close(); root.model.leave() }
            }
        }
    }

    Connections {
        target: root.model
        function onChanged() {
            if (root.model.showRaiseHandSheet && !raiseSheet.visible) raiseSheet.open()
            else if (!root.model.showRaiseHandSheet && raiseSheet.visible) raiseSheet.close()
        }
    }
    // The question for a raised hand, while the session takes questions.
    Popup {
        id: raiseSheet
        objectName: "raiseHandSheet"
        anchors.centerIn: parent
        modal: true
        padding: 32
        closePolicy: Popup.CloseOnEscape
        onClosed: if (root.model.showRaiseHandSheet) root.model.cancelRaiseSheet()
        background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
        contentItem: ColumnLayout {
            spacing: 20
            width: 296
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "hand.raised.fill"; size: 36; color: "orange" }
                Text {
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Layout.alignment: Qt.AlignHCenter
                    text: root.tr("session.raiseHand")
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.bold: true
                    color: Theme.colors.textPrimary
                }
            }
            TamveloTextArea {
                id: questionField
                objectName: "questionField"
                visible: root.model.questionsAllowed
                Layout.preferredWidth: 280
                Layout.alignment: Qt.AlignHCenter
                Accessible.name: placeholderText
                placeholderText: root.tr("session.questionPlaceholder")
                wrapMode: TextEdit.Wrap
                text: root.model.question
                onTextChanged: if (text !== root.model.question) root.model.question = text
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 12
                TamveloButton {
                    variant: 1
                    title: root.tr("common.button.cancel")
                    onClicked: root.model.cancelRaiseSheet()
                }
                TamveloButton {
                    objectName: "confirmRaiseHand"
                    variant: 0
                    enabled: !root.model.isRaisingHand
                    title: root.tr("session.raiseHand")
                    onClicked: root.model.raiseFromSheet()
                }
            }
        }
    }
}
