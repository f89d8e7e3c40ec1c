import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The lower part of a presentation's page: its links (each opens in the browser or is
// removed; a new one is added by its address and an optional title) and the speeches linked to it.
ColumnLayout {
    id: section
    property var page
    property var viewModel
    signal openURLRequested(string url)
    spacing: 10

    readonly property var detail: viewModel ? viewModel.detail : null
    readonly property color muted: Theme.dark ? "#6b7280" : "#9ca3af"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    Item { implicitHeight: 10 }
    Text {
        objectName: "detailLinksHeading"
        Accessible.role: Accessible.Heading
        Accessible.name: text
        text: section.tr("library.detail.links")
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.colors.textPrimary
    }
    Text {
        visible: links.count === 0
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: section.tr("library.noLinksAdded")
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: section.muted
    }
    // Rows that come and go stand in a Column, never straight in the layout: Qt 6.4's layouts
    // let go of a removed child only at their next polish, and one moved before that (as the
    // slides' grid moves its footer) lays out the deleted rows.
    Column {
        visible: links.count > 0
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            id: links
            model: section.detail ? section.detail.selectedPresentationLinks : null
            delegate: RowLayout {
                id: linkRow
                required property var model
                width: section.width
                spacing: 8
                SymbolImage { name: "link"; size: 14; color: Theme.brandAdaptive }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        Layout.fillWidth: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: linkRow.model.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: Theme.colors.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: linkRow.model.url
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font.pixelSize: 11
                        color: section.muted
                    }
                }
                TamveloButton {
                    variant: 3
                    size: 0
                    icon: "macwindow"
                    title: section.tr("library.openInBrowser")
                    onClicked: section.openURLRequested(linkRow.model.url)
                }
                TamveloButton {
                    variant: 3
                    size: 0
                    icon: "trash"
                    title: section.tr("common.button.delete")
                    onClicked: section.viewModel.webDecks.deleteLink(linkRow.model.id)
                }
            }
        }
    }

    // A new link: its address, an optional title, and the add button (Return in either field
    // adds; the button rests while an add is in flight). Each field hands the page every change
    // of its text, however it came (keys, an input method, a paste, assistive tools): the page's
    // copy is what the field shows again whenever the form changes.
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        TamveloTextField {
            objectName: "detailLinkURLField"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Accessible.name: section.tr("library.detail.url")
            placeholderText: section.tr("library.detail.url.placeholder")
            text: section.page.linkAddress
            onTextChanged: section.page.linkAddress = text
            onAccepted: section.page.addLink()
        }
        TamveloTextField {
            objectName: "detailLinkTitleField"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Accessible.name: section.tr("library.detail.title")
            placeholderText: section.tr("library.detail.title.placeholder")
            text: section.page.linkTitle
            onTextChanged: section.page.linkTitle = text
            onAccepted: section.page.addLink()
        }
        TamveloButton {
            objectName: "detailAddLinkButton"
            enabled: !section.page.isAddingLink
            variant: 1
            size: 0
            icon: "plus"
            title: section.tr("library.detail.addLink.title")
            onClicked: section.page.addLink()
        }
    }
    // An add waiting on the backend says so: the button rests meanwhile.
    Text {
        objectName: "detailLinkSaving"
        visible: section.page.isAddingLink
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: section.tr("sync.status.saving")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: section.muted
    }
    Text {
        objectName: "detailLinkError"
        visible: section.page.linkError !== ""
        Layout.fillWidth: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        text: section.page.linkError
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: Theme.colors.danger
    }

    // The speeches linked to the deck: each can become its primary speech or be unlinked; a new
    // speech is written for the deck, or a standalone one linked to it.
    Item { implicitHeight: 10 }
    Text {
        Accessible.role: Accessible.Heading
        Accessible.name: text
        text: section.tr("library.detail.scripts")
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: Theme.colors.textPrimary
    }
    Column {
        visible: scripts.count > 0
        Layout.fillWidth: true
        spacing: 10
        Repeater {
            id: scripts
            model: section.detail ? section.detail.selectedPresentationScripts : null
            delegate: RowLayout {
                id: scriptRow
                required property var model
                width: section.width
                spacing: 8
                SymbolImage { name: "doc.text"; size: 14; color: Theme.colors.textSecondary }
                Text {
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: scriptRow.model.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: Theme.colors.textPrimary
                }
                Text {
                    visible: scriptRow.model.isPrimaryForPresentation === true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: section.tr("scripts.link.primary")
                    textFormat: Text.PlainText
                    font: Theme.fonts.caption2Medium
                    color: Theme.brandAdaptive
                }
                TamveloButton {
                    visible: scriptRow.model.isPrimaryForPresentation !== true
                    variant: 3
                    size: 0
                    icon: "star"
                    title: section.tr("scripts.link.setPrimary")
                    Accessible.description: scriptRow.model.name
                    onClicked: section.viewModel.scriptManagement.setPrimaryScript(scriptRow.model.id)
                }
                TamveloButton {
                    variant: 3
                    size: 0
                    icon: "xmark"
                    title: section.tr("scripts.link.unlink")
                    Accessible.description: scriptRow.model.name
                    onClicked: section.viewModel.scriptManagement.unlinkScript(scriptRow.model.id)
                }
            }
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        TamveloButton {
            objectName: "detailNewSpeechButton"
            variant: 1
            size: 0
            icon: "plus"
            title: section.tr("scripts.new.title")
            onClicked: section.viewModel.scriptManagement.beginNewScript(section.page.presentationId)
        }
        TamveloButton {
            objectName: "detailLinkSpeechButton"
            variant: 1
            size: 0
            icon: "link"
            title: section.tr("scripts.link.existing")
            onClicked: linkSheet.open()
        }
    }
    LinkExistingScriptSheet {
        id: linkSheet
        viewModel: section.viewModel
        presentationId: section.page.presentationId
    }
    Item { implicitHeight: 24 }
}
