import QtQuick
import Tamvelo

// Marks a deck whose upload is still queued (made offline, or with files that did not get up):
// it is on this computer only until the queue has carried it to the backend.
SymbolImage {
    required property string presentationId
    required property var viewModel
    visible: !!viewModel && (viewModel.lists.listsRevision, viewModel.lists.isWaitingForUpload(presentationId))
    name: "cloud.fill"
    color: Theme.colors.textTertiary
    size: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: Localization.currentLocale, Localization.text("library.waitingForUpload")
    Accessible.ignored: !visible
}
