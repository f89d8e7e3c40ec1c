import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One support request as a conversation: its subject, status, number and category, the files
// attached to it, the messages (the user's on the right, support's on the left) and a reply
// field. Loads the request afresh whenever another one is chosen.
ColumnLayout {
    id: root
    objectName: "ticketDetailPanel"
    required property SupportTicketsModel model
    spacing: 0
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color mutedText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color faintText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property string trimmedReply: model.trimmedText(reply.text)
    readonly property bool hasTicket: model.ticket.id !== undefined
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    function send() {
        if (root.model.sendReply(reply.text)) reply.text = ""
    }

    Connections {
        target: root.model
        function onSelectedTicketIdChanged() { reply.text = "" }
    }

    // Header.
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "ticketSubject"
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: root.hasTicket ? root.model.ticket.subject : "..."
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.hasTicket ? root.primaryText : root.faintText
            }
            RowLayout {
                visible: root.hasTicket
                spacing: 6
                TicketStatusBadge { status: root.hasTicket ? root.model.ticket.status : "open" }
                Text {
                    text: root.hasTicket ? root.model.ticket.number : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    color: root.faintText
                }
                Text {
                    text: root.hasTicket ? root.tr("support.category." + root.model.ticket.category) : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    color: root.mutedText
                }
            }
            Flow {
                Layout.fillWidth: true
                visible: root.model.attachments.length > 0
                spacing: 6
                Repeater {
                    model: root.model.attachments
                    delegate: TamveloButton {
                        required property var modelData
                        variant: 1
                        size: 0
                        icon: "paperclip"
                        title: modelData.name
                        Accessible.role: Accessible.Link
                        onClicked: root.model.openAttachment(modelData.path)
                    }
                }
            }
            Text {
                objectName: "attachmentOpenError"
                visible: root.model.attachmentError !== ""
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                text: root.model.attachmentError
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 10
                color: "#ef4444"
            }
        }
    }
    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1) }

    // Messages.
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        MacTicketDetailLoadingSkeleton {
            anchors.fill: parent
            visible: Support.isLoadingDetail
        }
        ColumnLayout {
            anchors.centerIn: parent
            visible: !Support.isLoadingDetail && root.model.messages.length === 0
            spacing: 8
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "bubble.left.and.bubble.right"; color: root.faintText; size: 20 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.tr("support.noMessages")
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: root.mutedText
            }
        }
        ListView {
            id: thread
            objectName: "ticketThread"
            anchors.fill: parent
            anchors.leftMargin: 12; anchors.rightMargin: 12; anchors.topMargin: 8; anchors.bottomMargin: 8
            visible: !Support.isLoadingDetail && count > 0
            clip: true
            spacing: 8
            model: root.model.messages
            ScrollBar.vertical: ScrollBar {}
            onCountChanged: Qt.callLater(positionViewAtEnd)
            delegate: RowLayout {
                id: message
                required property var modelData
                width: ListView.view.width
                Item { visible: message.modelData.fromUser; Layout.fillWidth: true; Layout.minimumWidth: 40 }
                ColumnLayout {
                    spacing: 4
                    Layout.maximumWidth: message.width - 48
                    Rectangle {
                        Layout.alignment: message.modelData.fromUser ? Qt.AlignRight : Qt.AlignLeft
                        implicitWidth: Math.min(body.implicitWidth, message.width - 72) + 24
                        implicitHeight: body.implicitHeight + 16
                        radius: 12
                        color: message.modelData.fromUser ? Theme.brandPrimary : (Theme.dark ? "#1f1f1f" : "#f9fafb")
                        TextEdit {
                            id: body
                            x: 12; y: 8
                            width: parent.width - 24
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            text: message.modelData.body
                            textFormat: TextEdit.PlainText
                            font.pixelSize: 11
                            color: message.modelData.fromUser ? "white" : (Theme.dark ? "white" : "#1a1a1a")
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    Text {
                        Layout.alignment: message.modelData.fromUser ? Qt.AlignRight : Qt.AlignLeft
                        objectName: "messageTime"
                        text: Localization.currentLocale, root.model.relativeTime(message.modelData.createdAt, root.model.now)
                        textFormat: Text.PlainText
                        font.pixelSize: 9
                        color: root.faintText
                    }
                }
                Item { visible: !message.modelData.fromUser; Layout.fillWidth: true; Layout.minimumWidth: 40 }
            }
        }
    }
    Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1) }

    // Reply.
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
        spacing: 8
        TamveloTextField {
            id: reply
            objectName: "replyField"
            Layout.fillWidth: true
            placeholderText: root.tr("support.reply.placeholder")
            Accessible.name: root.tr("support.reply.placeholder")
            font.pixelSize: 11
            onAccepted: root.send()
        }
        SkeletonBone {
            visible: Support.isSending
            Layout.preferredWidth: 24
            Layout.preferredHeight: 12
            radiusValue: 3
        }
        IconButton {
            objectName: "sendReplyButton"
            visible: !Support.isSending
            enabled: root.trimmedReply !== ""
            icon: "arrow.up.circle.fill"
            Accessible.name: root.tr("support.sendReply")
            onClicked: root.send()
        }
    }
}
