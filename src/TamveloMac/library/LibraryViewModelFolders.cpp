// Where the user stands in the three folder trees, and the changes to both folder trees.
#include "TamveloMac/library/LibraryViewModel.h"

#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"

#include "Platform/OwnerGuard.h"

namespace tamvelo {
namespace {

QString targetText(const std::optional<QUuid>& target) {
    return target ? upperUUIDString(*target) : QStringLiteral("root");
}
std::optional<QUuid> optionalIdFromText(const QString& text) {
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}
// The rename step: the first folder with that id takes the name, and the icon when given.
bool renameIn(QList<FolderDTO>& folders, const QUuid& id, const QString& name, const std::optional<QString>& icon) {
    for (FolderDTO& folder : folders)
        if (folder.id == id) {
            folder.name = name;
            if (icon) folder.icon = *icon;
            return true;
        }
    return false;
}
bool reparentIn(QList<FolderDTO>& folders, const QUuid& id, const std::optional<QUuid>& parent) {
    for (FolderDTO& folder : folders)
        if (folder.id == id) {
            folder.parentFolderId = parent;
            return true;
        }
    return false;
}

// The deleted folder and its direct subfolders leave `folders`; its items are deleted with it
// or taken to the root.
template <typename Item>
void dropFolder(QList<FolderDTO>& folders, QList<Item>& items, const QUuid& gone, bool deleteItems) {
    folders.removeIf([&](const FolderDTO& f) { return f.id == gone || f.parentFolderId == gone; });
    if (deleteItems) {
        items.removeIf([&](const Item& item) { return item.folderId == gone; });
    } else {
        for (Item& item : items)
            if (item.folderId == gone) item.folderId.reset();
    }
}
// The first item with that id goes into `folder`.
template <typename Item>
bool moveInto(QList<Item>& items, const QUuid& id, const std::optional<QUuid>& folder) {
    for (Item& item : items)
        if (item.id == id) {
            item.folderId = folder;
            return true;
        }
    return false;
}

}  // namespace

// --- Navigation ---

void LibraryViewModel::openPresentationFolder(const FolderDTO& folder) {
    if (m_currentPresentationFolder) setCurrentPresentationFolderPath(m_currentPresentationFolderPath + QList{*m_currentPresentationFolder});
    setCurrentPresentationFolder(folder);
    setSelectedFolderId(folder.id);
}

void LibraryViewModel::navigatePresentationFolderUp() {
    QList<FolderDTO> path = m_currentPresentationFolderPath;
    std::optional<FolderDTO> parent;
    if (!path.isEmpty()) parent = path.takeLast();
    setCurrentPresentationFolderPath(path);
    setCurrentPresentationFolder(parent);
    setSelectedFolderId(parent ? std::optional<QUuid>(parent->id) : std::nullopt);
}

void LibraryViewModel::navigateToPresentationRoot() {
    setCurrentPresentationFolder(std::nullopt);
    setCurrentPresentationFolderPath({});
    setSelectedFolderId(std::nullopt);
}

void LibraryViewModel::openSpeechFolder(const FolderDTO& folder) {
    if (m_currentSpeechFolder) setCurrentSpeechFolderPath(m_currentSpeechFolderPath + QList{*m_currentSpeechFolder});
    setCurrentSpeechFolder(folder);
    setSelectedSpeechFolderId(folder.id);
}

void LibraryViewModel::navigateSpeechFolderUp() {
    QList<FolderDTO> path = m_currentSpeechFolderPath;
    std::optional<FolderDTO> parent;
    if (!path.isEmpty()) parent = path.takeLast();
    setCurrentSpeechFolderPath(path);
    setCurrentSpeechFolder(parent);
    setSelectedSpeechFolderId(parent ? std::optional<QUuid>(parent->id) : std::nullopt);
}

void LibraryViewModel::navigateToSpeechRoot() {
    setCurrentSpeechFolder(std::nullopt);
    setCurrentSpeechFolderPath({});
    setSelectedSpeechFolderId(std::nullopt);
}

void LibraryViewModel::openWebLinksFolder(const FolderDTO& folder) {
    if (m_currentWebLinksFolder) setCurrentWebLinksFolderPath(m_currentWebLinksFolderPath + QList{*m_currentWebLinksFolder});
    setCurrentWebLinksFolder(folder);
}

void LibraryViewModel::navigateWebLinksFolderUp() {
    QList<FolderDTO> path = m_currentWebLinksFolderPath;
    std::optional<FolderDTO> parent;
    if (!path.isEmpty()) parent = path.takeLast();
    setCurrentWebLinksFolderPath(path);
    setCurrentWebLinksFolder(parent);
}

void LibraryViewModel::navigateToWebLinksRoot() {
    setCurrentWebLinksFolder(std::nullopt);
    setCurrentWebLinksFolderPath({});
}

void LibraryViewModel::openPresentationFolder(const QString& id) {
    if (const auto folder = folderById(m_folders, id)) openPresentationFolder(*folder);
}
void LibraryViewModel::openSpeechFolder(const QString& id) {
    if (const auto folder = folderById(m_speechFolders, id)) openSpeechFolder(*folder);
}
void LibraryViewModel::openWebLinksFolder(const QString& id) {
    if (const auto folder = folderById(m_folders, id)) openWebLinksFolder(*folder);
}

// --- Both folder trees ---

const LibraryViewModel::FolderTree LibraryViewModel::presentationFolderTree{
    &LibraryViewModel::m_folders,
    &LibraryViewModel::setFolders,
    u"Failed to create folder: %@",
    u"Created folder: %s",
    u"Failed to rename folder: %@",
    u"Renamed folder %s to '%s'",
    u"Failed to move presentation folder: %@",
    u"Moved presentation folder %s into %s",
};
const LibraryViewModel::FolderTree LibraryViewModel::speechFolderTree{
    &LibraryViewModel::m_speechFolders,
    &LibraryViewModel::setSpeechFolders,
    u"Failed to create speech folder: %@",
    u"Created speech folder: %s",
    u"Failed to rename speech folder: %@",
    u"Renamed speech folder %s to '%s'",
    u"Failed to move speech folder: %@",
    u"Moved speech folder %s into %s",
};

template <typename Repository>
QCoro::Task<> LibraryViewModel::createFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QString name,
                                               QString icon, std::optional<QUuid> parentId) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    setError(nullptr);
    FolderDTO created;
    const Request call = [&]() -> QCoro::Task<> { created = co_await repo->createFolder(trimmed, parentId, icon); };
    const bool succeeded = co_await request(call, tree.createFailed);
    if (!succeeded) co_return;
    (this->*tree.setFolders)(this->*tree.folders + QList{created});
    m_logger.info(tree.created, created.name);
}

