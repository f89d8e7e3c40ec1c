// The changes to both folder trees and to which folder an item is in.
#include "TamveloMac/library/folders/LibraryFolders.h"

#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"

#include "TamveloMac/library/lists/LibraryLists.h"
#include "TamveloMac/library/webdecks/LibraryWebDecks.h"
#include "TamveloMac/sync/LibraryCache.h"

#include <QSet>

namespace tamvelo {
namespace {

QString targetText(const std::optional<QUuid>& target) {
    return target ? upperUUIDString(*target) : QStringLiteral("root");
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
// A tree's folders are read and written here, outside the coroutines: g++ 12 with the vptr
// check miscompiles a call through a pointer to member inside a coroutine.
template <typename Tree>
QList<FolderDTO> readFolderTree(const LibraryLists& lists, const Tree& tree) {
    return (lists.*tree.folders)();
}
template <typename Tree>
void writeFolderTree(LibraryLists& lists, const Tree& tree, QList<FolderDTO> folders) {
    (lists.*tree.setFolders)(std::move(folders));
}
bool reparentIn(QList<FolderDTO>& folders, const QUuid& id, const std::optional<QUuid>& parent) {
    for (FolderDTO& folder : folders)
        if (folder.id == id) {
            folder.parentFolderId = parent;
            return true;
        }
    return false;
}

// The deleted folder leaves `folders`, as the backend does: deleting its items takes its whole
// subtree and every item in it; keeping them takes its direct items and sub-folders to the root.
template <typename Item>
void dropFolder(QList<FolderDTO>& folders, QList<Item>& items, const QUuid& gone, bool deleteItems) {
    if (deleteItems) {
        QSet<QUuid> subtree{gone};
        for (qsizetype grown = 1; grown > 0;) {
            const qsizetype before = subtree.size();
            for (const FolderDTO& f : folders)
                if (f.parentFolderId && subtree.contains(*f.parentFolderId)) subtree.insert(f.id);
            grown = subtree.size() - before;
        }
        folders.removeIf([&](const FolderDTO& f) { return subtree.contains(f.id); });
        items.removeIf([&](const Item& item) { return item.folderId && subtree.contains(*item.folderId); });
        return;
    }
    folders.removeIf([&](const FolderDTO& f) { return f.id == gone; });
    for (FolderDTO& folder : folders)
        if (folder.parentFolderId == gone) folder.parentFolderId.reset();
    for (Item& item : items)
        if (item.folderId == gone) item.folderId.reset();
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

LibraryFolders::LibraryFolders(LibraryLists& lists, LibraryWebDecks& webDecks, QObject* parent)
    : QObject(parent), m_lists(lists), m_webDecks(webDecks) {}

// --- Sheet targets: every write notifies ---

#define TAMVELO_LIBRARY_SETTER(Type, name, member, signal) \
    void LibraryFolders::name(Type value) {                \
        member = std::move(value);                         \
        emit signal();                                     \
    }
TAMVELO_LIBRARY_SETTER(bool, setIsShowingNewFolder, m_isShowingNewFolder, isShowingNewFolderChanged)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setNewFolderParentId, m_newFolderParentId, newFolderParentIdChanged)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setFolderToDelete, m_folderToDelete, folderToDeleteChanged)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setFolderToRename, m_folderToRename, folderToRenameChanged)
TAMVELO_LIBRARY_SETTER(bool, setIsShowingNewSpeechFolder, m_isShowingNewSpeechFolder, isShowingNewSpeechFolderChanged)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setSpeechFolderToDelete, m_speechFolderToDelete,
                       speechFolderToDeleteChanged)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setSpeechFolderToRename, m_speechFolderToRename,
                       speechFolderToRenameChanged)
#undef TAMVELO_LIBRARY_SETTER

QString LibraryFolders::newFolderParentIdText() const { return libraryTextOfId(m_newFolderParentId); }
void LibraryFolders::setNewFolderParentIdText(const QString& value) { setNewFolderParentId(libraryIdFromText(value)); }
void LibraryFolders::setFolderToDeleteValue(const QVariant& value) {
    setFolderToDelete(LibraryLists::folderById(m_lists.folders(), value));
}
void LibraryFolders::setFolderToRenameValue(const QVariant& value) {
    setFolderToRename(LibraryLists::folderById(m_lists.folders(), value));
}
void LibraryFolders::setSpeechFolderToDeleteValue(const QVariant& value) {
    setSpeechFolderToDelete(LibraryLists::folderById(m_lists.speechFolders(), value));
}
void LibraryFolders::setSpeechFolderToRenameValue(const QVariant& value) {
    setSpeechFolderToRename(LibraryLists::folderById(m_lists.speechFolders(), value));
}

