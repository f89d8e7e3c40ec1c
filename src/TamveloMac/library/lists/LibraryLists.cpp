// The lists, their selection and folder navigation; loading them; and star, delete, duplicate
// and rename of one presentation. The backend answers first; the lists change only then,
// matched by id in the lists as they are at that moment.
#include "TamveloMac/library/lists/LibraryLists.h"

#include "Platform/Error.h"
#include "Platform/TaskGroup.h"
#include "Platform/TaskHandle.h"
#include "Platform/UserDefaults.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/LibraryCache.h"

namespace tamvelo {

std::optional<QUuid> libraryIdFromText(const QString& text) {
    const QUuid id = QUuid::fromString(text.trimmed());
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

QString libraryTextOfId(const std::optional<QUuid>& id) { return id ? upperUUIDString(*id) : QString(); }

LibraryLists::LibraryLists(LibraryRepositories repositories, LibraryCache& cache, QObject* parent)
    : QObject(parent), m_repos(std::move(repositories)), m_cache(cache) {
    m_presentationsModel = new RecordListModel<PresentationDTO>(this);
    m_scriptsModel = new RecordListModel<ScriptDTO>(this);
    m_foldersModel = new RecordListModel<FolderDTO>(this);
    m_speechFoldersModel = new RecordListModel<FolderDTO>(this);
    m_presentationPathModel = new RecordListModel<FolderDTO>(this);
    m_speechPathModel = new RecordListModel<FolderDTO>(this);
    m_filteredPresentationsModel = new RecordListModel<PresentationDTO>(this);
    m_filteredScriptsModel = new RecordListModel<ScriptDTO>(this);
    m_starredPresentationsModel = new RecordListModel<PresentationDTO>(this);
    m_starredScriptsModel = new RecordListModel<ScriptDTO>(this);
    m_rootFoldersModel = new RecordListModel<FolderDTO>(this);
    m_rootSpeechFoldersModel = new RecordListModel<FolderDTO>(this);
    m_presentationSubfoldersModel = new RecordListModel<FolderDTO>(this);
    m_speechSubfoldersModel = new RecordListModel<FolderDTO>(this);
}

LibraryLists::~LibraryLists() = default;

void LibraryLists::startDetached(std::function<QCoro::Task<>()> body) {
    startTask([body = std::move(body)](CancellationToken) -> QCoro::Task<> { co_await body(); });
}

// --- Plain fields: every write notifies ---

#define TAMVELO_LIBRARY_SETTER(Type, name, member, signal, derived) \
    void LibraryLists::name(Type value) {                           \
        member = std::move(value);                                  \
        refreshDerivedLists(derived);                               \
        emit signal();                                              \
    }

TAMVELO_LIBRARY_SETTER(LibraryFilter, setFilter, m_filter, filterChanged, kFilteredPresentations)
TAMVELO_LIBRARY_SETTER(LibrarySort, setSort, m_sort, sortChanged, kFilteredPresentations)
TAMVELO_LIBRARY_SETTER(ScriptsSort, setScriptsSort, m_scriptsSort, scriptsSortChanged, kFilteredScripts)
TAMVELO_LIBRARY_SETTER(ScriptsFilter, setScriptsFilter, m_scriptsFilter, scriptsFilterChanged, kFilteredScripts)
TAMVELO_LIBRARY_SETTER(bool, setStarredScriptsOnly, m_starredScriptsOnly, starredScriptsOnlyChanged, kFilteredScripts)
TAMVELO_LIBRARY_SETTER(const QString&, setSearchQuery, m_searchQuery, searchQueryChanged,
                       kFilteredPresentations | kFilteredScripts)
TAMVELO_LIBRARY_SETTER(bool, setIsLoading, m_isLoading, isLoadingChanged, 0)
TAMVELO_LIBRARY_SETTER(std::exception_ptr, setError, m_error, errorChanged, 0)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setSelectedFolderId, m_selectedFolderId, selectedFolderIdChanged,
                       kFilteredPresentations)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setSelectedSpeechFolderId, m_selectedSpeechFolderId,
                       selectedSpeechFolderIdChanged, kFilteredScripts)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setCurrentPresentationFolder, m_currentPresentationFolder,
                       currentPresentationFolderChanged, kFilteredPresentations | kPresentationSubfolders)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setCurrentSpeechFolder, m_currentSpeechFolder,
                       currentSpeechFolderChanged, kFilteredScripts | kSpeechSubfolders)
