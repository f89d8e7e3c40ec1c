import QtQuick
import QtQuick.Window

// The presenter window: the application's presenter view when it supplies one, otherwise a
// placeholder that says how to set one up.
Window {
    id: root
    required property QtObject viewer
    required property bool usesPlaceholder
    required property url contentSource
    required property string placeholderTitle
    required property string placeholderHint

    flags: Qt.Window | Qt.WindowStaysOnTopHint
    color: palette.window

    Loader {
        anchors.fill: parent
        active: !root.usesPlaceholder && root.contentSource.toString() !== ""
        source: root.contentSource
    }

    Column {
        objectName: "placeholder"
        visible: root.usesPlaceholder
        anchors.centerIn: parent
        spacing: 16

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: root.placeholderTitle
            color: palette.windowText
            font.pointSize: 17
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: root.placeholderHint
            color: palette.placeholderText
            font.pointSize: 10
        }
    }
}
