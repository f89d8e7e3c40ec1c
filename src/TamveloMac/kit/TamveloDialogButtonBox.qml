import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The button row of a TamveloDialog, centred under its message; its buttons are
// TamveloDialogButtons with a DialogButtonBox.buttonRole.
T.DialogButtonBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    contentWidth: contentItem.contentWidth
    spacing: 8
    leftPadding: 20
    rightPadding: 20
    topPadding: 4
    bottomPadding: 20
    alignment: Qt.AlignHCenter
    visible: count > 0

    delegate: TamveloDialogButton {}

    contentItem: ListView {
        implicitWidth: contentWidth
        // As tall as a button: the buttons do not depend on the row's height.
        implicitHeight: control.count > 0 ? control.itemAt(0).implicitHeight : 0
        model: control.contentModel
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        snapMode: ListView.SnapToItem
    }

    background: Item {}
}
