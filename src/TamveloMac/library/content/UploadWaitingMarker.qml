import QtQuick
import Tamvelo

// Marks a deck whose upload is still queued (made offline, or with files that did not get up):
// it is on this computer only until the queue has carried it to the backend. While its slides
// go up it says how far they are; once its upload has failed for good it offers Retry (the
// deck's menu deletes it).
Row {
    id: marker
    required property string presentationId
    required property var viewModel
    readonly property var lists: viewModel ? viewModel.lists : null
    readonly property int revision: lists ? lists.listsRevision + lists.uploadRevision : 0
    readonly property bool waiting: (revision, !!lists && presentationId !== "" && lists.isWaitingForUpload(presentationId))
    readonly property bool failed: (revision, waiting && lists.hasFailedUpload(presentationId))
    readonly property real progress: (revision, waiting && !failed ? lists.uploadProgress(presentationId) : -1)
    visible: waiting
    spacing: 4
    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        name: marker.failed ? "exclamationmark.triangle.fill" : "cloud.fill"
        color: marker.failed ? "#ff9500" : Theme.colors.textTertiary
        size: 12
        Accessible.role: Accessible.StaticText
        Accessible.name: (Localization.currentLocale, marker.failed ? Localization.text("library.uploadFailed")
                          : marker.progress >= 0 ? Localization.format("library.uploadProgress", [Math.round(marker.progress * 100)])
                          : Localization.text("library.waitingForUpload"))
        Accessible.ignored: !marker.visible
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: marker.progress >= 0
        text: Localization.currentLocale, Localization.format("library.uploadProgress", [Math.round(marker.progress * 100)])
        textFormat: Text.PlainText
        font: Theme.fonts.caption2Medium
        color: Theme.colors.textTertiary
        Accessible.ignored: true
    }
    IconButton {
        anchors.verticalCenter: parent.verticalCenter
        visible: marker.failed
        icon: "arrow.clockwise"
        size: 22
        Accessible.name: Localization.currentLocale, Localization.text("common.button.retry")
        Accessible.description: Localization.currentLocale, Localization.text("library.uploadFailed")
        onClicked: marker.lists.retryUpload(marker.presentationId)
    }
}