#undef TAMVELO_LIBRARY_SETTER

void LibraryLists::setSelectedScriptId(std::optional<QUuid> value) {
    m_selectedScriptId = value;
    emit selectedScriptIdChanged();
    emit selectedScriptChanged();
}

void LibraryLists::keepSortsIn(UserDefaults& defaults) {
    const QString presentationsKey = QString::fromLatin1(kPresentationsSortKey);
    const QString scriptsKey = QString::fromLatin1(kScriptsSortKey);
    setSortText(defaults.stringValue(presentationsKey).value_or(QString()));
    setScriptsSortText(defaults.stringValue(scriptsKey).value_or(QString()));
    connect(this, &LibraryLists::sortChanged, this,
            [this, &defaults, presentationsKey] { defaults.set(presentationsKey, sortText()); });
    connect(this, &LibraryLists::scriptsSortChanged, this,
            [this, &defaults, scriptsKey] { defaults.set(scriptsKey, scriptsSortText()); });
}

// --- Lists: the raw list's model follows, then the derived ones that read it ---

void LibraryLists::setPresentations(QList<PresentationDTO> value) {
    m_presentations = std::move(value);
    m_presentationsModel->setItems(m_presentations);
    publishLists(kFilteredPresentations | kStarredPresentations);
}

void LibraryLists::setScripts(QList<ScriptDTO> value) {
    m_scripts = std::move(value);
    m_scriptsModel->setItems(m_scripts);
    emit selectedScriptChanged();
    publishLists(kFilteredScripts | kStarredScripts);
}

void LibraryLists::setFolders(QList<FolderDTO> value) {
    m_folders = std::move(value);
    m_foldersModel->setItems(m_folders);
    publishLists(kRootFolders | kPresentationSubfolders);
}

void LibraryLists::setSpeechFolders(QList<FolderDTO> value) {
    m_speechFolders = std::move(value);
    m_speechFoldersModel->setItems(m_speechFolders);
    publishLists(kRootSpeechFolders | kSpeechSubfolders);
}

void LibraryLists::setLibrary(QList<PresentationDTO> presentations, QList<ScriptDTO> scripts, QList<FolderDTO> folders,
                              QList<FolderDTO> speechFolders) {
    m_presentations = std::move(presentations);
    m_scripts = std::move(scripts);
    m_folders = std::move(folders);
    m_speechFolders = std::move(speechFolders);
    m_presentationsModel->setItems(m_presentations);
    m_scriptsModel->setItems(m_scripts);
    m_foldersModel->setItems(m_folders);
    m_speechFoldersModel->setItems(m_speechFolders);
    emit selectedScriptChanged();
    publishLists(kAllDerived);
}

void LibraryLists::setCurrentPresentationFolderPath(QList<FolderDTO> value) {
    m_currentPresentationFolderPath = std::move(value);
    m_presentationPathModel->setItems(m_currentPresentationFolderPath);
}

void LibraryLists::setCurrentSpeechFolderPath(QList<FolderDTO> value) {
    m_currentSpeechFolderPath = std::move(value);
    m_speechPathModel->setItems(m_currentSpeechFolderPath);
}

void LibraryLists::publishLists(unsigned derived) {
    refreshDerivedLists(derived);
    ++m_listsRevision;
    emit listsChanged();
}

// --- Selection ---

void LibraryLists::setSelectedPresentationId(std::optional<QUuid> value) {
    const std::optional<QUuid> previous = m_selectedPresentationId;
    m_selectedPresentationId = value;
    emit selectedPresentationIdChanged();
    if (previous != value) emit presentationSelectionMoved();
}

std::optional<ScriptDTO> LibraryLists::selectedScript() const {
    if (!m_selectedScriptId) return std::nullopt;
    for (const ScriptDTO& script : m_scripts)
        if (script.id == *m_selectedScriptId) return script;
    return std::nullopt;
}

// --- Loading ---

namespace {

bool hasFolder(const QList<FolderDTO>& folders, const std::optional<QUuid>& id) {
    for (const FolderDTO& folder : folders)
        if (folder.id == *id) return true;
    return false;
}

}  // namespace