template <typename Repository>
QCoro::Task<> LibraryViewModel::renameFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, FolderDTO folder,
                                               QString name, std::optional<QString> icon) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->renameFolder(folder.id, trimmed, icon); };
    const bool succeeded = co_await request(call, tree.renameFailed);
    if (!succeeded) co_return;
    QList<FolderDTO> list = this->*tree.folders;
    if (renameIn(list, folder.id, trimmed, icon)) (this->*tree.setFolders)(list);
    m_logger.info(tree.renamed, upperUUIDString(folder.id), trimmed);
}

template <typename Repository>
QCoro::Task<> LibraryViewModel::moveFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QUuid folderId,
                                             std::optional<QUuid> targetId) {
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->moveFolder(folderId, targetId); };
    const bool succeeded = co_await request(call, tree.moveFailed);
    if (!succeeded) co_return;
    QList<FolderDTO> list = this->*tree.folders;
    if (reparentIn(list, folderId, targetId)) (this->*tree.setFolders)(list);
    m_logger.info(tree.moved, upperUUIDString(folderId), targetText(targetId));
}

// --- Presentation folders ---

QCoro::Task<> LibraryViewModel::createFolder(QString name, QString icon, std::optional<QUuid> parentId) {
    return createFolderIn(presentationFolderTree, m_repos.folders, std::move(name), std::move(icon), parentId);
}

