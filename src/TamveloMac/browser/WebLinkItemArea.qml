import QtQuick
import QtQuick.Controls
import Tamvelo

// What makes a saved web link's card, row or starred card act: hover, a click opens it, a
// secondary click shows its context menu, and dragging carries it (as a presentation drag
// item) to a folder or the home crumb.
MouseArea {
    id: area
    property var pageModel: null
    property string presentationId
    property string name
    signal open()

    readonly property string dragPayload: pageModel ? pageModel.dragPayload(presentationId) : ""
    // The context menu asked for without the pointer (its owner's Menu key or show-menu action).
    function showMenu(position) { menu.popup(position.x, position.y) }
    anchors.fill: parent
    hoverEnabled: true
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    drag.target: dragPayload.length > 0 ? preview : null
    drag.threshold: 6
    onPressed: function (mouse) {
        preview.x = mouse.x - preview.width / 2
        preview.y = mouse.y - preview.height / 2
    }
    onClicked: function (mouse) {
        if (mouse.button === Qt.RightButton) menu.popup()
        else area.open()
    }
    onReleased: if (preview.Drag.active) preview.Drag.drop()

    // The drag preview: the link's name on a small tile.
    Rectangle {
        id: preview
        objectName: "webLinkDragPreview"
        readonly property string dragPayload: area.dragPayload
        visible: Drag.active
        width: Math.min(180, previewText.implicitWidth + 40)
        height: 28
        radius: 8
        color: Theme.colors.surfaceElevated
        border.width: 0.5
        border.color: Theme.colors.border
        Drag.active: area.drag.active
        Drag.keys: ["com.tamvelo.presentation-drag-item"]
        Drag.mimeData: ({"com.tamvelo.presentation-drag-item": area.dragPayload})
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        SymbolImage {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "globe"
            size: 12
            color: Theme.brandPrimary
        }
        Text {
            id: previewText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            x: 26
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: area.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: Theme.colors.textPrimary
        }
    }
    WebLinkContextMenu {
        id: menu
        pageModel: area.pageModel
        presentationId: area.presentationId
        onOpenRequested: area.open()
    }
}