// --- Both folder trees ---

const LibraryFolders::FolderTree LibraryFolders::presentationFolderTree{
    &LibraryLists::folders,
    &LibraryLists::setFolders,
    u"Failed to create folder: %@",
    u"Created folder: %s",
    u"Failed to rename folder: %@",
    u"Renamed folder %s to '%s'",
    u"Failed to move presentation folder: %@",
    u"Moved presentation folder %s into %s",
};
const LibraryFolders::FolderTree LibraryFolders::speechFolderTree{
    &LibraryLists::speechFolders,
    &LibraryLists::setSpeechFolders,
    u"Failed to create speech folder: %@",
    u"Created speech folder: %s",
    u"Failed to rename speech folder: %@",
    u"Renamed speech folder %s to '%s'",
    u"Failed to move speech folder: %@",
    u"Moved speech folder %s into %s",
};

template <typename Repository>
QCoro::Task<> LibraryFolders::createFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QString name,
                                               QString icon, std::optional<QUuid> parentId) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    m_lists.setError(nullptr);
    FolderDTO created;
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { created = co_await repo->createFolder(trimmed, parentId, icon); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, tree.createFailed));
    if (!succeeded) co_return;
    writeFolderTree(m_lists, tree, readFolderTree(m_lists, tree) + QList{created});
    m_lists.logger().info(tree.created, created.name);
}

template <typename Repository>
QCoro::Task<> LibraryFolders::renameFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, FolderDTO folder,
                                               QString name, std::optional<QString> icon) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    m_lists.setError(nullptr);
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->renameFolder(folder.id, trimmed, icon); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, tree.renameFailed));
    if (!succeeded) co_return;
    QList<FolderDTO> list = readFolderTree(m_lists, tree);
    if (renameIn(list, folder.id, trimmed, icon)) writeFolderTree(m_lists, tree, list);
    m_lists.logger().info(tree.renamed, upperUUIDString(folder.id), trimmed);
}

template <typename Repository>
QCoro::Task<> LibraryFolders::moveFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QUuid folderId,
                                             std::optional<QUuid> targetId) {
    m_lists.setError(nullptr);
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->moveFolder(folderId, targetId); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, tree.moveFailed));
    if (!succeeded) co_return;
    QList<FolderDTO> list = readFolderTree(m_lists, tree);
    if (reparentIn(list, folderId, targetId)) writeFolderTree(m_lists, tree, list);
    m_lists.logger().info(tree.moved, upperUUIDString(folderId), targetText(targetId));
}

// --- Presentation folders ---

QCoro::Task<> LibraryFolders::createFolder(QString name, QString icon, std::optional<QUuid> parentId) {
    return createFolderIn(presentationFolderTree, m_lists.repositories().folders, std::move(name), std::move(icon), parentId);
}

QCoro::Task<> LibraryFolders::renameFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
    return renameFolderIn(presentationFolderTree, m_lists.repositories().folders, std::move(folder), std::move(name), std::move(icon));
}

QSet<QUuid> LibraryFolders::decksDeletedWith(const QUuid& folderId, bool withDecks) const {
    QList<FolderDTO> folders = m_lists.folders();
    QList<PresentationDTO> presentations = m_lists.presentations();
    dropFolder(folders, presentations, folderId, withDecks);
    QSet<QUuid> deleted;
    for (const PresentationDTO& presentation : m_lists.presentations()) deleted.insert(presentation.id);
    for (const PresentationDTO& presentation : presentations) deleted.remove(presentation.id);
    return deleted;
}

