import QtQuick
import QtQuick.Controls

// The style's button, pressable through the accessibility tree: the style's own press action
// does not reach onClicked.
Button {
    id: control
    Accessible.onPressAction: if (control.enabled) control.clicked()
}
