#include "TamveloMac/mainwindow/modifiers/MacSpeechFolderManagementModifier.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/folders/FolderManagementRules.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"

namespace tamvelo {

QString MacSpeechFolderManagementModifier::deleteMessageFor(const LibraryViewModel& library, const FolderDTO& folder) {
    const int count = FolderManagementRules::itemsInSubtree(library.lists().speechFolders(), library.lists().scripts(), folder.id);
    return L10n::localized(QStringLiteral("scripts.folder.delete.message"), {count});
}

MacSpeechFolderManagementModifier::MacSpeechFolderManagementModifier(MacMainView& window, QObject* parent)
    : QObject(parent), m_window(window) {}

LibraryViewModel* MacSpeechFolderManagementModifier::library() const { return m_window.viewState()->libraryViewModel(); }

QString MacSpeechFolderManagementModifier::newFolderParentId() const {
    const LibraryViewModel* model = library();
    if (!model || !model->lists().currentSpeechFolder()) return {};
    return upperUUIDString(model->lists().currentSpeechFolder()->id);
}

void MacSpeechFolderManagementModifier::newFolderSheetDismissed() {
    if (LibraryViewModel* model = library()) model->folderManagement().setIsShowingNewSpeechFolder(false);
}

void MacSpeechFolderManagementModifier::createFolder(const QString& name, const QString& icon) {
    LibraryViewModel* model = library();
    if (!model) return;
    const std::optional<QUuid> parent = libraryIdFromText(newFolderParentId());
    startTask([this, model, name, icon, parent](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(model->folderManagement().createSpeechFolder(name, icon, parent));
        emit folderSaved();
    });
}

void MacSpeechFolderManagementModifier::renameFolder(const QString& name, const QString& icon) {
    LibraryViewModel* model = library();
    if (!model || !model->folderManagement().speechFolderToRename()) return;
    const FolderDTO folder = *model->folderManagement().speechFolderToRename();
    const std::optional<QString> newIcon = icon;
    startTask([this, model, folder, name, newIcon](CancellationToken) -> QCoro::Task<> {
        co_await m_lifetime.guard(model->folderManagement().renameSpeechFolder(folder, name, newIcon));
        emit folderSaved();
    });
}

QString MacSpeechFolderManagementModifier::deleteTitle() const {
    return L10n::localized(QStringLiteral("scripts.folder.delete.title"));
}

QString MacSpeechFolderManagementModifier::deleteMessage() const {
    const LibraryViewModel* model = library();
    if (!model || !model->folderManagement().speechFolderToDelete()) return {};
    return deleteMessageFor(*model, *model->folderManagement().speechFolderToDelete());
}

void MacSpeechFolderManagementModifier::confirmDelete(const QString& mode) {
    LibraryViewModel* model = library();
    if (!model || !model->folderManagement().speechFolderToDelete()) return;
    const FolderDTO folder = *model->folderManagement().speechFolderToDelete();
    const SpeechFolderDeleteMode chosen =
        mode == QLatin1String("deleteScripts") ? SpeechFolderDeleteMode::deleteScripts : SpeechFolderDeleteMode::moveToRoot;
    model->folderManagement().setSpeechFolderToDelete(std::nullopt);
    startTask([model, folder, chosen](CancellationToken) -> QCoro::Task<> {
        co_await model->folderManagement().deleteSpeechFolder(folder, chosen);
    });
}

// As for presentation folders: only a request still pending is cleared.
void MacSpeechFolderManagementModifier::cancelDelete() {
    LibraryViewModel* model = library();
    if (model && model->folderManagement().speechFolderToDelete()) model->folderManagement().setSpeechFolderToDelete(std::nullopt);
}

}  // namespace tamvelo
