import QtQuick
import Tamvelo

// The top of the main window: exactly one of the launch screen, sign-in, onboarding and the
// main window, cross-fading over 0.3 s, in the application language.
LocalizedEnvironment {
    id: root
    Item {
        id: screens
        anchors.fill: parent
        readonly property string current: Root.screenName

        Repeater {
            model: [
                { screen: "launch", view: "MacLaunchScreen.qml" },
                { screen: "signIn", view: "../account/MacAuthView.qml" },
                { screen: "onboarding", view: "../settings/OnboardingView.qml" },
                { screen: "main", view: "../mainwindow/MacMainView.qml" }
            ]
            delegate: Loader {
                required property var modelData
                readonly property bool shown: screens.current === modelData.screen
                anchors.fill: parent
                opacity: shown ? 1 : 0
                visible: opacity > 0
                active: shown || opacity > 0
                source: modelData.view
                Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
            }
        }
    }
}
