import QtQuick
import QtQuick.Controls

// The style's tool button, pressable through the accessibility tree (see ScriptButton).
ToolButton {
    id: control
    Accessible.onPressAction: if (control.enabled) control.clicked()
}
