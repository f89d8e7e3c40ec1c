import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The contacts allowed to pair when pairing is limited to chosen people, each with a switch;
// a switch's change is saved at once, so Done only closes the sheet.
Popup {
    id: sheet
    objectName: "chosenPeopleSheet"
    required property PairingAccessPickerModel model
    readonly property color primaryText: Theme.dark ? "white" : "#1a1a1a"
    readonly property color mutedText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color divider: Theme.dark ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.06)
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 320
    height: 380
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { radius: 12; color: Theme.dark ? "#0e0e0e" : "#fafafa" }

    contentItem: ColumnLayout {
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            Text {
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: sheet.tr("pairing.access.specific")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: sheet.primaryText
            }
            Item { Layout.fillWidth: true }
            TextButton {
                objectName: "specificPeopleDone"
                text: sheet.tr("common.button.done")
                onClicked: sheet.close()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: sheet.divider }

        Text {
            objectName: "noContactsText"
            visible: sheet.model.people.length === 0
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            text: sheet.tr("pairing.access.noContacts")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            color: sheet.mutedText
        }
        ListView {
            objectName: "specificPeopleList"
            visible: sheet.model.people.length > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            topMargin: 6
            bottomMargin: 6
            clip: true
            model: sheet.model.people
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: ColumnLayout {
                id: entry
                required property var modelData
                required property int index
                width: ListView.view.width
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 12; Layout.rightMargin: 12; Layout.topMargin: 6; Layout.bottomMargin: 6
                    spacing: 8
                    Rectangle {
                        implicitWidth: 24; implicitHeight: 24; radius: 12
                        color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.7)
                        Text { anchors.centerIn: parent; text: entry.modelData.initials; textFormat: Text.PlainText; font.pixelSize: 10; font.weight: Font.DemiBold; color: "white" }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: entry.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: sheet.primaryText
                        }
                        Text {
                            visible: text.length > 0
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: entry.modelData.emailLine
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 10
                            font.weight: Font.Medium
                            color: sheet.mutedText
                        }
                    }
                    TamveloSwitch {
                        objectName: "allowSwitch"
                        Accessible.name: entry.modelData.name
                        // As a click does: the change is told (toggled), not only made.
                        Accessible.onToggleAction: { toggle(); toggled() }
                        Accessible.onPressAction: { toggle(); toggled() }
                        checked: entry.modelData.allowed
                        onToggled: sheet.model.setAllowed(entry.modelData.userId, checked)
                    }
                }
                Rectangle {
                    visible: entry.index < sheet.model.people.length - 1
                    Layout.fillWidth: true
                    Layout.leftMargin: 48
                    implicitHeight: 1
                    color: sheet.divider
                }
            }
        }
    }
}
