import QtQuick
import QtQuick.Controls
import Tamvelo

// What makes a library card, row, starred card or folder act: hover, one click (which gives it
// the keyboard), a double click, a secondary click asking for its menu at the pointer, and
// dragging it (its payload under `dragType`) with a small preview of its format's artwork (or
// its symbol) and name. Drags stay inside the window.
MouseArea {
    id: area
    property string dragType
    property string dragPayload
    property string name
    property string symbol: "doc.fill"
    property string format  // a presentation's source format, drawn as its artwork
    signal singleClicked()
    signal menuRequested(point position)
    signal leftDoubleClicked()

    anchors.fill: parent
    hoverEnabled: true
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    drag.target: dragPayload.length > 0 ? previewLoader.item : null
    drag.threshold: 6
    // The list or grid around it would otherwise take over a drag that also moves vertically.
    preventStealing: true
    // The preview is made at the first press: rows made or reused while a list scrolls or a
    // search changes it lay out no hidden text.
    onPressed: function (mouse) {
        // The item takes the keyboard, so that its menu key opens its menu.
        area.parent.forceActiveFocus(Qt.MouseFocusReason)
        previewLoader.active = true
        const preview = previewLoader.item
        preview.x = mouse.x - preview.width / 2
        preview.y = mouse.y - preview.height / 2
    }
    onClicked: function (mouse) {
        if (mouse.button === Qt.RightButton) area.menuRequested(Qt.point(mouse.x, mouse.y))
        else area.singleClicked()
    }
    onDoubleClicked: function (mouse) { if (mouse.button === Qt.LeftButton) area.leftDoubleClicked() }
    // The preview trails the pointer by the drag threshold; the drop point is the pointer itself,
    // so that small targets such as the home crumb take what is let go over them.
    onPositionChanged: function (mouse) {
        const preview = previewLoader.item
        if (!preview || !preview.Drag.active) return
        preview.Drag.hotSpot.x = mouse.x - preview.x
        preview.Drag.hotSpot.y = mouse.y - preview.y
    }
    onReleased: if (previewLoader.item && previewLoader.item.Drag.active) previewLoader.item.Drag.drop()

    // The drag preview: symbol and name on a capsule.
    Loader {
        id: previewLoader
        active: false
        sourceComponent: preview
    }
    Component {
        id: preview
        Rectangle {
            objectName: "libraryDragPreview"
            readonly property string dragPayload: area.dragPayload
            readonly property string dragType: area.dragType
            visible: Drag.active
            z: 100
            width: Math.min(220, previewText.implicitWidth + 42)
            height: 28
            radius: height / 2
            color: Theme.dark ? Qt.rgba(0.16, 0.16, 0.17, 0.92) : Qt.rgba(1, 1, 1, 0.92)
            Drag.active: area.drag.active
            Drag.keys: [area.dragType]
            Drag.mimeData: {
                const data = {}
                data[area.dragType] = area.dragPayload
                return data
            }
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2
            FormatIconView {
                visible: area.format.length > 0
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                format: area.format
                size: 20
            }
            SymbolImage {
                visible: area.format.length === 0
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                name: area.symbol
                size: 12
                color: Theme.brandAdaptive
            }
            Text {
                id: previewText
                x: 28
                width: parent.width - 38
                anchors.verticalCenter: parent.verticalCenter
                text: area.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.fonts.caption
                color: Theme.colors.textPrimary
            }
        }
    }
}
