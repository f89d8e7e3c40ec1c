import QtQuick
import Tamvelo

// One target-duration chip: brand-tinted, filled while selected; chips share their row's width.
Rectangle {
    id: chip
    property string text
    property string label
    property bool selected: false
    signal clicked()

    implicitHeight: chipText.implicitHeight + 20
    radius: 8
    color: selected ? "#2563eb" : Qt.rgba(0.145, 0.388, 0.922, 0.1)

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: chip.clicked()

    Text {
        id: chipText
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: chip.selected ? "white" : "#2563eb"
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: chip.clicked() }
}
