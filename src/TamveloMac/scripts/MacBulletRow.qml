import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// One editable talking point of the editor: its title and content, its time budget (a popover
// of minutes and seconds, 0 to 59 each; a total of 0 means none), its linked slide among
// `slideNumbers`, and the move, expand and delete controls. It writes into the editor's point
// by id and knows nothing of its position: the editor decides whether a move is possible.
Rectangle {
    id: row
    objectName: "bulletRow"
    required property var editor
    required property string bulletId
    property var slideNumbers: []
    signal deleteRequested()
    signal moveUpRequested()
    signal moveDownRequested()
    signal expandRequested()

    // The point as the editor holds it now.
    readonly property var bullet: editor.revision, editor.bullet(bulletId)
    property bool showDurationPopover: false
    property int editMinutes: 0
    property int editSeconds: 0

    implicitHeight: column.implicitHeight + 20
    radius: 8
    color: Theme.dark ? "#1f1f1f" : "#f9fafb"
    border.width: 0.5
    border.color: Theme.colors.borderSubtle
    Accessible.role: Accessible.Grouping
    Accessible.name: bullet.title !== "" ? bullet.title : bullet.content

    function openDurationPopover() {
        editMinutes = Math.floor(bullet.durationSeconds / 60)
        editSeconds = bullet.durationSeconds % 60
        showDurationPopover = true
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            TamveloTextField {
                objectName: "bulletTitleField"
                Layout.fillWidth: true
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.titlePlaceholder")
                placeholderText: Localization.currentLocale, Localization.text("scripts.speech.titlePlaceholder")
                font: Theme.fonts.subheadlineSemibold
                text: row.bullet.title
                onTextEdited: row.editor.setTitle(row.bulletId, text)
            }
            TamveloButton {
                objectName: "durationButton"
                variant: 3
                size: 0
                icon: "clock"
                title: row.bullet.durationText !== "" ? row.bullet.durationText
                                                     : (Localization.currentLocale, Localization.text("scripts.speech.setTimer"))
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.setTimer")
                Accessible.description: row.bullet.durationText
                onClicked: row.openDurationPopover()
            }
            TamveloComboBox {
                id: slidePicker
                objectName: "slidePicker"
                visible: row.slideNumbers.length > 0
                implicitWidth: 110
                Accessible.name: Localization.currentLocale, Localization.text("scripts.bullet.linkedSlide")
                // The clear entry first, then the offered slide numbers.
                model: Localization.currentLocale, row.editor.slideOptions
                currentIndex: row.bullet.linkedSlideNumber > 0 ? row.slideNumbers.indexOf(row.bullet.linkedSlideNumber) + 1 : 0
                onActivated: index => row.editor.setLinkedSlide(row.bulletId, index === 0 ? 0 : row.slideNumbers[index - 1])
            }
            IconButton {
                objectName: "moveUpButton"
                icon: "chevron.up"
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.moveUp")
                onClicked: row.moveUpRequested()
            }
            IconButton {
                objectName: "moveDownButton"
                icon: "chevron.down"
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.moveDown")
                onClicked: row.moveDownRequested()
            }
            IconButton {
                objectName: "expandButton"
                icon: "arrow.up.left.and.arrow.down.right"
                Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.expandTalkingPoint")
                onClicked: row.expandRequested()
            }
            IconButton {
                objectName: "deleteButton"
                icon: "trash"
                color: Theme.colors.danger
                Accessible.name: Localization.currentLocale, Localization.text("common.button.delete")
                onClicked: row.deleteRequested()
            }
        }
        TamveloTextArea {
            objectName: "bulletContentField"
            Layout.fillWidth: true
            Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.contentPlaceholder")
            placeholderText: Localization.currentLocale, Localization.text("scripts.speech.contentPlaceholder")
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font: Theme.fonts.footnote
            color: Theme.colors.textPrimary
            text: row.bullet.content
            onTextChanged: if (text !== row.bullet.content) row.editor.setContent(row.bulletId, text)
        }
    }

    Popup {
        objectName: "durationPopover"
        visible: row.showDurationPopover
        onClosed: row.showDurationPopover = false
        y: 40
        // Beside the duration button, at the row's trailing end in either direction.
        x: row.LayoutMirroring.enabled ? 10 : row.width - width - 10
        padding: 12
        modal: false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 10; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout {
                spacing: 6
                TamveloSpinBox {
                    objectName: "minutesBox"
                    from: 0; to: 59
                    value: row.editMinutes
                    onValueModified: row.editMinutes = value
                    Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.minutesPicker")
                }
                Text { text: Localization.currentLocale, Localization.text("scripts.speech.minuteLabel"); color: Theme.colors.textSecondary }
                TamveloSpinBox {
                    objectName: "secondsBox"
                    from: 0; to: 59
                    value: row.editSeconds
                    onValueModified: row.editSeconds = value
                    Accessible.name: Localization.currentLocale, Localization.text("scripts.speech.secondsPicker")
                }
                Text { text: Localization.currentLocale, Localization.text("scripts.speech.secondLabel"); color: Theme.colors.textSecondary }
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                TamveloButton {
                    variant: 1
                    size: 0
                    title: Localization.currentLocale, Localization.text("scripts.speech.clearTimer")
                    onClicked: { row.editor.setDuration(row.bulletId, 0, 0); row.showDurationPopover = false }
                }
                TamveloButton {
                    objectName: "confirmDurationButton"
                    variant: 0
                    size: 0
                    title: Localization.currentLocale, Localization.text("scripts.speech.setTimer")
                    onClicked: { row.editor.setDuration(row.bulletId, row.editMinutes, row.editSeconds); row.showDurationPopover = false }
                }
            }
        }
    }
}
