import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The first-run introduction, shown once after the first sign-in: welcome, permissions,
// connecting a phone, ready. Continue goes one step on; Skip (on every step but the last) and
// Get Started end it, and the main window takes its place.
Item {
    id: root
    objectName: "onboardingScreen"
    function tr(key) { return Localization.currentLocale, Localization.text(key) }

    OnboardingFlow {
        id: flow
        onFinished: Root.hasCompletedOnboarding = true
        onStepChanged: { fade.shown = false; Qt.callLater(() => fade.shown = true) }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.145, 0.388, 0.922, 0.1) }
            GradientStop { position: 1; color: "#FAFBFC" }
        }
    }
    Rectangle { anchors.fill: parent; z: -1; color: "#FAFBFC" }

    QtObject {
        id: fade
        property bool shown: false
        Component.onCompleted: shown = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        OnboardingProgressIndicator {
            Layout.fillWidth: true
            Layout.topMargin: 32
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            step: flow.step
            stepCount: flow.stepCount
        }
        Item { Layout.fillHeight: true }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            spacing: 16
            opacity: fade.shown ? 1 : 0
            transform: Translate { y: fade.shown ? 0 : 20; Behavior on y { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } } }
            Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 80
                Layout.preferredHeight: 80
                source: "qrc:/assets/PresentIcon.svg"
                sourceSize: Qt.size(160, 160)
                fillMode: Image.PreserveAspectFit
            }
            Text {
                objectName: "onboardingTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Accessible.role: Accessible.Heading
                Accessible.name: text
                text: root.tr(flow.titleKey)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 22
                font.bold: true
                color: "#18181B"
            }
            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: root.tr(flow.subtitleKey)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: "#52525B"
            }
        }
        Item { Layout.fillHeight: true }
        OnboardingStepContent {
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            step: flow.stepName
            opacity: fade.shown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 32
            TextButton {
                objectName: "onboardingSkip"
                visible: flow.showsSkip
                text: root.tr("onboarding.button.skip")
                onClicked: flow.skip()
            }
            Item { Layout.fillWidth: true }
            OnboardingPrimaryButton {
                objectName: "onboardingPrimary"
                text: root.tr(flow.primaryButtonKey)
                onClicked: flow.advance()
            }
        }
    }
}
