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
            Button {
                objectName: "joinCancelButton"
                Accessible.onPressAction: clicked()
                text: Localization.currentLocale, Localization.text("common.button.cancel")
                onClicked: root.done()
            }
            Button {
                id: joinButton
                objectName: "joinButton"
                // Its own label is drawn by hand, so a screen reader needs the name here.
                Accessible.name: Localization.currentLocale, Localization.text("session.joinButton")
                Accessible.onPressAction: clicked()
                enabled: root.model.canJoin
                highlighted: true
                palette.button: Theme.brandPrimary
                onClicked: root.model.join()
                contentItem: RowLayout {
                    spacing: 6
                    Rectangle {
                        visible: root.model.isJoining
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 12
                        radius: 3
                        color: Theme.colors.surfaceMuted
                        Shimmer {}
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        text: Localization.currentLocale, Localization.text(root.model.isJoining ? "session.joining" : "session.joinButton")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: joinButton.enabled ? "white" : Theme.colors.textTertiary
                    }
                }
            }
        }
    }
    Keys.onEscapePressed: root.done()
}
