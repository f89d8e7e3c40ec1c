import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The sheet that adds a web presentation by its address, with an optional title: it shows the
// address's platform while the address is valid and warns when the library already has it.
// Add (or Return in the title field) saves it and closes the sheet once it is saved; a failed
// save stays open with the error under the fields. The import button closes the sheet and asks
// for the file import instead.
Popup {
    id: sheet
    objectName: "addPresentationURLSheet"
    property alias viewModel: form.viewModel
    signal importFilesRequested()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 380
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onOpened: urlField.forceActiveFocus()

    AddPresentationURLSheetModel { id: form; onSaved: sheet.close() }

    readonly property color labelGrey: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color lineGrey: Theme.dark ? "#6b7280" : "#9ca3af"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    background: Rectangle { radius: 12; color: Theme.colors.surfaceElevated; border.width: 0.5; border.color: Theme.colors.border }
    contentItem: ColumnLayout {
        spacing: 0
        Text {
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: sheet.tr("library.addPresentation")
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        Item { implicitHeight: 16 }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: sheet.tr("common.url")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: sheet.labelGrey
                }
                TamveloTextField {
                    id: urlField
                    objectName: "addURLField"
                    Layout.fillWidth: true
                    Accessible.name: sheet.tr("common.url")
                    placeholderText: sheet.tr("library.addByURL.urlPlaceholder")
                    onTextChanged: form.urlString = text
                    onAccepted: titleField.forceActiveFocus()
                }
            }
            // The platform the address belongs to.
            Rectangle {
                objectName: "platformBadge"
                visible: form.isValidURL
                implicitWidth: badge.implicitWidth + 20
                implicitHeight: badge.implicitHeight + 10
                radius: height / 2
                color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.1)
                RowLayout {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 6
                    SymbolImage { name: form.platformIcon; size: 11; color: Theme.brandAdaptive }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: form.platformName
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: Theme.brandAdaptive
                    }
                }
            }
            RowLayout {
                objectName: "alreadySavedWarning"
                visible: form.isAlreadySaved
                spacing: 6
                SymbolImage { name: "exclamationmark.triangle.fill"; size: 11; color: "#ff9500" }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: sheet.tr("library.addByURL.alreadySaved")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: "#ff9500"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: sheet.tr("common.title")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: sheet.labelGrey
                }
                TamveloTextField {
                    id: titleField
                    objectName: "addTitleField"
                    Layout.fillWidth: true
                    Accessible.name: sheet.tr("common.title")
                    placeholderText: sheet.tr("library.addByURL.titlePlaceholder")
                    onTextChanged: form.title = text
                    onAccepted: form.add()
                }
            }
            Text {
                objectName: "addError"
                visible: form.errorMessage !== ""
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: form.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: "#ff3b30"
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 8
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: sheet.lineGrey; opacity: 0.5 }
            Text {
                text: sheet.tr("common.or")
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: sheet.lineGrey
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: sheet.lineGrey; opacity: 0.5 }
        }
        TamveloButton {
            objectName: "addSheetImportButton"
            Layout.fillWidth: true
            variant: 1
            icon: "doc.badge.plus"
            title: sheet.tr("library.import.title")
            // Asked first: closing the sheet ends it.
            onClicked: {
                sheet.importFilesRequested()
                sheet.close()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            TamveloButton {
                objectName: "addSheetCancelButton"
                variant: 1
                title: sheet.tr("common.button.cancel")
                onClicked: sheet.close()
            }
            Item { Layout.fillWidth: true }
            TamveloButton {
                objectName: "addSheetAddButton"
                icon: "plus"
                title: sheet.tr("common.add")
                enabled: form.canAdd
                opacity: enabled ? 1 : 0.5
                onClicked: form.add()
            }
        }
    }
}
