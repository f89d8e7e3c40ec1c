import QtQuick
import Tamvelo

// A red status pill: a pulsing dot and a short bold title.
Rectangle {
    id: root
    required property string key
    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 16
    radius: height / 2
    color: Qt.rgba(0.937, 0.267, 0.267, 0.12)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 8; height: 8
            Rectangle { id: ring; anchors.fill: parent; radius: 4; color: "#ef4444" }
            Rectangle { anchors.fill: parent; radius: 4; color: "#ef4444" }
        }
        LocalizedText {
            objectName: "statusPillTitle"
            key: root.key
            font.pixelSize: 11
            font.bold: true
            font.letterSpacing: 0.5
            color: "#ef4444"
        }
    }
    Pulse { target: ring }
}
