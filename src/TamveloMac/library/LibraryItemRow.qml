import QtQuick
import QtQuick.Layouts
import Tamvelo

// One presentation or speech in the library's list: its symbol, name and what it holds; a
// double click opens it, its info button shows a presentation's page.
Item {
    id: row
    required property var model
    property bool isScript: false
    implicitHeight: 48
    Accessible.role: Accessible.ListItem
    Accessible.name: row.model.name
    Accessible.description: countText.text
    Accessible.onPressAction: if (!row.isScript) MainView.openPresentation(row.model.id)

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8; anchors.rightMargin: 8
        radius: 8
        color: mouse.containsMouse ? Theme.colors.hoverFill : "transparent"
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onDoubleClicked: if (!row.isScript) MainView.openPresentation(row.model.id)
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
        SymbolImage {
            visible: row.model.isStarred === true
            name: "star.fill"
            color: "#f59e0b"
            size: 12
        }
        // The way to the presentation's page.
        IconButton {
            objectName: "showDetailsButton"
            visible: !row.isScript
            icon: "info.circle"
            size: 24
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Accessible.name: Localization.currentLocale, Localization.text("library.action.showDetails")
            onClicked: MainView.showPresentationDetail(row.model.id)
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
}
