import QtQuick
import QtQuick.Layouts
import Tamvelo

// A failed page: the error's words and a retry.
Rectangle {
    id: card
    property string message
    signal retry()
    color: Qt.rgba(0, 0, 0, 0.3)

    SurfaceCard {
        anchors.centerIn: parent
        padding: 20
        ColumnLayout {
            spacing: 12
            SymbolImage { Layout.alignment: Qt.AlignHCenter; name: "exclamationmark.triangle.fill"; size: 36; color: "#ef4444" }
            LocalizedText {
                key: "browser.error.title"
                Layout.alignment: Qt.AlignHCenter
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 360
                text: card.message
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: Theme.colors.textSecondary
            }
            TamveloButton {
                Layout.alignment: Qt.AlignHCenter
                variant: 1
                title: Localization.currentLocale, Localization.text("common.button.retry")
                onClicked: card.retry()
            }
        }
    }
}
