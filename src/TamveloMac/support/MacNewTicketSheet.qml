import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The form for a new support request: a category, a subject, a message and files to attach.
// Busy for the whole send; closes itself once the request exists with every file. A failure
// leaves everything as typed; files that could not be attached stay listed to be sent again.
Rectangle {
    id: root
    objectName: "newTicketSheet"
    signal dismissRequested()
    signal created()
    implicitWidth: 500
    implicitHeight: 520
    color: Theme.dark ? "#1a1a1a" : "white"
    radius: 10
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color hairline: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
    readonly property var categories: [
        ["bug_report", "ladybug.fill", "#ff3b30", "support.category.bugReport"],
        ["feature_request", "lightbulb.fill", "#ff9500", "support.category.featureRequest"],
        ["account_billing", "creditcard.fill", "#007aff", "support.category.accountBilling"],
        ["general_question", "questionmark.circle.fill", "#af52de", "support.category.generalQuestion"]
    ]
    function tr(key) { return Localization.currentLocale, Localization.text(key) }
    // The request's fields are fixed while it is sent and once it exists.
    readonly property bool fieldsEnabled: !form.isSending && !form.isRetrying

    NewTicketForm {
        id: form
        service: Support
        onSubmitted: { root.created(); root.dismissRequested() }
    }

    component Label: Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.Medium
        color: root.primaryText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 16; Layout.bottomMargin: 12
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: root.tr("support.newTicket")
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: root.primaryText
            }
            Item { Layout.fillWidth: true }
            IconButton {
                icon: "xmark"
                size: 24
                Accessible.name: root.tr("common.button.done")
                onClicked: root.dismissRequested()
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: root.hairline }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ColumnLayout {
                x: 16
                width: parent.width - 32
                spacing: 16
                Item { Layout.preferredHeight: 0 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label { text: root.tr("support.selectCategory") }
                    // A Qt 6.4 layout lays out a removed child until its next polish: the cards
                    // stand in a Grid, never straight in a layout.
                    Grid {
                        id: categoryCards
                        Layout.fillWidth: true
                        columns: 2
                        rowSpacing: 6
                        columnSpacing: 6
                        Repeater {
                            model: root.categories
                            delegate: AbstractButton {
                                id: card
                                objectName: "categoryCard_" + modelData[0]
                                required property var modelData
                                readonly property bool selected: form.category === modelData[0]
                                readonly property color tint: modelData[2]
                                width: (categoryCards.width - categoryCards.columnSpacing) / 2
                                enabled: root.fieldsEnabled
                                hoverEnabled: false
                                text: root.tr(modelData[3])
                                Accessible.name: text
                                checked: selected  // read out as the chosen one
                                Accessible.onPressAction: clicked()
                                topPadding: 8; bottomPadding: 8
                                contentItem: RowLayout {
                                    spacing: 6
                                    Item { Layout.fillWidth: true }
                                    SymbolImage {
                                        objectName: "categorySymbol"
                                        name: card.modelData[1]
                                        color: card.selected ? "white" : card.tint
                                        size: 11
                                    }
                                    Text {
                                        text: card.text
                                        textFormat: Text.PlainText
                                        font.pixelSize: 10
                                        font.weight: Font.Medium
                                        color: card.selected ? "white" : root.primaryText
                                    }
                                    Item { Layout.fillWidth: true }
                                }
                                background: Rectangle {
                                    radius: 8
                                    color: card.selected ? card.tint : Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.1)
                                    border.width: 1
                                    border.color: card.selected ? card.tint : root.hairline
                                }
                                onClicked: form.category = modelData[0]
                            }
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label { text: root.tr("support.subject.label") }
                    TamveloTextField {
                        objectName: "subjectField"
                        Layout.fillWidth: true
                        enabled: root.fieldsEnabled
                        placeholderText: root.tr("support.subject.placeholder")
                        Accessible.name: root.tr("support.subject.label")
                        font.pixelSize: 11
                        text: form.subject
                        onTextEdited: form.subject = text
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Label { text: root.tr("support.body.label") }
                    TamveloTextArea {
                        objectName: "bodyField"
                        Layout.fillWidth: true
                        enabled: root.fieldsEnabled
                        Layout.minimumHeight: 120
                        Accessible.name: root.tr("support.body.label")
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 11
                        text: form.body
                        onTextChanged: form.body = text
                        background: Rectangle {
                            radius: 6
                            color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                            border.width: 1
                            border.color: root.hairline
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                    // Column, never straight in a layout.
                    Column {
                        id: attachmentRows
                        visible: attachmentRowsRepeater.count > 0
                        Layout.fillWidth: true
                        spacing: 6
                        Repeater {
                            id: attachmentRowsRepeater
                            model: form.attachments
                            delegate: RowLayout {
                                required property var modelData
                                required property int index
                                width: attachmentRows.width
                                SymbolImage { name: "paperclip"; color: root.secondaryText; size: 11 }
                                Text {
                                    Layout.fillWidth: true
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideMiddle
                                    font.pixelSize: 11
                                    color: root.primaryText
                                }
                                IconButton {
                                    icon: "xmark"
                                    size: 20
                                    enabled: !form.isSending
                                    Accessible.name: Localization.currentLocale, Localization.format("support.attachment.remove", [modelData.name])
                                    onClicked: form.removeAttachment(index)
                                }
                            }
                        }
                    }
                    Text {
                        visible: form.attachmentError !== ""
                        Layout.fillWidth: true
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                        text: form.attachmentError
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 10
                        color: "#ef4444"
                    }
                    TamveloButton {
                        objectName: "attachFileButton"
                        variant: 1
                        size: 0
                        enabled: form.canAttach
                        title: root.tr("support.attachment.add")
                        onClicked: form.chooseAttachment()
                    }
                }
                Item { Layout.preferredHeight: 0 }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: root.hairline }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            TamveloButton {
                variant: 1
                title: root.tr("common.button.cancel")
                onClicked: root.dismissRequested()
            }
            Item { Layout.fillWidth: true }
            SkeletonBone {
                objectName: "ticketSendingPlaceholder"
                visible: form.isSending || Support.isSending
                Layout.preferredWidth: 50
                Layout.preferredHeight: 12
                radiusValue: 3
            }
            TamveloButton {
                objectName: "submitTicketButton"
                visible: !form.isSending && !Support.isSending
                enabled: form.canSubmit
                variant: 0
                title: root.tr(form.isRetrying ? "common.button.retry" : "support.submit")
                onClicked: form.submit()
            }
        }
    }
}
