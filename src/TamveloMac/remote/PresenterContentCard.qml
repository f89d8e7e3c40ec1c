import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// What a remote controller shows the presenter for each slide: the deck's notes or the linked
// speech. The speech choice is offered only while the speech can be used (or is already chosen).
Rectangle {
    id: root
    objectName: "presenterContentSection"
    required property PresenterContentPickerModel model
    readonly property color cardSurface: Theme.dark ? "#1f1f1f" : "#f9fafb"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    implicitHeight: content.implicitHeight + 24
    radius: 10
    color: Qt.rgba(cardSurface.r, cardSurface.g, cardSurface.b, 0.72)
    border.width: 0.5
    border.color: Qt.rgba(Theme.colors.textPrimary.r, Theme.colors.textPrimary.g, Theme.colors.textPrimary.b, 0.08)

    component Choice: TamveloButton {
        id: choice
        property string source
        property string symbol
        property string titleKey
        readonly property bool selected: root.model.selectedSource === source
        Layout.fillWidth: true
        Accessible.selected: selected
        variant: selected ? 0 : 1
        title: root.tr(titleKey)
        icon: symbol
        TamveloToolTip {
            visible: choice.isHovered
            text: choice.enabled ? choice.title : root.tr("remoteControl.presenterContent.linkedSpeechDisabledHelp")
        }
        onClicked: root.model.choose(source)
    }

    ColumnLayout {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SymbolImage { name: root.model.headerSymbol; size: 16; color: Theme.brandAdaptive }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: root.tr("remoteControl.presenterContent.title")
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.colors.textPrimary
                }
                Text {
                    objectName: "presenterContentStatus"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.fillWidth: true
                    text: Localization.currentLocale, root.model.statusText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 12
                    color: Theme.colors.textSecondary
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Choice {
                objectName: "deckNotesChoice"
                source: "deck"
                symbol: "note.text"
                titleKey: "remoteControl.presenterContent.deckNotes"
            }
            Choice {
                objectName: "linkedSpeechChoice"
                source: "speech"
                symbol: "text.bubble"
                titleKey: "remoteControl.presenterContent.linkedSpeech"
                enabled: !root.model.speechDisabled
            }
        }
    }
}
