import QtQuick
import QtQuick.Controls
import Tamvelo

// A borderless 30 x 30 icon button with a hover fill and a tooltip (the library panels' switch
// between grid and list, among others).
Item {
    id: root
    property string systemImage
    property color foreground: Theme.colors.textSecondary
    property string help
    property bool dark: Theme.dark  // the scheme of the theme the caller gives
    // A toggle says whether it is on through its checked state; its name stays what it turns on.
    property bool checkable: false
    property bool checked: false
    signal clicked()

    implicitWidth: 30
    implicitHeight: 30
    TamveloToolTip { visible: mouse.containsMouse && root.help.length > 0; text: root.help }
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: mouse.containsMouse ? (root.dark ? "#1f1f1f" : "#f9fafb") : "transparent"
    }
    SymbolImage { anchors.centerIn: parent; name: root.systemImage; color: root.foreground; size: 13 }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
}
