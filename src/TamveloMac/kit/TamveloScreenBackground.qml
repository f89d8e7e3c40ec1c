import QtQuick
import Tamvelo

// Lays the application background behind a whole screen: the background colour of the
// current appearance fills the area, and the content lies on top of it.
Item {
    id: root
    default property alias content: contentArea.data

    Rectangle {
        objectName: "screenBackground"
        anchors.fill: parent
        color: Appearance.palette.tamveloBackground
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }
}
