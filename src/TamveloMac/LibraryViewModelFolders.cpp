// Where the user stands in the three folder trees, and the changes to both folder trees.
#include "TamveloMac/LibraryViewModel.h"

#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"

#include <QPointer>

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

// --- Presentation folders ---

QCoro::Task<> LibraryViewModel::createFolder(QString name, QString icon, std::optional<QUuid> parentId) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.folders;
    setError(nullptr);
    std::exception_ptr failure;
    FolderDTO created;
    try {
        created = co_await repo->createFolder(trimmed, parentId, icon);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to create folder: %@");
    setFolders(m_folders + QList{created});
    m_logger.info(u"Created folder: %s", created.name);
}

QCoro::Task<> LibraryViewModel::renameFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.folders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->renameFolder(folder.id, trimmed, icon);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to rename folder: %@");
    QList<FolderDTO> list = m_folders;
    if (renameIn(list, folder.id, trimmed, icon)) setFolders(list);
    m_logger.info(u"Renamed folder %s to '%s'", upperUUIDString(folder.id), trimmed);
}

QCoro::Task<> LibraryViewModel::deleteFolder(FolderDTO folder, PresentationFolderDeleteMode mode) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.folders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->deleteFolder(folder.id, mode);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to delete folder: %@");
    const QUuid gone = folder.id;
    QList<FolderDTO> folders = m_folders;
    folders.removeIf([&](const FolderDTO& f) { return f.id == gone || f.parentFolderId == gone; });
    setFolders(folders);
    QList<PresentationDTO> presentations = m_presentations;
    if (mode == PresentationFolderDeleteMode::deletePresentations) {
        presentations.removeIf([&](const PresentationDTO& p) { return p.folderId == gone; });
    } else {
        for (PresentationDTO& p : presentations)
            if (p.folderId == gone) p.folderId.reset();
    }
    setPresentations(presentations);
    if (m_selectedFolderId == gone) setSelectedFolderId(std::nullopt);
    if (m_currentPresentationFolder && m_currentPresentationFolder->id == gone) navigatePresentationFolderUp();
    if (m_currentWebLinksFolder && m_currentWebLinksFolder->id == gone) navigateWebLinksFolderUp();
    m_logger.info(u"Deleted folder: %s", folder.name);
}

QCoro::Task<> LibraryViewModel::movePresentationToFolder(QUuid presentationId, std::optional<QUuid> folderId) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.folders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->movePresentation(presentationId, folderId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to move presentation: %@");
    QList<PresentationDTO> list = m_presentations;
    for (PresentationDTO& p : list)
        if (p.id == presentationId) {
            p.folderId = folderId;
            setPresentations(list);
            break;
        }
    m_logger.info(u"Moved presentation to folder %s", targetText(folderId));
}

QCoro::Task<> LibraryViewModel::moveFolderToFolder(QUuid folderId, std::optional<QUuid> targetId) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.folders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->moveFolder(folderId, targetId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to move presentation folder: %@");
    QList<FolderDTO> list = m_folders;
    if (reparentIn(list, folderId, targetId)) setFolders(list);
    m_logger.info(u"Moved presentation folder %s into %s", upperUUIDString(folderId), targetText(targetId));
}

// --- Speech folders ---

QCoro::Task<> LibraryViewModel::createSpeechFolder(QString name, QString icon, std::optional<QUuid> parentId) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.speechFolders;
    setError(nullptr);
    std::exception_ptr failure;
    FolderDTO created;
    try {
        created = co_await repo->createFolder(trimmed, parentId, icon);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to create speech folder: %@");
    setSpeechFolders(m_speechFolders + QList{created});
    m_logger.info(u"Created speech folder: %s", created.name);
}

QCoro::Task<> LibraryViewModel::renameSpeechFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) co_return;
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.speechFolders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->renameFolder(folder.id, trimmed, icon);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to rename speech folder: %@");
    QList<FolderDTO> list = m_speechFolders;
    if (renameIn(list, folder.id, trimmed, icon)) setSpeechFolders(list);
    m_logger.info(u"Renamed speech folder %s to '%s'", upperUUIDString(folder.id), trimmed);
}

QCoro::Task<> LibraryViewModel::deleteSpeechFolder(FolderDTO folder, SpeechFolderDeleteMode mode) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.speechFolders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->deleteFolder(folder.id, mode);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to delete speech folder: %@");
    const QUuid gone = folder.id;
    QList<FolderDTO> folders = m_speechFolders;
    folders.removeIf([&](const FolderDTO& f) { return f.id == gone || f.parentFolderId == gone; });
    setSpeechFolders(folders);
    QList<ScriptDTO> scripts = m_scripts;
    if (mode == SpeechFolderDeleteMode::deleteScripts) {
        scripts.removeIf([&](const ScriptDTO& s) { return s.folderId == gone; });
    } else {
        for (ScriptDTO& s : scripts)
            if (s.folderId == gone) s.folderId.reset();
    }
    setScripts(scripts);
    if (m_selectedSpeechFolderId == gone) setSelectedSpeechFolderId(std::nullopt);
    if (m_currentSpeechFolder && m_currentSpeechFolder->id == gone) navigateSpeechFolderUp();
    m_logger.info(u"Deleted speech folder '%s'", folder.name);
}

