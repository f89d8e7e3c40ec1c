import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The new-script sheet: a name, free text with its word count and speaking-time estimate, a
// sample to start from, and Create, which makes the script (linked to `presentationId` when
// given) through the library and selects it. Cancel and Escape close it at once.
Rectangle {
    id: sheet
    objectName: "newScriptSheet"
    property var library
    property string presentationId
    signal done()

    implicitWidth: 600
    // At least 500, and tall enough for the header (with its margins), the divider and the
    // padded fields, so the figures show without scrolling, also under the linked note.
    implicitHeight: Math.max(500, header.implicitHeight + 24 + 1 + column.implicitHeight + 48)
    radius: 12
    color: Theme.dark ? "#1a1a1a" : "white"

    NewScriptSheetModel {
        id: model
        library: sheet.library
        presentationId: sheet.presentationId
        onCreated: sheet.done()
    }
    readonly property alias model: model

    Component.onCompleted: nameField.forceActiveFocus()
    Shortcut { sequence: "Escape"; onActivated: sheet.done() }
    Shortcut { sequences: ["Ctrl+Return", "Ctrl+Enter"]; onActivated: model.create() }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            id: header
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            TamveloButton {
                objectName: "cancelButton"
                variant: 1
                title: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: sheet.done()
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "sheetTitle"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: Localization.currentLocale, Localization.text(sheet.presentationId === "" ? "scripts.new.title" : "scripts.new.addTitle")
                font: Theme.fonts.subheadlineSemibold
                color: Theme.colors.textPrimary
            }
            Item { Layout.fillWidth: true }
            TamveloButton {
                objectName: "createButton"
                variant: 0
                title: Localization.currentLocale, Localization.text("scripts.new.button.create")
                enabled: model.canCreate && !model.isCreating
                onClicked: model.create()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            contentHeight: column.implicitHeight + 48
            ColumnLayout {
                id: column
                width: scroll.availableWidth - 48
                x: 24; y: 24
                spacing: 20
                Rectangle {
                    objectName: "linkedNote"
                    visible: sheet.presentationId !== ""
                    Layout.fillWidth: true
                    implicitHeight: note.implicitHeight + 24
                    radius: 8
                    color: Qt.rgba(0.145, 0.388, 0.922, 0.1)
                    RowLayout {
                        id: note
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        SymbolImage { name: "link"; color: Theme.brandAdaptive; size: 13 }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: Localization.currentLocale, Localization.text("scripts.new.linkedNote")
                            wrapMode: Text.Wrap
                            font: Theme.fonts.footnote
                            color: Theme.brandAdaptive
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: Localization.currentLocale, Localization.text("scripts.new.name.label")
                        font: Theme.fonts.captionMedium
                        color: Theme.colors.textSecondary
                    }
                    TamveloTextField {
                        id: nameField
                        objectName: "nameField"
                        Layout.fillWidth: true
                        Accessible.name: Localization.currentLocale, Localization.text("scripts.new.name.label")
                        placeholderText: Localization.currentLocale, Localization.text("scripts.new.namePlaceholder")
                        text: model.name
                        onTextEdited: model.name = text
                        onAccepted: contentArea.forceActiveFocus()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            text: Localization.currentLocale, Localization.text("scripts.new.content.label")
                            font: Theme.fonts.captionMedium
                            color: Theme.colors.textSecondary
                        }
                        Item { Layout.fillWidth: true }
                        TamveloButton {
                            objectName: "loadSampleButton"
                            variant: 3
                            title: Localization.currentLocale, Localization.text("scripts.new.loadSample.button")
                            onClicked: model.loadSample()
                        }
                    }
                    // A long text scrolls inside the editor, so the figures below stay in view.
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 180
                        TamveloTextArea {
                            id: contentArea
                            objectName: "contentArea"
                            Accessible.name: Localization.currentLocale, Localization.text("scripts.new.content.label")
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            font: Theme.fonts.footnote
                            color: Theme.colors.textPrimary
                            padding: 8
                            text: model.content
                            onTextChanged: if (text !== model.content) model.content = text
                            background: Rectangle {
                                radius: 6
                                color: "transparent"
                                border.width: 1
                                border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
                            }
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: figures.implicitHeight + 32
                    radius: 8
                    color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                    RowLayout {
                        id: figures
                        anchors.centerIn: parent
                        spacing: 32
                        ScriptStatFigure {
                            objectName: "wordsFigure"
                            symbol: "textformat.abc"
                            value: String(model.wordCount)
                            label: Localization.currentLocale, Localization.text("stats.words")
                        }
                        ScriptStatFigure {
                            objectName: "timeFigure"
                            symbol: "clock"
                            value: Localization.currentLocale, model.estimatedTime
                            label: Localization.currentLocale, Localization.text("stats.estimatedTime")
                        }
                    }
                }
            }
        }
    }
}