QCoro::Task<> LibraryFolders::deleteFolder(FolderDTO folder, PresentationFolderDeleteMode mode) {
    const auto repo = m_lists.repositories().folders;
    m_lists.setError(nullptr);
    const QUuid gone = folder.id;
    const bool withDecks = mode == PresentationFolderDeleteMode::deletePresentations;
    // The decks going with the folder end their work before the backend is asked, as a deck
    // deleted on its own does; those whose record is there are deleted there with the folder.
    const QSet<QUuid> going = decksDeletedWith(gone, withDecks);
    QSet<QUuid> recordsThere;
    for (const QUuid& id : going) {
        if (!m_lists.cache().awaitsCreation(id)) recordsThere.insert(id);
        m_lists.cache().forgetDeck(id);
    }
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->deleteFolder(folder.id, mode); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to delete folder: %@"));
    if (!succeeded) {
        // Their deletes stay queued for the replay.
        if (!going.isEmpty()) m_lists.dropDeletedPresentations(going);
        co_return;
    }
    QList<FolderDTO> folders = m_lists.folders();
    QList<PresentationDTO> presentations = m_lists.presentations();
    dropFolder(folders, presentations, gone, withDecks);
    const QSet<QUuid> deleted = decksDeletedWith(gone, withDecks);
    m_lists.setFolders(folders);
    m_lists.setPresentations(presentations);
    if (!deleted.isEmpty()) m_lists.dropDeletedPresentations(deleted);
    // As for a deck deleted on its own: a start without the backend must not list them again.
    for (const QUuid& id : deleted)
        if (!going.contains(id)) m_lists.cache().forgetDeck(id);
    for (const QUuid& id : recordsThere) m_lists.cache().deckDeletedThere(id);
    if (m_lists.selectedFolderId() == gone) m_lists.setSelectedFolderId(std::nullopt);
    const std::optional<FolderDTO>& current = m_lists.currentPresentationFolder();
    if (current && current->id == gone) m_lists.navigatePresentationFolderUp();
    const std::optional<FolderDTO>& currentWebLinks = m_webDecks.currentWebLinksFolder();
    if (currentWebLinks && currentWebLinks->id == gone) m_webDecks.navigateWebLinksFolderUp();
    m_lists.logger().info(u"Deleted folder: %s", folder.name);
}

QCoro::Task<> LibraryFolders::movePresentationToFolder(QUuid presentationId, std::optional<QUuid> folderId) {
    const auto repo = m_lists.repositories().folders;
    m_lists.setError(nullptr);
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->movePresentation(presentationId, folderId); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to move presentation: %@"));
    if (!succeeded) co_return;
    QList<PresentationDTO> list = m_lists.presentations();
    if (moveInto(list, presentationId, folderId)) m_lists.setPresentations(list);
    m_lists.logger().info(u"Moved presentation to folder %s", targetText(folderId));
}

QCoro::Task<> LibraryFolders::moveFolderToFolder(QUuid folderId, std::optional<QUuid> targetId) {
    return moveFolderIn(presentationFolderTree, m_lists.repositories().folders, folderId, targetId);
}

// --- Speech folders ---

QCoro::Task<> LibraryFolders::createSpeechFolder(QString name, QString icon, std::optional<QUuid> parentId) {
    return createFolderIn(speechFolderTree, m_lists.repositories().speechFolders, std::move(name), std::move(icon), parentId);
}

QCoro::Task<> LibraryFolders::renameSpeechFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
    return renameFolderIn(speechFolderTree, m_lists.repositories().speechFolders, std::move(folder), std::move(name), std::move(icon));
}

QCoro::Task<> LibraryFolders::deleteSpeechFolder(FolderDTO folder, SpeechFolderDeleteMode mode) {
    const auto repo = m_lists.repositories().speechFolders;
    m_lists.setError(nullptr);
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->deleteFolder(folder.id, mode); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to delete speech folder: %@"));
    if (!succeeded) co_return;
    const QUuid gone = folder.id;
    QList<FolderDTO> folders = m_lists.speechFolders();
    QList<ScriptDTO> scripts = m_lists.scripts();
    dropFolder(folders, scripts, gone, mode == SpeechFolderDeleteMode::deleteScripts);
    m_lists.setSpeechFolders(folders);
    m_lists.setScripts(scripts);
    if (m_lists.selectedSpeechFolderId() == gone) m_lists.setSelectedSpeechFolderId(std::nullopt);
    const std::optional<FolderDTO>& current = m_lists.currentSpeechFolder();
    if (current && current->id == gone) m_lists.navigateSpeechFolderUp();
    m_lists.logger().info(u"Deleted speech folder '%s'", folder.name);
}