QCoro::Task<> LibraryLists::loadLibrary() {
    if (m_isLoading) {
        m_loadAgain = true;
        co_return;
    }
    const LatestLoad::Ticket load = m_loads.start();
    setIsLoading(true);
    setError(nullptr);

    struct Fetched {
        QList<PresentationDTO> presentations;
        QList<ScriptDTO> scripts;
        QList<FolderDTO> folders;
        QList<FolderDTO> speechFolders;
        bool presentationsArrived = false;
        std::optional<QList<PresentationDTO>> cached;  // read while the backend was asked
    };
    auto fetched = std::make_shared<Fetched>();
    const LibraryRepositories repos = m_repos;
    std::exception_ptr failure;
    {
        // All four at once; the first failure cancels the others and drops every result.
        TaskGroup<void> group;
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->presentations = co_await repos.presentations->fetchAll();
            fetched->presentationsArrived = true;
        });
        // A user's first load would otherwise show an empty library until the backend answers:
        // their own cached decks (the cache gives no one else's) show meanwhile, and the answer
        // replaces them. The same read serves when the backend cannot be reached.
        if (m_presentations.isEmpty())
            group.add([this, load, fetched](CancellationToken) -> QCoro::Task<> {
                QList<PresentationDTO> cached = co_await m_cache.loadAllCachedPresentationsInBackground();
                if (!load.isCurrent()) co_return;
                fetched->cached = cached;
                if (!fetched->presentationsArrived && !cached.isEmpty() && m_presentations.isEmpty())
                    setPresentations(withWaitingForUpload(std::move(cached)));
            });
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->scripts = co_await repos.scripts->fetchScripts();
        });
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->folders = co_await repos.folders->fetchFolders();
        });
        group.add([repos, fetched](CancellationToken) -> QCoro::Task<> {
            fetched->speechFolders = co_await repos.speechFolders->fetchFolders();
        });
        try {
            co_await group.waitAll();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!load.isCurrent()) co_return;

    if (!failure) {
        setLibrary(withWaitingForUpload(fetched->presentations), fetched->scripts, fetched->folders, fetched->speechFolders);
        if (m_selectedFolderId && !hasFolder(m_folders, m_selectedFolderId)) setSelectedFolderId(std::nullopt);
        if (m_selectedSpeechFolderId && !hasFolder(m_speechFolders, m_selectedSpeechFolderId))
            setSelectedSpeechFolderId(std::nullopt);
        // One batch off the GUI thread: thousands of records never stall the window.
        // As listed: a deck with work still to go up keeps its own slides' count.
        const QList<PresentationDTO> toCache = m_presentations;
        co_await m_cache.cachePresentations(toCache);
        if (!load.isCurrent()) co_return;
        m_logger.info(u"Loaded %ld presentations, %ld scripts, %ld folders, %ld speech folders", m_presentations.size(),
                      m_scripts.size(), m_folders.size(), m_speechFolders.size());
    } else {
        fail(failure, u"Failed to load library: %@");
        // Read off the GUI thread: thousands of records never stall the window.
        QList<PresentationDTO> records;
        if (fetched->cached) {
            records = std::move(*fetched->cached);
        } else {
            records = co_await m_cache.loadAllCachedPresentationsInBackground();
            if (!load.isCurrent()) co_return;
        }
        setPresentations(withWaitingForUpload(std::move(records)));
    }
    setIsLoading(false);
    if (std::exchange(m_loadAgain, false)) startLoadLibrary();
}

// Decks made offline are not in the backend yet, and decks with uploads still queued may lack
// slides there: both are listed, with their own slides' count, and marked, until their work has
// gone up.
QList<PresentationDTO> LibraryLists::withWaitingForUpload(QList<PresentationDTO> list) {
    const QList<PresentationDTO> waiting = m_cache.waitingForUpload();
    const QSet<QUuid> failed = m_cache.failedUploads();
    m_waitingForUploadIds.clear();
    m_failedUploadIds.clear();
    for (const PresentationDTO& deck : waiting) {
        const QString id = libraryTextOfId(deck.id);
        m_waitingForUploadIds << id;
        if (failed.contains(deck.id)) m_failedUploadIds << id;
        const auto listed = std::find_if(list.begin(), list.end(), [&](const PresentationDTO& p) { return p.id == deck.id; });
        if (listed == list.end()) list.prepend(deck);
        else listed->slideCount = std::max(listed->slideCount, deck.slideCount);
    }
    return list;
}

void LibraryLists::noteUploadState() {
    ++m_uploadRevision;
    emit uploadStateChanged();
}

