import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The sheet that links one of the user's standalone speeches to a presentation: the speeches
// the backend lists, each linked as it is or as a fresh copy, as the primary speech when the
// toggle says so. It closes once the library linked it; Cancel or Escape only closes it.
Popup {
    id: sheet
    objectName: "linkExistingScriptSheet"
    property var viewModel
    property string presentationId

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 420
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: {
        primary.checked = false
        linking.load()
    }

    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    LinkExistingScriptSheetModel {
        id: linking
        viewModel: sheet.viewModel
        presentationId: sheet.presentationId
        onFinished: function (failed) { if (!failed) sheet.close() }
    }

    background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
    contentItem: ColumnLayout {
        spacing: 12
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: sheet.tr("scripts.link.selectSpeech")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: sheet.tr("scripts.link.standaloneOnly")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.fonts.caption
            color: Theme.colors.textSecondary
        }
        Text {
            visible: !linking.isLoading && speeches.count === 0
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: sheet.tr("scripts.link.noStandaloneSpeeches")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: Theme.colors.textSecondary
        }
        ListView {
            id: speeches
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 260)
            clip: true
            spacing: 4
            model: linking.scripts
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: speech
                required property var model
                width: ListView.view.width
                spacing: 8
                SymbolImage { name: "doc.text"; size: 14; color: Theme.colors.textSecondary }
                Text {
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: speech.model.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: Theme.colors.textPrimary
                }
                TamveloButton {
                    variant: 1
                    size: 0
                    title: sheet.tr("scripts.link.duplicateAndLink")
                    Accessible.description: speech.model.name
                    enabled: !linking.isLinking
                    onClicked: linking.link(speech.model.id, true, primary.checked)
                }
                TamveloButton {
                    variant: 0
                    size: 0
                    title: sheet.tr("scripts.link.action")
                    Accessible.description: speech.model.name
                    enabled: !linking.isLinking
                    onClicked: linking.link(speech.model.id, false, primary.checked)
                }
            }
        }
        TamveloCheckBox {
            id: primary
            objectName: "linkAsPrimaryCheckBox"
            text: sheet.tr("scripts.link.primarySpeech")
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            TamveloButton {
                variant: 1
                title: sheet.tr("common.button.cancel")
                onClicked: sheet.close()
            }
        }
    }
}
