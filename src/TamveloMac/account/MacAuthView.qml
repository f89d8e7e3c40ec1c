import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// The sign-in screen: the application's mark, one Google button that runs the web sign-in,
// a spinner or an error line under it, and the terms links.
Rectangle {
    id: view
    objectName: "signInScreen"
    color: Theme.dark ? "#0f0f0f" : "#f5f5f5"
    property bool didAppear: false
    property bool hoverGoogle: false
    readonly property color secondaryText: Theme.dark ? "#9ca3af" : "#6b7280"
    readonly property color termsText: Theme.dark ? "#6b7280" : "#9ca3af"
    readonly property color linkText: Theme.dark ? "#9ca3af" : "#6b7280"

    Component.onCompleted: didAppear = true

    // A soft light from above the window's top edge.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.dark ? Qt.rgba(1, 1, 1, 0.04) : Qt.rgba(0, 0, 0, 0.04) }
            GradientStop { position: 0.7; color: "transparent" }
        }
    }

    ColumnLayout {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: view.didAppear ? 0 : 8
        width: Math.min(340, view.width - 64)
        spacing: 0
        opacity: view.didAppear ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
        Behavior on anchors.verticalCenterOffset { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 72; Layout.preferredHeight: 72
            sourceSize: Qt.size(144, 144)
            source: "qrc:/assets/TamveloIcon.svg"
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            text: Localization.currentLocale, Localization.text("app.name")
            textFormat: Text.PlainText
            font.pixelSize: 30
            font.weight: Font.DemiBold
            font.letterSpacing: -0.6
            color: Theme.dark ? "white" : "#1a1a1a"
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: Localization.currentLocale, Localization.text("auth.tagline")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 14
            lineHeight: 1.15
            color: view.secondaryText
        }

        Item { Layout.preferredHeight: 56 }

        // The Google button.
        Rectangle {
            id: googleButton
            objectName: "googleSignInButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            radius: 10
            enabled: !SignIn.isLoading
            opacity: SignIn.isLoading ? 0.5 : 1
            scale: view.hoverGoogle ? 0.995 : 1
            color: Theme.dark ? Qt.rgba(1, 1, 1, view.hoverGoogle ? 0.08 : 0.04) : Qt.rgba(0, 0, 0, view.hoverGoogle ? 0.06 : 0.03)
            border.width: 1
            border.color: Theme.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.1)
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Accessible.role: Accessible.Button
            Accessible.name: googleLabel.text
            Accessible.onPressAction: SignIn.signIn()

            RowLayout {
                anchors.centerIn: parent
                spacing: 10
                Image {
                    Layout.preferredWidth: 16; Layout.preferredHeight: 16
                    sourceSize: Qt.size(32, 32)
                    source: "qrc:/assets/GoogleLogo.svg"
                }
                Text {
                    id: googleLabel
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: Localization.currentLocale, Localization.text("auth.google.button")
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.dark ? "white" : "#1a1a1a"
                }
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onContainsMouseChanged: view.hoverGoogle = containsMouse
                onClicked: SignIn.signIn()
            }
        }

        // The status slot: spinner while signing in, else the error line.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(40, status.implicitHeight + 16)
            BusyIndicator {
                objectName: "signInProgress"
                visible: SignIn.isLoading
                running: visible
                width: 20; height: 20
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
            }
            Text {
                id: status
                objectName: "signInError"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: !SignIn.isLoading && SignIn.hasError
                text: SignIn.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                width: parent.width - 32
                x: 16; y: 16
                font.pixelSize: 12
                color: "#EF4444"
                opacity: 0.9
            }
        }
    }

    ColumnLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        spacing: 3
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            text: Localization.currentLocale, Localization.text("auth.terms.agreement")
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: view.termsText
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            LinkText {
                visible: SignIn.termsURL.toString().length > 0
                text: Localization.currentLocale, Localization.text("auth.terms.link")
                onClicked: Qt.openUrlExternally(SignIn.termsURL)
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("auth.terms.and")
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: view.termsText
            }
            LinkText {
                visible: SignIn.privacyURL.toString().length > 0
                text: Localization.currentLocale, Localization.text("auth.privacy.link")
                onClicked: Qt.openUrlExternally(SignIn.privacyURL)
            }
        }
    }

    component LinkText: Text {
        signal clicked()
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: view.linkText
        font.underline: linkMouse.containsMouse
        MouseArea {
            id: linkMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: parent.clicked()
        }
    }
}
