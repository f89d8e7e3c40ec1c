import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The page of one speech script: name, star and link badge, its stored figures (words, speaking
// time, paragraphs), a preview of its text, and its actions: start a timed delivery, open the
// teleprompter, edit, add talking points, delete. Delivery and teleprompter open over it.
Item {
    id: page
    objectName: "scriptDetailView"
    property var library
    property string scriptId

    ScriptDetailModel {
        id: detail
        library: page.library
        scriptId: page.scriptId
        onDeliveryReady: page.showSpeechDelivery = true
        onDeliveryEnded: page.showSpeechDelivery = false
    }
    readonly property alias detail: detail
    property bool showSpeechDelivery: false
    property bool showTeleprompter: false

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: column.implicitHeight + 48
        ColumnLayout {
            id: column
            x: 24; y: 24
            width: scroll.availableWidth - 48
            spacing: 24

            RowLayout {
                objectName: "scriptHeader"
                Layout.fillWidth: true
                spacing: 16
                Rectangle {
                    implicitWidth: 56; implicitHeight: 56
                    radius: 12
                    color: Qt.rgba(0.145, 0.388, 0.922, 0.15)
                    SymbolImage {
                        anchors.centerIn: parent
                        name: detail.isLinked ? "link" : "doc.text.fill"
                        color: Theme.brandAdaptive
                        size: 24
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "scriptName"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: detail.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        color: Theme.colors.textPrimary
                    }
                    RowLayout {
                        spacing: 4
                        SymbolImage { visible: detail.isLinked; name: "link"; color: Theme.brandAdaptive; size: 11 }
                        Text {
                            objectName: "scriptBadge"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: Localization.currentLocale, detail.badgeText
                            textFormat: Text.PlainText
                            font: Theme.fonts.caption
                            color: detail.isLinked ? Theme.brandAdaptive : Theme.colors.textSecondary
                        }
                    }
                }
                IconButton {
                    objectName: "starButton"
                    icon: detail.isStarred ? "star.fill" : "star"
                    color: detail.isStarred ? "#eab308" : Kit.iconButtonForeground(false, isHovered, Theme.dark)
                    Accessible.checkable: true
                    Accessible.checked: detail.isStarred
                    Accessible.name: Localization.currentLocale, Localization.text("filter.starred")
                    onClicked: detail.toggleStar()
                }
            }

            Rectangle {
                objectName: "figuresCard"
                Layout.fillWidth: true
                implicitHeight: figures.implicitHeight + 32
                radius: 12
                color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                // Three equal cells: the figures share one preferred width, whatever their texts'.
                RowLayout {
                    id: figures
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 0
                    ScriptStatFigure {
                        objectName: "wordsFigure"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        symbol: "textformat.abc"
                        value: detail.wordCountText
                        label: Localization.currentLocale, Localization.text("stats.words")
                    }
                    Rectangle { implicitWidth: 1; implicitHeight: 36; color: Theme.colors.borderSubtle }
                    ScriptStatFigure {
                        objectName: "timeFigure"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        symbol: "clock"
                        value: Localization.currentLocale, detail.estimatedTime
                        label: Localization.currentLocale, Localization.text("stats.estimatedTime")
                    }
                    Rectangle { implicitWidth: 1; implicitHeight: 36; color: Theme.colors.borderSubtle }
                    ScriptStatFigure {
                        objectName: "paragraphsFigure"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        symbol: "text.alignleft"
                        value: detail.paragraphCountText
                        label: Localization.currentLocale, Localization.text("stats.paragraphs")
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        text: Localization.currentLocale, Localization.text("scripts.detail.preview.title")
                        font: Theme.fonts.footnoteSemibold
                        color: Theme.colors.textSecondary
                    }
                    Item { Layout.fillWidth: true }
                    TamveloButton {
                        objectName: "previewEditButton"
                        variant: 3
                        icon: "pencil"
                        title: Localization.currentLocale, Localization.text("common.button.edit")
                        onClicked: detail.edit()
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: Math.min(preview.implicitHeight, 300) + 32
                    radius: 10
                    color: Theme.dark ? "#1f1f1f" : "#f9fafb"
                    ScrollView {
                        id: previewScroll
                        anchors.fill: parent
                        anchors.margins: 16
                        contentWidth: availableWidth
                        TextEdit {
                            id: preview
                            objectName: "scriptPreview"
                            width: previewScroll.availableWidth
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            text: detail.content
                            font: Theme.fonts.footnote
                            color: Theme.colors.textPrimary
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 12
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    TamveloButton {
                        objectName: "startSpeechButton"
                        variant: 0
                        Layout.fillWidth: true
                        icon: "play.fill"
                        title: Localization.currentLocale, Localization.text("scripts.speech.start")
                        onClicked: detail.startSpeechDelivery()
                    }
                    TamveloButton {
                        objectName: "teleprompterButton"
                        variant: 1
                        Layout.fillWidth: true
                        icon: "text.redaction"
                        title: Localization.currentLocale, Localization.text("scripts.teleprompter.start")
                        onClicked: page.showTeleprompter = true
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    TamveloButton {
                        objectName: "editButton"
                        variant: 1
                        Layout.fillWidth: true
                        icon: "pencil"
                        title: Localization.currentLocale, Localization.text("common.button.edit")
                        onClicked: detail.edit()
                    }
                    TamveloButton {
                        objectName: "addTalkingPointsButton"
                        variant: 1
                        Layout.fillWidth: true
                        icon: "list.bullet.rectangle.portrait"
                        title: Localization.currentLocale, Localization.text("scripts.speech.addTalkingPoints")
                        onClicked: detail.addTalkingPoints()
                    }
                }
                TamveloButton {
                    objectName: "deleteButton"
                    variant: 2
                    Layout.fillWidth: true
                    icon: "trash"
                    title: Localization.currentLocale, Localization.text("library.action.delete")
                    onClicked: deleteConfirmation.open()
                }
            }
        }
    }

    TamveloConfirmDialog {
        id: deleteConfirmation
        objectName: "deleteConfirmation"
        title: Localization.currentLocale, Localization.text("scripts.delete.title")
        message: Localization.currentLocale, detail.deleteMessage
        confirmTitle: Localization.currentLocale, Localization.text("common.button.delete")
        onConfirmed: detail.deleteScript()
    }

    MacMainSheet {
        objectName: "speechDeliveryPopup"
        shown: page.showSpeechDelivery
        onDismissed: page.showSpeechDelivery = false
        closesOnPressOutside: false
        content: Component {
            MacSpeechDeliveryView {
                implicitWidth: 700; implicitHeight: 500
                service: detail.delivery
                onEndRequested: detail.endSpeechDelivery()
            }
        }
    }
    MacMainSheet {
        objectName: "teleprompterPopup"
        shown: page.showTeleprompter
        onDismissed: page.showTeleprompter = false
        closesOnPressOutside: false
        content: Component {
            MacTeleprompterView {
                implicitWidth: 800; implicitHeight: 600
                scriptName: detail.name
                scriptContent: detail.content
                onDone: page.showTeleprompter = false
            }
        }
    }
}