QCoro::Task<> LibraryViewModel::moveScriptToFolder(QUuid scriptId, std::optional<QUuid> folderId) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.speechFolders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->moveScript(scriptId, folderId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to move script to folder: %@");
    QList<ScriptDTO> list = m_scripts;
    for (ScriptDTO& s : list)
        if (s.id == scriptId) {
            s.folderId = folderId;
            setScripts(list);
            break;
        }
}

QCoro::Task<> LibraryViewModel::moveSpeechFolderToFolder(QUuid folderId, std::optional<QUuid> targetId) {
    QPointer<LibraryViewModel> self(this);
    const auto repo = m_repos.speechFolders;
    setError(nullptr);
    std::exception_ptr failure;
    try {
        co_await repo->moveFolder(folderId, targetId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) co_return fail(failure, u"Failed to move speech folder: %@");
    QList<FolderDTO> list = m_speechFolders;
    if (reparentIn(list, folderId, targetId)) setSpeechFolders(list);
    m_logger.info(u"Moved speech folder %s into %s", upperUUIDString(folderId), targetText(targetId));
}

// --- For the views ---

void LibraryViewModel::createFolder(const QString& name, const QString& icon, const QString& parentId) {
    startDetached([self = QPointer<LibraryViewModel>(this), name, icon, parent = optionalIdFromText(parentId)]() -> QCoro::Task<> {
        if (self) co_await self->createFolder(name, icon, parent);
    });
}
void LibraryViewModel::createSpeechFolder(const QString& name, const QString& icon, const QString& parentId) {
    startDetached([self = QPointer<LibraryViewModel>(this), name, icon, parent = optionalIdFromText(parentId)]() -> QCoro::Task<> {
        if (self) co_await self->createSpeechFolder(name, icon, parent);
    });
}
// An empty icon keeps the folder's icon.
void LibraryViewModel::renameFolder(const QString& id, const QString& name, const QString& icon) {
    const auto folder = folderById(m_folders, id);
    if (!folder) return;
    const std::optional<QString> newIcon = icon.isEmpty() ? std::nullopt : std::optional<QString>(icon);
    startDetached([self = QPointer<LibraryViewModel>(this), folder = *folder, name, newIcon]() -> QCoro::Task<> {
        if (self) co_await self->renameFolder(folder, name, newIcon);
    });
}
void LibraryViewModel::renameSpeechFolder(const QString& id, const QString& name, const QString& icon) {
    const auto folder = folderById(m_speechFolders, id);
    if (!folder) return;
    const std::optional<QString> newIcon = icon.isEmpty() ? std::nullopt : std::optional<QString>(icon);
    startDetached([self = QPointer<LibraryViewModel>(this), folder = *folder, name, newIcon]() -> QCoro::Task<> {
        if (self) co_await self->renameSpeechFolder(folder, name, newIcon);
    });
}
void LibraryViewModel::deleteFolder(const QString& id, const QString& modeText) {
    const auto folder = folderById(m_folders, id);
    const auto mode = json::fromRawValue<PresentationFolderDeleteMode>(modeText);
    if (!folder || !mode) return;
    startDetached([self = QPointer<LibraryViewModel>(this), folder = *folder, mode = *mode]() -> QCoro::Task<> {
        if (self) co_await self->deleteFolder(folder, mode);
    });
}
void LibraryViewModel::deleteSpeechFolder(const QString& id, const QString& modeText) {
    const auto folder = folderById(m_speechFolders, id);
    const auto mode = json::fromRawValue<SpeechFolderDeleteMode>(modeText);
    if (!folder || !mode) return;
    startDetached([self = QPointer<LibraryViewModel>(this), folder = *folder, mode = *mode]() -> QCoro::Task<> {
        if (self) co_await self->deleteSpeechFolder(folder, mode);
    });
}

#define TAMVELO_LIBRARY_START_MOVE(name)                                                                  \
    void LibraryViewModel::name(const QString& itemId, const QString& targetId) {                         \
        const std::optional<QUuid> item = optionalIdFromText(itemId);                                     \
        if (!item) return;                                                                                \
        startDetached([self = QPointer<LibraryViewModel>(this), item = *item,                             \
                       target = optionalIdFromText(targetId)]() -> QCoro::Task<> {                        \
            if (self) co_await self->name(item, target);                                                  \
        });                                                                                               \
    }
TAMVELO_LIBRARY_START_MOVE(movePresentationToFolder)
TAMVELO_LIBRARY_START_MOVE(moveFolderToFolder)
TAMVELO_LIBRARY_START_MOVE(moveScriptToFolder)
TAMVELO_LIBRARY_START_MOVE(moveSpeechFolderToFolder)
#undef TAMVELO_LIBRARY_START_MOVE

}  // namespace tamvelo