QCoro::Task<> LibraryViewModel::renameFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
    return renameFolderIn(presentationFolderTree, m_repos.folders, std::move(folder), std::move(name), std::move(icon));
}

QCoro::Task<> LibraryViewModel::deleteFolder(FolderDTO folder, PresentationFolderDeleteMode mode) {
    const auto repo = m_repos.folders;
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->deleteFolder(folder.id, mode); };
    const bool succeeded = co_await request(call, u"Failed to delete folder: %@");
    if (!succeeded) co_return;
    const QUuid gone = folder.id;
    QList<FolderDTO> folders = m_folders;
    QList<PresentationDTO> presentations = m_presentations;
    dropFolder(folders, presentations, gone, mode == PresentationFolderDeleteMode::deletePresentations);
    setFolders(folders);
    setPresentations(presentations);
    if (m_selectedFolderId == gone) setSelectedFolderId(std::nullopt);
    if (m_currentPresentationFolder && m_currentPresentationFolder->id == gone) navigatePresentationFolderUp();
    if (m_currentWebLinksFolder && m_currentWebLinksFolder->id == gone) navigateWebLinksFolderUp();
    m_logger.info(u"Deleted folder: %s", folder.name);
}

QCoro::Task<> LibraryViewModel::movePresentationToFolder(QUuid presentationId, std::optional<QUuid> folderId) {
    const auto repo = m_repos.folders;
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->movePresentation(presentationId, folderId); };
    const bool succeeded = co_await request(call, u"Failed to move presentation: %@");
    if (!succeeded) co_return;
    QList<PresentationDTO> list = m_presentations;
    if (moveInto(list, presentationId, folderId)) setPresentations(list);
    m_logger.info(u"Moved presentation to folder %s", targetText(folderId));
}

QCoro::Task<> LibraryViewModel::moveFolderToFolder(QUuid folderId, std::optional<QUuid> targetId) {
    return moveFolderIn(presentationFolderTree, m_repos.folders, folderId, targetId);
}

// --- Speech folders ---

QCoro::Task<> LibraryViewModel::createSpeechFolder(QString name, QString icon, std::optional<QUuid> parentId) {
    return createFolderIn(speechFolderTree, m_repos.speechFolders, std::move(name), std::move(icon), parentId);
}

QCoro::Task<> LibraryViewModel::renameSpeechFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
    return renameFolderIn(speechFolderTree, m_repos.speechFolders, std::move(folder), std::move(name), std::move(icon));
}

QCoro::Task<> LibraryViewModel::deleteSpeechFolder(FolderDTO folder, SpeechFolderDeleteMode mode) {
    const auto repo = m_repos.speechFolders;
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->deleteFolder(folder.id, mode); };
    const bool succeeded = co_await request(call, u"Failed to delete speech folder: %@");
    if (!succeeded) co_return;
    const QUuid gone = folder.id;
    QList<FolderDTO> folders = m_speechFolders;
    QList<ScriptDTO> scripts = m_scripts;
    dropFolder(folders, scripts, gone, mode == SpeechFolderDeleteMode::deleteScripts);
    setSpeechFolders(folders);
    setScripts(scripts);
    if (m_selectedSpeechFolderId == gone) setSelectedSpeechFolderId(std::nullopt);
    if (m_currentSpeechFolder && m_currentSpeechFolder->id == gone) navigateSpeechFolderUp();
    m_logger.info(u"Deleted speech folder '%s'", folder.name);
}

QCoro::Task<> LibraryViewModel::moveScriptToFolder(QUuid scriptId, std::optional<QUuid> folderId) {
    const auto repo = m_repos.speechFolders;
    setError(nullptr);
    const Request call = [&]() -> QCoro::Task<> { co_await repo->moveScript(scriptId, folderId); };
    const bool succeeded = co_await request(call, u"Failed to move script to folder: %@");
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_scripts;
    if (moveInto(list, scriptId, folderId)) setScripts(list);
}

