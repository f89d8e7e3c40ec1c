import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The viewer's sheet for joining a live session by its six-character code: the field takes
// any text (checked upper-cased), Join runs while the code is valid and no join is running,
// the service's failure shows in red under the field, and the sheet closes once joined.
Rectangle {
    id: root
    objectName: "joinSessionSheet"
    required property MacJoinSessionSheetModel model
    property string initialCode
    signal done()

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 64
    radius: 12
    color: Theme.colors.surfaceElevated
    border.width: 0.5
    border.color: Theme.colors.border

    Component.onCompleted: {
        model.appear(initialCode)
        field.forceActiveFocus()
    }
    Connections {
        target: root.model
        function onDismissRequested() { root.done() }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 32
        spacing: 20

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "person.wave.2.fill"; size: 36; color: Theme.brandAdaptive }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                text: Localization.currentLocale, Localization.text("session.joinTitle")
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.bold: true
                color: Theme.colors.textPrimary
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                Layout.maximumWidth: 296
                text: Localization.currentLocale, Localization.text("session.enterCodeDescription")
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: Theme.colors.textSecondary
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            TamveloTextField {
                id: field
                objectName: "joinCodeField"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 240
                text: root.model.code
                onTextEdited: root.model.code = text
                placeholderText: Localization.currentLocale, Localization.text("session.codePlaceholder")
                Accessible.name: Localization.currentLocale, Localization.text("session.sessionCode")
                horizontalAlignment: TextInput.AlignHCenter
                font.family: "monospace"
                font.pixelSize: 20
                font.bold: true
                font.capitalization: Font.AllUppercase
                onAccepted: root.model.join()
            }
            Text {
                objectName: "joinErrorText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 296
                visible: root.model.errorMessage.length > 0
                text: root.model.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 11
                color: Theme.colors.danger
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            TamveloButton {
                objectName: "joinCancelButton"
                variant: 1
                title: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: root.done()
            }
            TamveloButton {
                id: joinButton
                objectName: "joinButton"
                // Its title turns to "joining" while busy; a screen reader keeps the action's name.
                Accessible.name: Localization.currentLocale, Localization.text("session.joinButton")
                enabled: root.model.canJoin
                variant: 0
                title: Localization.currentLocale, Localization.text(root.model.isJoining ? "session.joining" : "session.joinButton")
                onClicked: root.model.join()
                Rectangle {
                    visible: root.model.isJoining
                    anchors.verticalCenter: parent.verticalCenter
                    x: 4
                    width: 8
                    height: 12
                    radius: 3
                    color: Theme.colors.surfaceMuted
                    Shimmer {}
                }
            }
        }
    }
    Keys.onEscapePressed: root.done()
}
