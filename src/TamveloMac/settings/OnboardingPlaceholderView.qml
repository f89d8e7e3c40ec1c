import QtQuick
import QtQuick.Layouts
import Tamvelo

// Stands in for the first-run introduction until it exists: one step that completes it.
Rectangle {
    objectName: "onboardingScreen"
    color: Theme.colors.background
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        LocalizedText {
            Layout.alignment: Qt.AlignHCenter
            key: "onboarding.mac.welcome.title"
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
        OnboardingPrimaryButton {
            Layout.alignment: Qt.AlignHCenter
            text: Localization.currentLocale, Localization.text("onboarding.button.getStarted")
            onClicked: Root.hasCompletedOnboarding = true
        }
    }
}
