import QtQuick
import QtQuick.Layouts
import Tamvelo

// The library sections' pane: the library content (with the selected item's page), dimmed
// under a small card while a presentation's files are being downloaded (the card shows the
// downloader's current step). It also presents the add-web-presentation sheet while the library
// asks for it.
Item {
    id: pane
    objectName: "libraryPane"
    readonly property var library: MainView.viewState.libraryViewModel

    LibraryContentView { anchors.fill: parent }
    Timer { id: importAfterSheet; interval: 200; onTriggered: MainView.requestFileImport() }
    Loader {
        active: pane.library ? pane.library.webDecks.isShowingAddURLSheet : false
        sourceComponent: AddPresentationURLSheet {
            viewModel: pane.library
            // The file import opens once the sheet has gone.
            onImportFilesRequested: importAfterSheet.restart()
            onClosed: pane.library.webDecks.isShowingAddURLSheet = false
            Component.onCompleted: open()
        }
    }

    Rectangle {
        objectName: "downloadOverlay"
        anchors.fill: parent
        visible: AssetDownloads.isDownloading
        color: Qt.rgba(0, 0, 0, 0.3)
        MouseArea { anchors.fill: parent; hoverEnabled: true }  // the library waits underneath
        Rectangle {
            anchors.centerIn: parent
            implicitWidth: card.implicitWidth + 40
            implicitHeight: card.implicitHeight + 40
            radius: 10
            color: Theme.dark ? Qt.rgba(0.16, 0.16, 0.17, 0.92) : Qt.rgba(1, 1, 1, 0.92)
            ColumnLayout {
                id: card
                anchors.centerIn: parent
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 50; implicitHeight: 12
                    radius: 3
                    color: Theme.dark ? "#27272A" : "#F4F4F5"
                    clip: true
                    Shimmer {}
                }
                Text {
                    objectName: "downloadStatus"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Layout.alignment: Qt.AlignHCenter
                    text: AssetDownloads.stateText
                    textFormat: Text.PlainText
                    font: Theme.fonts.footnote
                    color: Theme.dark ? "white" : "#1a1a1a"
                }
            }
        }
    }
}
