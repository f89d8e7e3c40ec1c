import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The top of a presentation's page: its format icon, its name with the way to rename it in
// place (Return keeps the new name, Escape drops it), one button per place it opens, then its
// share sheet, its rehearsal and its past sessions.
ColumnLayout {
    id: header
    property var page
    signal openRequested(string route)
    signal rehearsalRequested()
    signal analyticsRequested()
    spacing: 14

    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            implicitWidth: 44; implicitHeight: 44
            radius: 10
            color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.1)
            FormatIconView { anchors.centerIn: parent; format: header.page.sourceFormat; size: 44 }
        }
        Text {
            objectName: "detailName"
            visible: !header.page.isEditingName
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft  // beside the icon, whatever the name's script
            Accessible.role: Accessible.Heading
            Accessible.name: text
            text: header.page.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.colors.textPrimary
        }
        TamveloTextField {
            id: nameField
            objectName: "detailNameField"
            visible: header.page.isEditingName
            Layout.fillWidth: true
            Accessible.name: header.tr("common.name")
            font.pixelSize: 18
            text: header.page.editedName
            onTextChanged: header.page.editedName = text
            onAccepted: header.page.commitName()
            Keys.onEscapePressed: header.page.cancelEditingName()
            onVisibleChanged: if (visible) { forceActiveFocus(); selectAll() }
        }
        TamveloButton {
            objectName: "detailEditNameButton"
            variant: 1
            size: 0
            title: header.tr(header.page.isEditingName ? "common.button.done" : "common.button.edit")
            icon: header.page.isEditingName ? "checkmark" : "pencil"
            onClicked: header.page.isEditingName ? header.page.commitName() : header.page.beginEditingName()
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: header.page.openActions
            delegate: TamveloButton {
                required property var modelData
                required property int index
                variant: index === 0 ? 0 : 1
                icon: modelData.symbol
                title: modelData.titleArgumentKey
                       ? (Localization.currentLocale, Localization.format(modelData.titleKey, [header.tr(modelData.titleArgumentKey)]))
                       : header.tr(modelData.titleKey)
                onClicked: header.openRequested(modelData.action)
            }
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        TamveloButton {
            objectName: "detailShareButton"
            variant: 3
            size: 0
            icon: "person.badge.plus"
            title: header.tr("share.title")
            onClicked: ShareSheet.open(header.page.presentationId, header.page.name)
        }
        TamveloButton {
            objectName: "detailRehearseButton"
            variant: 3
            size: 0
            icon: "timer"
            title: header.tr("rehearsal.title")
            onClicked: header.rehearsalRequested()
        }
        TamveloButton {
            objectName: "detailAnalyticsButton"
            variant: 3
            size: 0
            icon: "chart.bar"
            title: header.tr("analytics.title")
            onClicked: header.analyticsRequested()
        }
    }
}