void LibraryLists::setUploadProgress(const QUuid& id, double fraction) {
    m_uploadProgress.insert(libraryTextOfId(id), std::clamp(fraction, 0.0, 1.0));
    noteUploadState();
}

void LibraryLists::uploadEnded(const QUuid& id) {
    m_uploadProgress.remove(libraryTextOfId(id));
    noteUploadState();
    startDetached([this, id]() -> QCoro::Task<> {
        co_await m_lifetime.guard(loadLibrary());
        emit presentationUploaded(id);
    });
}

void LibraryLists::retryUpload(const QString& idText) {
    const std::optional<QUuid> id = libraryIdFromText(idText);
    if (!id || !m_failedUploadIds.contains(libraryTextOfId(id))) return;
    m_cache.retryUploads(*id);
    m_failedUploadIds.removeAll(libraryTextOfId(id));
    noteUploadState();
}

void LibraryLists::startLoadLibrary() {
    startDetached([this]() -> QCoro::Task<> { co_await m_lifetime.guard(loadLibrary()); });
}

void LibraryLists::resetLibrary() {
    m_loads.dropRunning();
    m_loadAgain = false;
    setLibrary({}, {}, {}, {});
    setSelectedPresentationId(std::nullopt);
    setSelectedScriptId(std::nullopt);
    setSelectedFolderId(std::nullopt);
    setSelectedSpeechFolderId(std::nullopt);
    setCurrentPresentationFolder(std::nullopt);
    setCurrentPresentationFolderPath({});
    setCurrentSpeechFolder(std::nullopt);
    setCurrentSpeechFolderPath({});
    setIsLoading(false);
    setError(nullptr);
}

// --- Presentation actions ---

QCoro::Task<> LibraryLists::toggleStar(QUuid id) {
    const auto repo = m_repos.presentations;
    setError(nullptr);
    bool starred = false;
    const Request call = [&]() -> QCoro::Task<> { starred = co_await repo->toggleStar(id); };
    const bool succeeded = co_await request(call, u"Failed to toggle star: %@", true);
    if (!succeeded) co_return;
    QList<PresentationDTO> list = m_presentations;
    for (PresentationDTO& presentation : list)
        if (presentation.id == id) {
            presentation.isStarred = starred;
            setPresentations(list);
            break;
        }
    emit presentationStarred(id, starred);
}

QCoro::Task<> LibraryLists::deletePresentation(QUuid id) {
    const auto repo = m_repos.presentations;
    setError(nullptr);
    // A record still to be made (or on its way) is deleted there by the replay, after its create.
    const bool recordThere = !m_cache.awaitsCreation(id);
    // The deck's work ends before the backend is asked, so nothing of it goes up or is written
    // here after the delete; its delete there stays queued until it has landed.
    m_cache.forgetDeck(id);
    dropDeletedPresentations({id});
    if (!recordThere) co_return;
    const TaskOutcome<void> deleted = co_await m_lifetime.attempt(repo->softDelete(id));
    if (deleted.succeeded()) m_cache.deckDeletedThere(id);
    else m_logger.error(u"Failed to delete presentation, the next replay tries again: %@", errorDescriptionOf(deleted.failure));
}

QString LibraryLists::copyNameOf(const QString& name) {
    // The name the backend gives a copy it makes.
    return name + QStringLiteral(" (Copy)");
}

void LibraryLists::dropDeletedPresentations(const QSet<QUuid>& ids) {
    // Their work has ended: no row of theirs waits, fails or goes up any more.
    bool uploadsChanged = false;
    for (const QUuid& id : ids) {
        const QString text = libraryTextOfId(id);
        uploadsChanged = m_waitingForUploadIds.removeAll(text) + m_failedUploadIds.removeAll(text) + m_uploadProgress.remove(text) > 0 ||
                         uploadsChanged;
    }
    if (uploadsChanged) noteUploadState();
    QList<PresentationDTO> list = m_presentations;
    if (list.removeIf([&](const PresentationDTO& presentation) { return ids.contains(presentation.id); }) > 0)
        setPresentations(list);
    if (m_selectedPresentationId && ids.contains(*m_selectedPresentationId)) setSelectedPresentationId(std::nullopt);
    emit presentationsDeleted(ids);
}

