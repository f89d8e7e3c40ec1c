import QtQuick
import QtQuick.Layouts
import Tamvelo

// A plain button of the rehearsal and history sheets: an optional symbol and a text on a
// rounded fill (or a circle when `round`), read out by `label` (its text unless given).
Rectangle {
    id: button
    property string symbol
    property string text
    property string label: text
    property color foreground: "white"
    property real symbolSize: 13
    property int fontSize: 13
    property int fontWeight: Font.DemiBold
    property bool round: false
    property real horizontalPadding: 20
    property real verticalPadding: 10
    signal clicked()

    implicitWidth: round ? 40 : content.implicitWidth + 2 * horizontalPadding
    implicitHeight: round ? implicitWidth : content.implicitHeight + 2 * verticalPadding
    radius: round ? width / 2 : 8
    opacity: mouse.pressed ? 0.8 : 1

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (button.enabled) button.clicked()

    RowLayout {
        id: content
        anchors.centerIn: parent
        spacing: 6
        SymbolImage { visible: button.symbol !== ""; name: button.symbol; size: button.symbolSize; color: button.foreground }
        Text {
            visible: button.text !== ""
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: button.fontSize
            font.weight: button.fontWeight
            color: button.foreground
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
