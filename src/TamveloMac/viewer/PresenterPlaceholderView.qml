import QtQuick
import Tamvelo

// The presenter window's content while the application supplies no presenter view of its own.
Rectangle {
    id: root

    SystemPalette {
        id: systemPalette
    }

    color: systemPalette.window

    Column {
        anchors.centerIn: parent
        spacing: 16

        // The "person.wave.2.fill" symbol of the icon set, 48 points, in the secondary style.
        Image {
            objectName: "person.wave.2.fill"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            sourceSize: Qt.size(96, 96)
            fillMode: Image.PreserveAspectFit
            source: "image://symbol/person.wave.2.fill?color=" + encodeURIComponent(systemPalette.windowText.toString())
            opacity: 0.6
        }

        LocalizedText {
            objectName: "title"
            key: "viewer.presenterDisplay"
            anchors.horizontalCenter: parent.horizontalCenter
            color: systemPalette.windowText
            font.pixelSize: 22
        }

        LocalizedText {
            objectName: "hint"
            key: "viewer.configure.hint"
            anchors.horizontalCenter: parent.horizontalCenter
            color: systemPalette.windowText
            opacity: 0.6
            font.pixelSize: 12
        }
    }
}
