#include "TamveloMac/mainwindow/modifiers/MacPresentationFolderManagementModifier.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/folders/FolderManagementRules.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"

namespace tamvelo {

std::optional<QUuid> MacPresentationFolderManagementModifier::parentFolderFor(
    const std::optional<QUuid>& requestedParent, MainNavigationSection section,
    const std::optional<FolderDTO>& currentWebLinksFolder, const std::optional<FolderDTO>& currentPresentationFolder) {
    if (requestedParent) return requestedParent;
    if (section == MainNavigationSection::browser)
        return currentWebLinksFolder ? std::optional<QUuid>(currentWebLinksFolder->id) : std::nullopt;
    return currentPresentationFolder ? std::optional<QUuid>(currentPresentationFolder->id) : std::nullopt;
}

QString MacPresentationFolderManagementModifier::deleteMessageFor(const LibraryViewModel& library, const FolderDTO& folder) {
    const int count = FolderManagementRules::itemsInSubtree(library.lists().folders(), library.lists().presentations(), folder.id);
    return L10n::localized(QStringLiteral("library.folder.delete.message"), {count});
}

MacPresentationFolderManagementModifier::MacPresentationFolderManagementModifier(MacMainView& window, QObject* parent)
    : QObject(parent), m_window(window) {}

LibraryViewModel* MacPresentationFolderManagementModifier::library() const {
    return m_window.viewState()->libraryViewModel();
}

QString MacPresentationFolderManagementModifier::newFolderParentId() const {
    const LibraryViewModel* model = library();
    if (!model) return {};
    const auto parent = parentFolderFor(model->folderManagement().newFolderParentId(), m_window.selectedSection(),
                                        model->webDecks().currentWebLinksFolder(), model->lists().currentPresentationFolder());
    return parent ? upperUUIDString(*parent) : QString();
}

void MacPresentationFolderManagementModifier::newFolderSheetDismissed() {
    LibraryViewModel* model = library();
    if (!model) return;
    model->folderManagement().setIsShowingNewFolder(false);
    // A later request without a parent falls back to the folder that is open.
    model->folderManagement().setNewFolderParentId(std::nullopt);
}

void MacPresentationFolderManagementModifier::createFolder(const QString& name, const QString& icon) {
    LibraryViewModel* model = library();
    if (!model) return;
    const std::optional<QUuid> parent = libraryIdFromText(newFolderParentId());
    startTask([this, model, name, icon, parent](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(model->folderManagement().createFolder(name, icon, parent));
        emit folderSaved();
    });
}

void MacPresentationFolderManagementModifier::renameFolder(const QString& name, const QString& icon) {
    LibraryViewModel* model = library();
    if (!model || !model->folderManagement().folderToRename()) return;
    const FolderDTO folder = *model->folderManagement().folderToRename();
    const std::optional<QString> newIcon = icon;
    startTask([this, model, folder, name, newIcon](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(model->folderManagement().renameFolder(folder, name, newIcon));
        emit folderSaved();
    });
}

QString MacPresentationFolderManagementModifier::deleteTitle() const {
    return L10n::localized(QStringLiteral("library.folder.delete.title"));
}

QString MacPresentationFolderManagementModifier::deleteMessage() const {
    const LibraryViewModel* model = library();
    if (!model || !model->folderManagement().folderToDelete()) return {};
    return deleteMessageFor(*model, *model->folderManagement().folderToDelete());
}

void MacPresentationFolderManagementModifier::confirmDelete(const QString& mode) {
    LibraryViewModel* model = library();
    if (!model || !model->folderManagement().folderToDelete()) return;
    const FolderDTO folder = *model->folderManagement().folderToDelete();  // the folder the dialog was showing
    const PresentationFolderDeleteMode chosen = mode == QLatin1String("deletePresentations")
                                                    ? PresentationFolderDeleteMode::deletePresentations
                                                    : PresentationFolderDeleteMode::moveToRoot;
    model->folderManagement().setFolderToDelete(std::nullopt);
    // Nobody waits for the deletion; the view model reports its own failure.
    startTask([model, folder, chosen](CancellationToken) -> QCoro::Task<> {
        co_await model->folderManagement().deleteFolder(folder, chosen);
    });
}

// A dialog closed because its request was answered finds nothing left to clear: writing the
// request again would announce it again while it is being announced.
void MacPresentationFolderManagementModifier::cancelDelete() {
    LibraryViewModel* model = library();
    if (model && model->folderManagement().folderToDelete()) model->folderManagement().setFolderToDelete(std::nullopt);
}

}  // namespace tamvelo
