import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamvelo

// A pull-down menu shown as a pill: the current choice and an up-down chevron. Each item is
// { value, label }; the current one carries a checkmark.
AbstractButton {
    id: root
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    property var items: []
    property var current
    property string label
    signal chosen(var value)
    readonly property SettingsColors colors: SettingsColors {}

    hoverEnabled: false
    Accessible.name: root.label
    Accessible.role: Accessible.ButtonMenu
    Accessible.onPressAction: root.clicked()
    leftPadding: 12; rightPadding: 12; topPadding: 8; bottomPadding: 8
    contentItem: RowLayout {
        spacing: 6
        Text {
            text: root.label
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.weight: Font.Medium
            color: root.colors.primaryText
        }
        SymbolImage { name: "chevron.up.chevron.down"; color: root.colors.secondaryText; size: 9 }
    }
    background: Rectangle { radius: 6; color: root.colors.controlSurface }
    onClicked: menu.popupUnder(root, 0)

    TamveloMenu {
        id: menu
        Repeater {
            model: root.items
            delegate: TamveloMenuItem {
                required property var modelData
                text: modelData.label
                checkable: true
                checked: modelData.value === root.current
                Accessible.onPressAction: triggered()
                onTriggered: root.chosen(modelData.value)
            }
        }
    }
}
