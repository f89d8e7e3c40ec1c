import QtQuick
import QtQuick.Layouts
import Tamvelo

// One presentation or speech in the library's list: its symbol, name and what it holds; a
// double click opens it, and a presentation's share button opens its share sheet.
Item {
    id: row
    required property var model
    property bool isScript: false
    implicitHeight: 48
    Accessible.role: Accessible.ListItem
    Accessible.name: row.model.name
    Accessible.description: countText.text
    Accessible.onPressAction: row.activate()
    // A presentation opens; a speech shows its page.
    function activate() {
        if (row.isScript) MainView.showScriptDetail(row.model.id)
        else MainView.openPresentation(row.model.id)
    }

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8; anchors.rightMargin: 8
        radius: 8
        color: mouse.containsMouse ? Theme.colors.hoverFill : "transparent"
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 20; anchors.rightMargin: 20
        spacing: 10
        SymbolImage {
            name: row.isScript ? "doc.text" : (row.model.sourceFormat === "pdf" ? "doc.fill" : "play.fill")
            color: Theme.colors.textSecondary
            size: 16
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: row.model.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Theme.colors.textPrimary
        }
        UploadWaitingMarker {
            presentationId: row.isScript ? "" : row.model.id
            viewModel: MainView.viewState.libraryViewModel
        }
        SymbolImage {
            visible: row.model.isStarred === true
            name: "star.fill"
            color: "#f59e0b"
            size: 12
        }
        IconButton {
            objectName: "shareButton"
            visible: !row.isScript
            icon: "person.badge.plus"
            size: 26
            Accessible.name: Localization.currentLocale, Localization.text("share.title")
            Accessible.description: row.model.name
            onClicked: ShareSheet.open(row.model.id, row.model.name)
        }
        Text {
            id: countText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: row.isScript ? "" : String(row.model.slideCount)
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.colors.textTertiary
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left; anchors.right: parent.right
        anchors.leftMargin: 20; anchors.rightMargin: 20
        height: 1
        color: Theme.colors.borderSubtle
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        z: -1  // under the share button
        hoverEnabled: true
        onClicked: if (row.isScript) row.activate()
        onDoubleClicked: if (!row.isScript) row.activate()
    }
}