QCoro::Task<> LibraryFolders::moveScriptToFolder(QUuid scriptId, std::optional<QUuid> folderId) {
    const auto repo = m_lists.repositories().speechFolders;
    m_lists.setError(nullptr);
    const LibraryLists::Request call = [&]() -> QCoro::Task<> { co_await repo->moveScript(scriptId, folderId); };
    const bool succeeded = co_await m_lifetime.guard(m_lists.request(call, u"Failed to move script to folder: %@"));
    if (!succeeded) co_return;
    QList<ScriptDTO> list = m_lists.scripts();
    if (moveInto(list, scriptId, folderId)) m_lists.setScripts(list);
}

QCoro::Task<> LibraryFolders::moveSpeechFolderToFolder(QUuid folderId, std::optional<QUuid> targetId) {
    return moveFolderIn(speechFolderTree, m_lists.repositories().speechFolders, folderId, targetId);
}

// --- For the views ---

void LibraryFolders::createFolder(const QString& name, const QString& icon, const QString& parentId) {
    LibraryLists::startDetached([this, name, icon, parent = libraryIdFromText(parentId)]() -> QCoro::Task<> {
        co_await m_lifetime.guard(createFolder(name, icon, parent));
    });
}
void LibraryFolders::createSpeechFolder(const QString& name, const QString& icon, const QString& parentId) {
    LibraryLists::startDetached([this, name, icon, parent = libraryIdFromText(parentId)]() -> QCoro::Task<> {
        co_await m_lifetime.guard(createSpeechFolder(name, icon, parent));
    });
}
// An empty icon keeps the folder's icon.
void LibraryFolders::renameFolder(const QString& id, const QString& name, const QString& icon) {
    const auto folder = LibraryLists::folderById(m_lists.folders(), id);
    if (!folder) return;
    const std::optional<QString> newIcon = icon.isEmpty() ? std::nullopt : std::optional<QString>(icon);
    LibraryLists::startDetached([this, folder = *folder, name, newIcon]() -> QCoro::Task<> {
        co_await m_lifetime.guard(renameFolder(folder, name, newIcon));
    });
}
void LibraryFolders::renameSpeechFolder(const QString& id, const QString& name, const QString& icon) {
    const auto folder = LibraryLists::folderById(m_lists.speechFolders(), id);
    if (!folder) return;
    const std::optional<QString> newIcon = icon.isEmpty() ? std::nullopt : std::optional<QString>(icon);
    LibraryLists::startDetached([this, folder = *folder, name, newIcon]() -> QCoro::Task<> {
        co_await m_lifetime.guard(renameSpeechFolder(folder, name, newIcon));
    });
}
void LibraryFolders::deleteFolder(const QString& id, const QString& modeText) {
    const auto folder = LibraryLists::folderById(m_lists.folders(), id);
    const auto mode = json::fromRawValue<PresentationFolderDeleteMode>(modeText);
    if (!folder || !mode) return;
    LibraryLists::startDetached([this, folder = *folder, mode = *mode]() -> QCoro::Task<> {
        co_await m_lifetime.guard(deleteFolder(folder, mode));
    });
}
void LibraryFolders::deleteSpeechFolder(const QString& id, const QString& modeText) {
    const auto folder = LibraryLists::folderById(m_lists.speechFolders(), id);
    const auto mode = json::fromRawValue<SpeechFolderDeleteMode>(modeText);
    if (!folder || !mode) return;
    LibraryLists::startDetached([this, folder = *folder, mode = *mode]() -> QCoro::Task<> {
        co_await m_lifetime.guard(deleteSpeechFolder(folder, mode));
    });
}

#define TAMVELO_LIBRARY_START_MOVE(name)                                                                  \
    void LibraryFolders::name(const QString& itemId, const QString& targetId) {                         \
        const std::optional<QUuid> item = libraryIdFromText(itemId);                                     \
        if (!item) return;                                                                                \
        LibraryLists::startDetached([this, item = *item,                             \
                       target = libraryIdFromText(targetId)]() -> QCoro::Task<> {                        \
            co_await m_lifetime.guard(name(item, target));                                                  \
        });                                                                                               \
    }
TAMVELO_LIBRARY_START_MOVE(movePresentationToFolder)
TAMVELO_LIBRARY_START_MOVE(moveFolderToFolder)
TAMVELO_LIBRARY_START_MOVE(moveScriptToFolder)
TAMVELO_LIBRARY_START_MOVE(moveSpeechFolderToFolder)
#undef TAMVELO_LIBRARY_START_MOVE

}  // namespace tamvelo
