import QtQuick
import Tamvelo

// The connected surfaces on the connect button's link symbol: one coloured dot with its symbol,
// or a dark capsule of small dots for two or three. The ring in the toolbar's colour separates
// it from the symbol and disappears while the button is hovered.
Item {
    id: root
    property var surfaces: []   // {name, symbol, color} maps, never empty where shown
    property color ringColor
    property bool isHovered: false

    implicitWidth: single.visible ? 11 : capsule.implicitWidth
    implicitHeight: single.visible ? 11 : capsule.implicitHeight

    Item {
        id: single
        visible: root.surfaces.length === 1
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.surfaces.length > 0 ? root.surfaces[0].color : "transparent"
        }
        SymbolImage {
            anchors.centerIn: parent
            size: 6
            color: "white"
            name: root.surfaces.length > 0 ? root.surfaces[0].symbol : ""
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: root.ringColor
            opacity: root.isHovered ? 0 : 1
        }
    }

    Rectangle {
        id: capsule
        visible: root.surfaces.length > 1
        implicitWidth: dots.implicitWidth + 4
        implicitHeight: dots.implicitHeight + 3
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.55)
        border.width: 1
        border.color: root.isHovered ? "transparent" : root.ringColor
        Row {
            id: dots
            anchors.centerIn: parent
            spacing: 2
            Repeater {
                model: root.surfaces
                delegate: Rectangle {
                    required property var modelData
                    width: 8; height: 8; radius: 4
                    color: modelData.color
                    SymbolImage { anchors.centerIn: parent; size: 6; color: "white"; name: parent.modelData.symbol }
                }
            }
        }
    }

    scale: visible ? 1 : 0.2
    Behavior on scale { NumberAnimation { duration: Theme.animations.springQuick } }
    Behavior on opacity { NumberAnimation { duration: Theme.animations.springQuick } }
}
