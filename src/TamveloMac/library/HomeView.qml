import QtQuick
import QtQuick.Layouts
import Tamvelo

// The home page: the way to bring a deck in (import a file, or drop one here), with the section
// toolbar at its trailing end. A file dragged over it lights the drop zone.
Item {
    id: home
    objectName: "homeView"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8; Layout.bottomMargin: 8
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                text: Localization.currentLocale, Localization.text("nav.home")
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.colors.textPrimary
            }
            Item { Layout.fillWidth: true }
            SectionToolbarActions {}
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Rectangle {
                anchors.fill: parent
                anchors.margins: 24
                radius: 16
                color: MainView.isDraggingFile ? Theme.brandPrimaryTint : "transparent"
                border.width: 1.5
                border.color: MainView.isDraggingFile ? Theme.brandPrimary : Theme.colors.borderSubtle
            }
            TamveloEmptyState {
                anchors.fill: parent
                icon: "doc.fill"
                title: Localization.currentLocale, Localization.text(MainView.isDraggingFile ? "import.dropToImport" : "import.title")
                subtitle: Localization.currentLocale, Localization.text("import.dragAndDrop.hint")
                actionTitle: Localization.currentLocale, Localization.text("import.chooseFile")
                actionIcon: "plus"
                hasAction: true
                onActionTriggered: MainView.requestFileImport()
            }
            DropArea {
                anchors.fill: parent
                keys: ["text/uri-list"]
                onEntered: MainView.isDraggingFile = true
                onExited: MainView.isDraggingFile = false
                onDropped: function (drop) {
                    MainView.isDraggingFile = false
                    if (drop.hasUrls) {
                        MainView.handleFileDrop(drop.urls)
                        drop.accept()
                    }
                }
            }
        }
    }
}
