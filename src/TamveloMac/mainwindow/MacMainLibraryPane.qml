import QtQuick
import QtQuick.Layouts
import Tamvelo

// The library sections' pane: the library content, or the detail page of the presentation the
// window shows it for (MainView.showPresentationDetail), dimmed under a small card while a
// presentation's files are being downloaded (the card shows the downloader's current step).
// It also presents the add-web-presentation sheet while the library asks for it.
Item {
    id: pane
    objectName: "libraryPane"
    readonly property var library: MainView.viewState.libraryViewModel

    // The speeches section shows the selected speech's page beside the list.
    readonly property bool showsScript: MainView.selectedSection === "scripts" && library !== null
                                        && library.selectedScript !== undefined && library.selectedScript !== null
    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: !detailPage.active
        LibraryContentView { Layout.fillWidth: true; Layout.fillHeight: true }
        Rectangle { visible: pane.showsScript; Layout.fillHeight: true; implicitWidth: 1; color: Theme.colors.borderSubtle }
        ScriptDetailView {
            visible: pane.showsScript
            Layout.fillHeight: true
            // Narrower in a small window, so that the list keeps room for its toolbar.
            Layout.preferredWidth: Math.max(300, Math.min(460, pane.width - 620))
            library: pane.library
            scriptId: pane.showsScript ? pane.library.selectedScriptId : ""
        }
    }
    Loader {
        id: detailPage
        anchors.fill: parent
        active: MainView.detailPresentationId !== ""
        sourceComponent: PresentationDetailView {
            viewModel: pane.library
            onCloseRequested: MainView.closePresentationDetail()
            onOpenRequested: function (id, route) { MainView.openPresentationIn(id, route) }
            onOpenURLRequested: function (url) { MainView.openInBrowser(url) }
        }
    }
    // The page belongs to one presentation: another selection, or none (it was deleted), leaves it.
    Connections {
        target: pane.library
        function onSelectedPresentationIdChanged() {
            if (MainView.detailPresentationId !== "" && pane.library.selectedPresentationId !== MainView.detailPresentationId)
                MainView.closePresentationDetail()
        }
    }
    Timer { id: importAfterSheet; interval: 200; onTriggered: MainView.requestFileImport() }
    Loader {
        active: pane.library ? pane.library.isShowingAddURLSheet : false
        sourceComponent: AddPresentationURLSheet {
            viewModel: pane.library
            // The file import opens once the sheet has gone.
            onImportFilesRequested: importAfterSheet.restart()
            onClosed: pane.library.isShowingAddURLSheet = false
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