QCoro::Task<> LibraryViewModel::moveSpeechFolderToFolder(QUuid folderId, std::optional<QUuid> targetId) {
    return moveFolderIn(speechFolderTree, m_repos.speechFolders, folderId, targetId);
}

// --- For the views ---

void LibraryViewModel::createFolder(const QString& name, const QString& icon, const QString& parentId) {
    startDetached([self = OwnerGuard<LibraryViewModel>(this), name, icon, parent = optionalIdFromText(parentId)]() -> QCoro::Task<> {
        co_await self->createFolder(name, icon, parent);
    });
}
void LibraryViewModel::createSpeechFolder(const QString& name, const QString& icon, const QString& parentId) {
    startDetached([self = OwnerGuard<LibraryViewModel>(this), name, icon, parent = optionalIdFromText(parentId)]() -> QCoro::Task<> {
        co_await self->createSpeechFolder(name, icon, parent);
    });
}
// An empty icon keeps the folder's icon.
void LibraryViewModel::renameFolder(const QString& id, const QString& name, const QString& icon) {
    const auto folder = folderById(m_folders, id);
    if (!folder) return;
    const std::optional<QString> newIcon = icon.isEmpty() ? std::nullopt : std::optional<QString>(icon);
    startDetached([self = OwnerGuard<LibraryViewModel>(this), folder = *folder, name, newIcon]() -> QCoro::Task<> {
        co_await self->renameFolder(folder, name, newIcon);
    });
}
void LibraryViewModel::renameSpeechFolder(const QString& id, const QString& name, const QString& icon) {
    const auto folder = folderById(m_speechFolders, id);
    if (!folder) return;
    const std::optional<QString> newIcon = icon.isEmpty() ? std::nullopt : std::optional<QString>(icon);
    startDetached([self = OwnerGuard<LibraryViewModel>(this), folder = *folder, name, newIcon]() -> QCoro::Task<> {
        co_await self->renameSpeechFolder(folder, name, newIcon);
    });
}
void LibraryViewModel::deleteFolder(const QString& id, const QString& modeText) {
    const auto folder = folderById(m_folders, id);
    const auto mode = json::fromRawValue<PresentationFolderDeleteMode>(modeText);
    if (!folder || !mode) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), folder = *folder, mode = *mode]() -> QCoro::Task<> {
        co_await self->deleteFolder(folder, mode);
    });
}
void LibraryViewModel::deleteSpeechFolder(const QString& id, const QString& modeText) {
    const auto folder = folderById(m_speechFolders, id);
    const auto mode = json::fromRawValue<SpeechFolderDeleteMode>(modeText);
    if (!folder || !mode) return;
    startDetached([self = OwnerGuard<LibraryViewModel>(this), folder = *folder, mode = *mode]() -> QCoro::Task<> {
        co_await self->deleteSpeechFolder(folder, mode);
    });
}

#define TAMVELO_LIBRARY_START_MOVE(name)                                                                  \
    void LibraryViewModel::name(const QString& itemId, const QString& targetId) {                         \
        const std::optional<QUuid> item = optionalIdFromText(itemId);                                     \
        if (!item) return;                                                                                \
        startDetached([self = OwnerGuard<LibraryViewModel>(this), item = *item,                             \
                       target = optionalIdFromText(targetId)]() -> QCoro::Task<> {                        \
            co_await self->name(item, target);                                                  \
        });                                                                                               \
    }
TAMVELO_LIBRARY_START_MOVE(movePresentationToFolder)
TAMVELO_LIBRARY_START_MOVE(moveFolderToFolder)
TAMVELO_LIBRARY_START_MOVE(moveScriptToFolder)
TAMVELO_LIBRARY_START_MOVE(moveSpeechFolderToFolder)
#undef TAMVELO_LIBRARY_START_MOVE

}  // namespace tamvelo