QCoro::Task<> LibraryLists::duplicatePresentation(QUuid id) {
    const auto repo = m_repos.presentations;
    setError(nullptr);
    QUuid copyId;
    if (m_cache.awaitsCreation(id)) {
        // The backend has no record of the deck yet to copy: the copy is made here, from the
        // deck's own files, and goes up after it as a deck of its own.
        const auto original = std::find_if(m_presentations.cbegin(), m_presentations.cend(),
                                           [&](const PresentationDTO& p) { return p.id == id; });
        const QString name = original == m_presentations.cend() ? QString() : original->name;
        const std::optional<PresentationDTO> copy = m_cache.duplicateLocally(id, copyNameOf(name));
        if (!copy) {
            fail(std::make_exception_ptr(RepositoryError::notFound()), u"Failed to duplicate presentation: %@");
            co_return;
        }
        copyId = copy->id;
    } else {
        const Request call = [&]() -> QCoro::Task<> { copyId = co_await repo->duplicate(id); };
        const bool succeeded = co_await request(call, u"Failed to duplicate presentation: %@", true);
        if (!succeeded) co_return;
        keepCopyRecord(id, copyId);
        m_cache.carryWaitingUploads(id, copyId);
    }
    co_await m_lifetime.guard(loadLibrary());
    setSelectedPresentationId(copyId);
}

void LibraryLists::keepCopyRecord(const QUuid& original, const QUuid& copy) {
    // Kept before the copy's record is fetched, so that the copy is listed as uploading, with
    // its own slides' count, from the first load after it: the backend has none of its slides yet.
    const auto listed = std::find_if(m_presentations.cbegin(), m_presentations.cend(),
                                     [&](const PresentationDTO& p) { return p.id == original; });
    if (listed == m_presentations.cend()) return;
    PresentationDTO record = *listed;
    record.id = copy;
    record.name = copyNameOf(listed->name);
    record.isStarred = false;
    m_cache.cachePresentation(record);
}

QCoro::Task<> LibraryLists::renamePresentation(QUuid id, QString name) {
    const auto repo = m_repos.presentations;
    setError(nullptr);
    PresentationDTO::Update changes;
    changes.name = name;  // as given: no trimming, an empty name included
    PresentationDTO stored;
    const std::optional<PresentationDTO> renamed =
        m_cache.awaitsCreation(id) ? m_cache.renameLocally(id, name) : std::nullopt;
    if (renamed) {
        // The backend has no record of the deck yet: its queued create takes the new name up.
        stored = *renamed;
    } else {
        const Request call = [&]() -> QCoro::Task<> { stored = co_await repo->update(id, changes); };
        const bool succeeded = co_await request(call, u"Failed to rename presentation: %@", true);
        if (!succeeded) co_return;
    }
    QList<PresentationDTO> list = m_presentations;
    for (PresentationDTO& presentation : list)
        if (presentation.id == id) {
            presentation = stored;
            setPresentations(list);
            break;
        }
    emit presentationRenamed(stored);
}

// --- Folder navigation ---

void LibraryLists::openPresentationFolder(const FolderDTO& folder) {
    if (m_currentPresentationFolder)
        setCurrentPresentationFolderPath(m_currentPresentationFolderPath + QList{*m_currentPresentationFolder});
    setCurrentPresentationFolder(folder);
    setSelectedFolderId(folder.id);
}

void LibraryLists::navigatePresentationFolderUp() {
    QList<FolderDTO> path = m_currentPresentationFolderPath;
    std::optional<FolderDTO> parent;
    if (!path.isEmpty()) parent = path.takeLast();
    setCurrentPresentationFolderPath(path);
    setCurrentPresentationFolder(parent);
    setSelectedFolderId(parent ? std::optional<QUuid>(parent->id) : std::nullopt);
}

void LibraryLists::navigateToPresentationRoot() {
    setCurrentPresentationFolder(std::nullopt);
    setCurrentPresentationFolderPath({});
    setSelectedFolderId(std::nullopt);
}

void LibraryLists::openSpeechFolder(const FolderDTO& folder) {
    if (m_currentSpeechFolder) setCurrentSpeechFolderPath(m_currentSpeechFolderPath + QList{*m_currentSpeechFolder});
    setCurrentSpeechFolder(folder);
    setSelectedSpeechFolderId(folder.id);
}

