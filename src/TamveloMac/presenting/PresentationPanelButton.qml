import QtQuick
import Tamvelo

// The one large button of a presentation panel: a symbol and a title in white on a capsule
// with a gradient of `color`, with a shadow of the same colour. Its shortcut is set by the panel.
Item {
    id: root
    property string icon
    property string title
    property color color: "#ef4444"
    property real symbolSize: 12
    property real shadowOpacity: 0.3
    signal clicked()

    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 28
    scale: mouse.pressed ? 0.96 : 1.0

    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.onPressAction: root.clicked()

    Rectangle {
        anchors.fill: capsule
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: height / 2
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.shadowOpacity * 0.5)
    }
    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.color }
            GradientStop { position: 1; color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.8) }
        }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: root.symbolSize
            color: "white"
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
