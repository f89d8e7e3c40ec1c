import QtQuick
import QtQuick.Templates as T
import Tamvelo

// The kit's modal question: an elevated card centred over the window with its title, a
// message that wraps within the card, and a row of TamveloDialogButtons
// (footer: TamveloDialogButtonBox { ... }). Escape and the reject button close it.
T.Dialog {
    id: control
    property string message

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(360, parent ? parent.width - 40 : 360)
    padding: 20
    topPadding: 8
    spacing: 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))

    // The message sits in a holder: the dialog sizes its content to its own height, and a wrapping
    // text laid out again by that would measure itself anew while the dialog measures it.
    contentItem: Item {
        implicitWidth: messageText.implicitWidth
        implicitHeight: messageText.implicitHeight
        Text {
            id: messageText
            objectName: "dialogMessage"
            width: parent.width
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: control.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12
            color: Theme.colors.textSecondary
        }
    }

    header: Item {
        visible: control.title.length > 0
        implicitWidth: titleText.implicitWidth
        implicitHeight: titleText.implicitHeight
        Text {
            id: titleText
            width: parent.width
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: control.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            leftPadding: 20
            rightPadding: 20
            topPadding: 20
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.surfaceElevated
        border.width: 0.5
        border.color: Theme.colors.border
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.dark ? 0.5 : 0.25) }
    T.Overlay.modeless: Rectangle { color: Qt.rgba(0, 0, 0, 0.1) }
}
