import QtQuick
import QtQuick.Layouts
import Tamvelo

// One presentation or speech in the library's grid: a card with its symbol and name; a double
// click opens it, its info button shows a presentation's page.
Item {
    id: card
    required property var model
    property bool isScript: false
    width: 196
    Accessible.role: Accessible.ListItem
    Accessible.name: card.model.name
    Accessible.description: card.isScript ? "" : String(card.model.slideCount)
    Accessible.onPressAction: if (!card.isScript) MainView.openPresentation(card.model.id)
    height: 150

    Rectangle {
        anchors.fill: parent
        anchors.margins: 8
        radius: 12
        color: Theme.colors.surface
        border.width: 0.5
        border.color: mouse.containsMouse ? Theme.colors.border : Theme.colors.borderSubtle
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 6
            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 8
                color: Theme.colors.surfaceMuted
                SymbolImage {
                    anchors.centerIn: parent
                    name: card.isScript ? "doc.text" : (card.model.sourceFormat === "pdf" ? "doc.fill" : "play.fill")
                    color: Theme.colors.textTertiary
                    size: 28
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: card.model.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                color: Theme.colors.textPrimary
            }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onDoubleClicked: if (!card.isScript) MainView.openPresentation(card.model.id)
    }
    // The way to the presentation's page.
    IconButton {
        objectName: "showDetailsButton"
        visible: !card.isScript
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 14
        icon: "info.circle"
        size: 24
        Accessible.name: Localization.currentLocale, Localization.text("library.action.showDetails")
        onClicked: MainView.showPresentationDetail(card.model.id)
    }
}