void LibraryLists::navigateSpeechFolderUp() {
    QList<FolderDTO> path = m_currentSpeechFolderPath;
    std::optional<FolderDTO> parent;
    if (!path.isEmpty()) parent = path.takeLast();
    setCurrentSpeechFolderPath(path);
    setCurrentSpeechFolder(parent);
    setSelectedSpeechFolderId(parent ? std::optional<QUuid>(parent->id) : std::nullopt);
}

void LibraryLists::navigateToSpeechRoot() {
    setCurrentSpeechFolder(std::nullopt);
    setCurrentSpeechFolderPath({});
    setSelectedSpeechFolderId(std::nullopt);
}

void LibraryLists::openPresentationFolder(const QString& id) {
    if (const auto folder = folderById(m_folders, id)) openPresentationFolder(*folder);
}
void LibraryLists::openSpeechFolder(const QString& id) {
    if (const auto folder = folderById(m_speechFolders, id)) openSpeechFolder(*folder);
}

// --- Failures ---

bool LibraryLists::isCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}
QString LibraryLists::errorDescriptionOf(const std::exception_ptr& failure) { return describeFailure(failure); }

void LibraryLists::fail(const std::exception_ptr& failure, QStringView format, bool evenWhenCancelled) {
    if (!evenWhenCancelled && isCancellation(failure)) return;
    setError(failure);
    m_logger.error(format, errorDescriptionOf(failure));
}

QCoro::Task<bool> LibraryLists::request(const Request& call, QStringView failureFormat, bool evenWhenCancelled) {
    const TaskOutcome<void> done = co_await m_lifetime.attempt(call());
    if (done.succeeded()) co_return true;
    fail(done.failure, failureFormat, evenWhenCancelled);
    co_return false;
}

QString LibraryLists::errorText() const { return errorDescriptionOf(m_error); }

// --- QML adapters ---

QString LibraryLists::filterText() const { return json::rawValue(m_filter); }
void LibraryLists::setFilterText(const QString& value) {
    if (const auto parsed = json::fromRawValue<LibraryFilter>(value)) setFilter(*parsed);
}
QString LibraryLists::sortText() const { return json::rawValue(m_sort); }
void LibraryLists::setSortText(const QString& value) {
    if (const auto parsed = json::fromRawValue<LibrarySort>(value)) setSort(*parsed);
}
QString LibraryLists::scriptsSortText() const { return ScriptsSortInfo::rawValue(m_scriptsSort); }
void LibraryLists::setScriptsSortText(const QString& value) {
    if (const auto parsed = ScriptsSortInfo::fromRawValue(value)) setScriptsSort(*parsed);
}
QString LibraryLists::scriptsFilterText() const { return ScriptsFilterInfo::rawValue(m_scriptsFilter); }
void LibraryLists::setScriptsFilterText(const QString& value) {
    if (const auto parsed = ScriptsFilterInfo::fromRawValue(value)) setScriptsFilter(*parsed);
}

std::optional<FolderDTO> LibraryLists::folderById(const QList<FolderDTO>& list, const QVariant& idOrRecord) {
    const QString text = idOrRecord.typeId() == QMetaType::QVariantMap ? idOrRecord.toMap().value("id").toString()
                                                                        : idOrRecord.toString();
    const std::optional<QUuid> id = libraryIdFromText(text);
    if (!id) return std::nullopt;
    for (const FolderDTO& folder : list)
        if (folder.id == *id) return folder;
    return std::nullopt;
}

// --- For the views ---

#define TAMVELO_LIBRARY_START_BY_ID(name)                                                             \
    void LibraryLists::name(const QString& idText) {                                                  \
        const std::optional<QUuid> id = libraryIdFromText(idText);                                    \
        if (!id) return;                                                                              \
        startDetached([this, id = *id]() -> QCoro::Task<> { co_await m_lifetime.guard(name(id)); });  \
    }
TAMVELO_LIBRARY_START_BY_ID(toggleStar)
TAMVELO_LIBRARY_START_BY_ID(deletePresentation)
TAMVELO_LIBRARY_START_BY_ID(duplicatePresentation)
#undef TAMVELO_LIBRARY_START_BY_ID

void LibraryLists::renamePresentation(const QString& idText, const QString& name) {
    const std::optional<QUuid> id = libraryIdFromText(idText);
    if (!id) return;
    startDetached([this, id = *id, name]() -> QCoro::Task<> { co_await m_lifetime.guard(renamePresentation(id, name)); });
}

}  // namespace tamvelo
