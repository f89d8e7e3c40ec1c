import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The script editor sheet: the name and the ordered talking points of the library's editing
// script, with the unsaved-changes badge, the figures (points, words, speaking time) and Save,
// which updates the script and replaces all its sections. Cancel asks before dropping changes.
Rectangle {
    id: sheet
    objectName: "scriptEditorSheet"
    property var library
    signal done()

    implicitWidth: 750
    implicitHeight: 650
    radius: 12
    color: Theme.dark ? "#1a1a1a" : "white"

    ScriptEditorModel {
        id: editor
        library: sheet.library
        onSaved: sheet.done()
    }
    readonly property alias editor: editor
    property string expandedBulletID: ""

    Component.onCompleted: editor.load()
    function cancel() {
        if (editor.hasUnsavedChanges) discardAlert.open()
        else sheet.done()
    }
    Shortcut { sequence: "Escape"; enabled: !discardAlert.visible && sheet.expandedBulletID === ""; onActivated: sheet.cancel() }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: editor.save()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            TamveloButton {
                objectName: "cancelButton"
                variant: 1
                title: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: sheet.cancel()
            }
            Rectangle {
                objectName: "unsavedBadge"
                visible: editor.hasUnsavedChanges
                implicitWidth: badge.implicitWidth + 16
                implicitHeight: badge.implicitHeight + 8
                radius: height / 2
                color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                Text {
                    id: badge
                    anchors.centerIn: parent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: Localization.currentLocale, Localization.text("scripts.edit.unsavedChanges")
                    font.pixelSize: 10
                    color: Theme.dark ? "#6b7280" : "#9ca3af"
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("scripts.edit.title")
                font: Theme.fonts.subheadlineSemibold
                color: Theme.colors.textPrimary
            }
            Item { Layout.fillWidth: true }
            TamveloButton {
                objectName: "saveButton"
                variant: 0
                title: Localization.currentLocale, Localization.text("scripts.edit.button.save")
                enabled: editor.canSave && !editor.isSaving && editor.hasUnsavedChanges
                onClicked: editor.save()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.borderSubtle }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 440
                Layout.margins: 20
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        text: Localization.currentLocale, Localization.text("scripts.new.name.label")
                        font: Theme.fonts.captionMedium
                        color: Theme.colors.textSecondary
                    }
                    TamveloTextField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        Accessible.name: Localization.currentLocale, Localization.text("scripts.new.name.label")
                        placeholderText: Localization.currentLocale, Localization.text("scripts.new.namePlaceholder")
                        text: editor.name
                        onTextEdited: editor.name = text
                    }
                }
                ColumnLayout {
                    objectName: "emptyBullets"
                    visible: editor.bulletIds.length === 0
                    Layout.fillWidth: true
                    Layout.fillHeight: visible
                    spacing: 12
                    Item { Layout.fillHeight: true }
                    SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "list.bullet.rectangle.portrait"; color: Theme.colors.textTertiary; size: 34 }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: Localization.currentLocale, Localization.text("scripts.speech.addTalkingPoints")
                        font: Theme.fonts.subheadline
                        color: Theme.colors.textSecondary
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: Localization.currentLocale, Localization.text("scripts.speech.bulletSegmentHint")
                        font: Theme.fonts.caption
                        color: Theme.colors.textTertiary
                    }
                    Item { Layout.fillHeight: true }
                }
                ListView {
                    id: bulletList
                    objectName: "bulletList"
                    visible: editor.bulletIds.length > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: visible
                    clip: true
                    spacing: 8
                    model: editor.bulletIds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    delegate: MacBulletRow {
                        required property string modelData
                        width: bulletList.width - 12
                        editor: sheet.editor
                        bulletId: modelData
                        slideNumbers: editor.linkedSlideNumbers
                        onDeleteRequested: editor.deleteBullet(bulletId)
                        onMoveUpRequested: editor.moveBulletUp(bulletId)
                        onMoveDownRequested: editor.moveBulletDown(bulletId)
                        onExpandRequested: sheet.expandedBulletID = bulletId
                    }
                }
                TamveloButton {
                    objectName: "addTalkingPointButton"
                    variant: 3
                    Layout.fillWidth: true
                    icon: "plus.circle.fill"
                    title: Localization.currentLocale, Localization.text("scripts.speech.addTalkingPoint")
                    onClicked: {
                        editor.addBullet()
                        bulletList.positionViewAtEnd()
                    }
                }
            }
            Rectangle {
                Layout.preferredWidth: 220
                Layout.fillHeight: true
                color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                radius: 12
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 24
                    Text {
                        Layout.fillWidth: true
                        text: Localization.currentLocale, Localization.text("stats.title")
                        font: Theme.fonts.footnoteSemibold
                        color: Theme.colors.textSecondary
                    }
                    // A Qt 6.4 layout lays out a removed child until its next polish: repeated rows stand in a
                    // Column, never straight in a layout.
                    Column {
                        id: figures
                        Layout.fillWidth: true
                        spacing: 16
                        Repeater {
                            model: [
                                { symbol: "list.bullet", key: "scripts.speech.bullets", value: String(editor.validBulletCount), name: "bulletsFigure" },
                                { symbol: "textformat.abc", key: "stats.words", value: String(editor.wordCount), name: "wordsFigure" },
                                { symbol: "clock", key: "stats.estimatedTime", value: editor.estimatedTime, name: "timeFigure" }
                            ]
                            // The value stands under its label, so both keep the panel's whole width
                            // and a long one wraps there instead of being cut.
                            delegate: RowLayout {
                                id: figureRow
                                required property var modelData
                                objectName: modelData.name
                                width: figures.width
                                spacing: 8
                                Accessible.role: Accessible.StaticText
                                Accessible.name: label.text + ": " + modelData.value
                                SymbolImage {
                                    Layout.alignment: Qt.AlignTop
                                    Layout.topMargin: 2
                                    name: figureRow.modelData.symbol
                                    color: Theme.brandAdaptive
                                    size: 13
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        id: label
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        text: Localization.currentLocale, Localization.text(figureRow.modelData.key)
                                        font: Theme.fonts.caption
                                        color: Theme.colors.textSecondary
                                    }
                                    Text {
                                        objectName: "value"
                                        Layout.fillWidth: true
                                        wrapMode: Text.Wrap
                                        text: figureRow.modelData.value
                                        font.pixelSize: 13
                                        font.weight: Font.DemiBold
                                        color: Theme.colors.textPrimary
                                    }
                                }
                            }
                        }
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }
    }

    TamveloConfirmDialog {
        id: discardAlert
        objectName: "discardAlert"
        title: Localization.currentLocale, Localization.text("scripts.edit.discardTitle")
        message: Localization.currentLocale, Localization.text("scripts.edit.discardConfirmation")
        confirmTitle: Localization.currentLocale, Localization.text("scripts.edit.button.discard")
        onConfirmed: sheet.done()
    }

    MacMainSheet {
        objectName: "expandedBulletPopup"
        shown: sheet.expandedBulletID !== ""
        onDismissed: sheet.expandedBulletID = ""
        content: Component {
            Loader {
                active: sheet.editor.bulletIds.indexOf(sheet.expandedBulletID) >= 0
                sourceComponent: MacExpandedBulletEditor {
                    editor: sheet.editor
                    bulletId: sheet.expandedBulletID
                    slideNumbers: sheet.editor.linkedSlideNumbers
                    onDone: sheet.expandedBulletID = ""
                }
            }
        }
    }
}
