import QtQuick
import QtQuick.Layouts
import Tamvelo

// A white symbol and title on a filled capsule with a soft shadow of its colour: the viewer
// pane's Raise-hand and Leave buttons. Dimmed and deaf while disabled.
Item {
    id: root
    property string icon
    property string title
    property color fill: Theme.brandPrimary
    signal clicked()

    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 24
    opacity: enabled ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: height / 2
        color: Qt.rgba(root.fill.r, root.fill.g, root.fill.b, 0.3)
        opacity: 0.5
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.fill }
            GradientStop { position: 1; color: Qt.rgba(root.fill.r, root.fill.g, root.fill.b, 0.85) }
        }
    }
    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        SymbolImage { name: root.icon; size: 13; color: "white" }
        Text {
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
