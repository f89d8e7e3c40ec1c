import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The card that tells the audience how to join the presenter's live session: the code in
// separate cells, a QR code of the join link, the number of viewers and a button that copies
// the link (its look says "copied" for two seconds).
Rectangle {
    id: root
    objectName: "sessionCodeOverlay"
    required property SessionCodeOverlayModel model

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 48
    radius: 16
    color: Theme.colors.surfaceElevated
    border.width: 0.5
    border.color: Theme.colors.border

    Component.onCompleted: model.appear()

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: 20

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            SymbolImage { name: "antenna.radiowaves.left.and.right"; size: 18; color: Theme.brandAdaptive }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("session.sessionCode")
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
        }

        Row {
            objectName: "sessionCodeCells"
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Repeater {
                model: root.model.codeCharacters
                Rectangle {
                    required property string modelData
                    width: 48
                    height: 56
                    radius: 10
                    color: Theme.colors.surfaceMuted
                    border.width: 1
                    border.color: Qt.rgba(Theme.brandPrimary.r, Theme.brandPrimary.g, Theme.brandPrimary.b, 0.2)
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        font.family: "monospace"
                        font.pixelSize: 36
                        font.bold: true
                        color: Theme.colors.textPrimary
                    }
                }
            }
        }

        QRCodeView {
            Layout.alignment: Qt.AlignHCenter
            url: root.model.joinLink
            accessibleName: Localization.currentLocale, Localization.text("session.joinQRCode")
            accessibleDescription: root.model.joinLink
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            visible: root.model.viewerCount >= 1
            spacing: 6
            SymbolImage { name: "person.2.fill"; size: 14; color: Theme.colors.textSecondary }
            Text {
                objectName: "viewerCountText"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, root.model.viewerCountText
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Theme.colors.textSecondary
            }
        }

        TamveloButton {
            objectName: "copySessionLinkButton"
            Layout.alignment: Qt.AlignHCenter
            icon: root.model.copied ? "checkmark.circle.fill" : "link"
            title: Localization.currentLocale, Localization.text(root.model.copied ? "session.linkCopied" : "session.copyLink")
            onClicked: root.model.copyLink()
        }
    }
}
