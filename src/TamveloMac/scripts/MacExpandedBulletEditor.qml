import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The large editor of one talking point, over the script editor: the same fields as its row
// (title, content, time budget, linked slide) with room to write. Done closes it.
Rectangle {
    id: editorSheet
    objectName: "expandedBulletEditor"
    required property var editor
    required property string bulletId
    property var slideNumbers: []
    signal done()

    readonly property var bullet: editor.revision, editor.bullet(bulletId)
    property bool showDurationPopover: false
    property int editMinutes: 0
    property int editSeconds: 0

    implicitWidth: 640
    implicitHeight: 520
    radius: 12
    color: Theme.dark ? "#1a1a1a" : "white"
    Shortcut { sequence: "Escape"; onActivated: editorSheet.done() }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Layout.fillWidth: true
                text: Localization.currentLocale, Localization.text("scripts.speech.editTalkingPoints")
                font: Theme.fonts.subheadlineSemibold
                color: Theme.colors.textPrimary
            }
            TamveloButton {
                objectName: "doneButton"
                variant: 0
                title: Localization.currentLocale, Localization.text("common.button.done")
                onClicked: editorSheet.done()
            }
        }
        TamveloTextField {
            objectName: "expandedTitleField"
            Layout.fillWidth: true
            Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.titlePlaceholder")
            placeholderText: Localization.currentLocale, Localization.text("scripts.speech.titlePlaceholder")
            font: Theme.fonts.subheadlineSemibold
            text: editorSheet.bullet.title
            onTextEdited: editorSheet.editor.setTitle(editorSheet.bulletId, text)
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            TamveloTextArea {
                objectName: "expandedContentField"
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.contentPlaceholder")
                placeholderText: Localization.currentLocale, Localization.text("scripts.speech.contentPlaceholder")
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                color: Theme.colors.textPrimary
                text: editorSheet.bullet.content
                onTextChanged: if (text !== editorSheet.bullet.content) editorSheet.editor.setContent(editorSheet.bulletId, text)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text { text: Localization.currentLocale, Localization.text("scripts.speech.perBulletTimer"); color: Theme.colors.textSecondary }
            TamveloSpinBox {
                objectName: "expandedMinutesBox"
                from: 0; to: 59
                value: Math.floor(editorSheet.bullet.durationSeconds / 60)
                onValueModified: editorSheet.editor.setDuration(editorSheet.bulletId, value, editorSheet.bullet.durationSeconds % 60)
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.minutesPicker")
            }
            Text { text: Localization.currentLocale, Localization.text("scripts.speech.minuteLabel"); color: Theme.colors.textSecondary }
            TamveloSpinBox {
                objectName: "expandedSecondsBox"
                from: 0; to: 59
                value: editorSheet.bullet.durationSeconds % 60
                onValueModified: editorSheet.editor.setDuration(editorSheet.bulletId, Math.floor(editorSheet.bullet.durationSeconds / 60), value)
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.secondsPicker")
            }
            Text { text: Localization.currentLocale, Localization.text("scripts.speech.secondLabel"); color: Theme.colors.textSecondary }
            Item { Layout.fillWidth: true }
            TamveloComboBox {
                visible: editorSheet.slideNumbers.length > 0
                implicitWidth: 130
                Accessible.name: Localization.currentLocale, Localization.text("scripts.bullet.linkedSlide")
                model: Localization.currentLocale, editorSheet.editor.slideOptions
                currentIndex: editorSheet.bullet.linkedSlideNumber > 0
                              ? editorSheet.slideNumbers.indexOf(editorSheet.bullet.linkedSlideNumber) + 1 : 0
                onActivated: index => editorSheet.editor.setLinkedSlide(editorSheet.bulletId,
                                                                         index === 0 ? 0 : editorSheet.slideNumbers[index - 1])
            }
        }
    }
}
