import QtQuick
import QtQuick.Layouts
import Tamvelo

// Shown while nobody is signed in, until the sign-in screen takes its place.
Rectangle {
    objectName: "signInScreen"
    color: Theme.colors.background

    BackgroundView { anchors.fill: parent }

    SurfaceCard {
        anchors.centerIn: parent
        padding: 32
        ColumnLayout {
            spacing: 14
            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 64; Layout.preferredHeight: 64
                sourceSize: Qt.size(128, 128)
                source: "qrc:/assets/TamveloIcon.svg"
            }
            LocalizedText {
                Layout.alignment: Qt.AlignHCenter
                key: "auth.login.title"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: Theme.colors.textPrimary
            }
            LocalizedText {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 320
                key: "auth.tagline"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: Theme.colors.textSecondary
            }
            TamveloButton {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                objectName: "signInButton"
                variant: 0
                size: 2
                icon: "person.crop.circle"
                title: Localization.currentLocale, Localization.text("auth.signIn.button")
                opacity: 0.5  // sign-in is not available in this build yet
            }
        }
    }
}
