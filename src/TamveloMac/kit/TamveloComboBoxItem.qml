import QtQuick
import QtQuick.Templates as T
import Tamvelo

// One option in a TamveloComboBox's menu: its text (with an optional dimmed note after it), the
// hover fill under the pointer or keyboard highlight, and a check mark on the chosen option.
T.ItemDelegate {
    id: control
    required property T.ComboBox combo
    property string note
    readonly property bool chosen: combo.currentIndex === index

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(28, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    highlighted: combo.highlightedIndex === index
    font.pixelSize: 13
    Accessible.name: text
    Accessible.onPressAction: control.clicked()

    contentItem: Row {
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: 10
            color: Theme.colors.textPrimary
            opacity: control.chosen ? 1 : 0
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font.pixelSize: control.font.pixelSize
            font.weight: control.chosen ? Font.DemiBold : Font.Normal
            color: Theme.colors.textPrimary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.note.length > 0
            text: control.note
            textFormat: Text.PlainText
            font.pixelSize: control.font.pixelSize
            color: Theme.colors.textSecondary
        }
    }

    background: Rectangle {
        radius: 6
        color: control.highlighted || control.hovered ? Theme.colors.hoverFill : "transparent"
    }
}
