import QtQuick
import Tamvelo

// A 4-point bar of one segment per slide (at least one) showing how far the presentation has
// come; clicking segment n reports n through `slideSelected` when `selectable` is on. Segments
// never get narrower than 4 points; a long deck's row then runs past the trailing edge.
Item {
    id: root
    property int current: 0
    property int total: 0
    property bool selectable: false
    signal slideSelected(int number)
    readonly property real segmentWidth: Controls.railSegmentWidth(width, total)

    // A rail that takes clicks is as tall as a pointer can hit; its bars stay 4 points.
    implicitHeight: selectable ? 12 : 4
    height: implicitHeight

    Accessible.role: Accessible.Grouping
    Accessible.name: Localization.currentLocale, Controls.railAccessibilityLabel()

    Row {
        objectName: "railRow"
        spacing: 2
        height: parent.height
        Repeater {
            model: Controls.railSegmentCount(root.total)
            delegate: Item {
                id: segment
                required property int index
                readonly property int number: index + 1
                width: root.segmentWidth
                height: root.height
                // Buttons only where they take clicks; the rail's own name tells the rest.
                Accessible.ignored: !root.selectable

                Accessible.role: Accessible.Button
                Accessible.name: Localization.currentLocale, Controls.slideLabel(number)
                Accessible.onPressAction: if (root.selectable) root.slideSelected(number)

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: Controls.railSegmentHeight(segment.number, root.current)
                    radius: height / 2
                    color: Controls.railSegmentColor(segment.number, root.current, Theme.dark)
                    Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: root.selectable
                    onClicked: root.slideSelected(segment.number)
                }
            }
        }
    }
}
