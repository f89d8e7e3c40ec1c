#include "TamveloMac/library/LibraryViewModel.h"


#include "Platform/Error.h"
#include "Platform/OwnerGuard.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sync/LibraryCache.h"

#include <QMetaObject>
#include <QPointer>

namespace tamvelo {
namespace {

std::optional<QUuid> uuidFromText(const QString& text) {
    const QUuid id = QUuid::fromString(text.trimmed());
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}
QString textOfUuid(const std::optional<QUuid>& id) { return id ? upperUUIDString(*id) : QString(); }

}  // namespace

LibraryViewModel::LibraryViewModel(LibraryRepositories repositories, LibraryCache& cache, QObject* parent)
    : QObject(parent), m_repos(std::move(repositories)), m_cache(cache) {
    m_presentationsModel = new RecordListModel<PresentationDTO>(this);
    m_scriptsModel = new RecordListModel<ScriptDTO>(this);
    m_foldersModel = new RecordListModel<FolderDTO>(this);
    m_speechFoldersModel = new RecordListModel<FolderDTO>(this);
    m_slidesModel = new RecordListModel<SlideDTO>(this);
    m_linksModel = new RecordListModel<PresentationLinkDTO>(this);
    m_presentationScriptsModel = new RecordListModel<ScriptDTO>(this);
    m_presentationPathModel = new RecordListModel<FolderDTO>(this);
    m_speechPathModel = new RecordListModel<FolderDTO>(this);
    m_webLinksPathModel = new RecordListModel<FolderDTO>(this);
    m_filteredPresentationsModel = new RecordListModel<PresentationDTO>(this);
    m_filteredWebLinksModel = new RecordListModel<PresentationDTO>(this);
    m_filteredScriptsModel = new RecordListModel<ScriptDTO>(this);
    m_webLinksModel = new RecordListModel<PresentationDTO>(this);
    m_starredWebLinksModel = new RecordListModel<PresentationDTO>(this);
    m_starredPresentationsModel = new RecordListModel<PresentationDTO>(this);
    m_starredScriptsModel = new RecordListModel<ScriptDTO>(this);
    m_rootFoldersModel = new RecordListModel<FolderDTO>(this);
    m_rootSpeechFoldersModel = new RecordListModel<FolderDTO>(this);
    m_presentationSubfoldersModel = new RecordListModel<FolderDTO>(this);
    m_webLinksSubfoldersModel = new RecordListModel<FolderDTO>(this);
    m_speechSubfoldersModel = new RecordListModel<FolderDTO>(this);
}

LibraryViewModel::~LibraryViewModel() = default;

void LibraryViewModel::startDetached(std::function<QCoro::Task<>()> body) {
    startTask([body = std::move(body)](CancellationToken) -> QCoro::Task<> { co_await body(); });
}

// --- Plain fields: every write notifies ---

#define TAMVELO_LIBRARY_SETTER(Type, name, member, signal, derived) \
    void LibraryViewModel::name(Type value) {                       \
        member = std::move(value);                                  \
        emit signal();                                              \
        if (derived) refreshDerivedLists();                         \
    }

TAMVELO_LIBRARY_SETTER(LibraryFilter, setFilter, m_filter, filterChanged, true)
TAMVELO_LIBRARY_SETTER(LibrarySort, setSort, m_sort, sortChanged, true)
TAMVELO_LIBRARY_SETTER(ScriptsSort, setScriptsSort, m_scriptsSort, scriptsSortChanged, true)
TAMVELO_LIBRARY_SETTER(ScriptsFilter, setScriptsFilter, m_scriptsFilter, scriptsFilterChanged, true)
TAMVELO_LIBRARY_SETTER(bool, setStarredScriptsOnly, m_starredScriptsOnly, starredScriptsOnlyChanged, true)
TAMVELO_LIBRARY_SETTER(const QString&, setSearchQuery, m_searchQuery, searchQueryChanged, true)
TAMVELO_LIBRARY_SETTER(LibrarySort, setWebLinksSort, m_webLinksSort, webLinksSortChanged, true)
TAMVELO_LIBRARY_SETTER(bool, setWebLinksStarredOnly, m_webLinksStarredOnly, webLinksStarredOnlyChanged, true)
TAMVELO_LIBRARY_SETTER(const QString&, setWebLinksSearchQuery, m_webLinksSearchQuery, webLinksSearchQueryChanged, true)
TAMVELO_LIBRARY_SETTER(std::optional<ScriptDTO>, setEditingScript, m_editingScript, editingScriptChanged, false)
TAMVELO_LIBRARY_SETTER(bool, setIsShowingNewScript, m_isShowingNewScript, isShowingNewScriptChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setNewScriptPresentationId, m_newScriptPresentationId,
                       newScriptPresentationIdChanged, false)
TAMVELO_LIBRARY_SETTER(bool, setOpenEditorInAddBulletMode, m_openEditorInAddBulletMode,
                       openEditorInAddBulletModeChanged, false)
TAMVELO_LIBRARY_SETTER(bool, setIsShowingAddURLSheet, m_isShowingAddURLSheet, isShowingAddURLSheetChanged, false)
TAMVELO_LIBRARY_SETTER(bool, setIsShowingNewFolder, m_isShowingNewFolder, isShowingNewFolderChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setNewFolderParentId, m_newFolderParentId, newFolderParentIdChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setFolderToDelete, m_folderToDelete, folderToDeleteChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setFolderToRename, m_folderToRename, folderToRenameChanged, false)
TAMVELO_LIBRARY_SETTER(bool, setIsShowingNewSpeechFolder, m_isShowingNewSpeechFolder, isShowingNewSpeechFolderChanged,
                       false)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setSpeechFolderToDelete, m_speechFolderToDelete,
                       speechFolderToDeleteChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setSpeechFolderToRename, m_speechFolderToRename,
                       speechFolderToRenameChanged, false)
TAMVELO_LIBRARY_SETTER(bool, setIsLoading, m_isLoading, isLoadingChanged, false)
TAMVELO_LIBRARY_SETTER(std::exception_ptr, setError, m_error, errorChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<PresentationDTO>, setSelectedPresentation, m_selectedPresentation,
                       selectedPresentationChanged, false)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setSelectedFolderId, m_selectedFolderId, selectedFolderIdChanged, true)
TAMVELO_LIBRARY_SETTER(std::optional<QUuid>, setSelectedSpeechFolderId, m_selectedSpeechFolderId,
                       selectedSpeechFolderIdChanged, true)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setCurrentPresentationFolder, m_currentPresentationFolder,
                       currentPresentationFolderChanged, true)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setCurrentSpeechFolder, m_currentSpeechFolder,
                       currentSpeechFolderChanged, true)
TAMVELO_LIBRARY_SETTER(std::optional<FolderDTO>, setCurrentWebLinksFolder, m_currentWebLinksFolder,
                       currentWebLinksFolderChanged, true)
#undef TAMVELO_LIBRARY_SETTER

void LibraryViewModel::setSelectedScriptId(std::optional<QUuid> value) {
    m_selectedScriptId = value;
    emit selectedScriptIdChanged();
    emit selectedScriptChanged();
}

// --- Lists: the raw list's model follows, then every derived one ---

void LibraryViewModel::setPresentations(QList<PresentationDTO> value) {
    m_presentations = std::move(value);
    m_presentationsModel->setItems(m_presentations);
    refreshDerivedLists();
}

void LibraryViewModel::setScripts(QList<ScriptDTO> value) {
    m_scripts = std::move(value);
    m_scriptsModel->setItems(m_scripts);
    emit selectedScriptChanged();
    refreshDerivedLists();
}

void LibraryViewModel::setFolders(QList<FolderDTO> value) {
    m_folders = std::move(value);
    m_foldersModel->setItems(m_folders);
    refreshDerivedLists();
}

void LibraryViewModel::setSpeechFolders(QList<FolderDTO> value) {
    m_speechFolders = std::move(value);
    m_speechFoldersModel->setItems(m_speechFolders);
    refreshDerivedLists();
}

void LibraryViewModel::setSelectedPresentationSlides(QList<SlideDTO> value) {
    m_selectedPresentationSlides = std::move(value);
    m_slidesModel->setItems(m_selectedPresentationSlides);
}

void LibraryViewModel::setSelectedPresentationLinks(QList<PresentationLinkDTO> value) {
    m_selectedPresentationLinks = std::move(value);
    m_linksModel->setItems(m_selectedPresentationLinks);
}

void LibraryViewModel::setSelectedPresentationScripts(QList<ScriptDTO> value) {
    m_selectedPresentationScripts = std::move(value);
    m_presentationScriptsModel->setItems(m_selectedPresentationScripts);
}

void LibraryViewModel::setCurrentPresentationFolderPath(QList<FolderDTO> value) {
    m_currentPresentationFolderPath = std::move(value);
    m_presentationPathModel->setItems(m_currentPresentationFolderPath);
}

void LibraryViewModel::setCurrentSpeechFolderPath(QList<FolderDTO> value) {
    m_currentSpeechFolderPath = std::move(value);
    m_speechPathModel->setItems(m_currentSpeechFolderPath);
}

void LibraryViewModel::setCurrentWebLinksFolderPath(QList<FolderDTO> value) {
    m_currentWebLinksFolderPath = std::move(value);
    m_webLinksPathModel->setItems(m_currentWebLinksFolderPath);
}

void LibraryViewModel::refreshDerivedLists() {
    m_filteredPresentationsModel->setItems(filteredPresentations());
    m_filteredWebLinksModel->setItems(filteredWebLinks());
    m_filteredScriptsModel->setItems(filteredScripts());
    m_webLinksModel->setItems(webLinks());
    m_starredWebLinksModel->setItems(starredWebLinks());
    m_starredPresentationsModel->setItems(starredPresentations());
    m_starredScriptsModel->setItems(starredScripts());
    m_rootFoldersModel->setItems(rootFolders());
    m_rootSpeechFoldersModel->setItems(rootSpeechFolders());
    m_presentationSubfoldersModel->setItems(currentPresentationSubfolders());
    m_webLinksSubfoldersModel->setItems(currentWebLinksSubfolders());
    m_speechSubfoldersModel->setItems(currentSpeechSubfolders());
    ++m_listsRevision;
    emit listsChanged();
}

// --- Selection ---

void LibraryViewModel::setSelectedPresentationId(std::optional<QUuid> value) {
    const std::optional<QUuid> previous = m_selectedPresentationId;
    m_selectedPresentationId = value;
    emit selectedPresentationIdChanged();
    if (previous == value) return;
    // Runs once the caller is done, with whatever is selected then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            startDetached([self = OwnerGuard<LibraryViewModel>(this)]() -> QCoro::Task<> {
                co_await self->loadPresentationDetail(self->m_selectedPresentationId);
            });
        },
        Qt::QueuedConnection);
}

std::optional<ScriptDTO> LibraryViewModel::selectedScript() const {
    if (!m_selectedScriptId) return std::nullopt;
    for (const ScriptDTO& script : m_scripts)
        if (script.id == *m_selectedScriptId) return script;
    return std::nullopt;
}

// --- Failures ---

bool LibraryViewModel::isCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}
QString LibraryViewModel::errorDescriptionOf(const std::exception_ptr& failure) { return describeFailure(failure); }

void LibraryViewModel::fail(const std::exception_ptr& failure, QStringView format, bool evenWhenCancelled) {
    if (!evenWhenCancelled && isCancellation(failure)) return;
    setError(failure);
    m_logger.error(format, errorDescriptionOf(failure));
}

QCoro::Task<bool> LibraryViewModel::request(const Request& call, QStringView failureFormat, bool evenWhenCancelled) {
    const OwnerGuard<LibraryViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await call();
    } catch (...) {
        failure = std::current_exception();
    }
    // Gone meanwhile: the operation ends quietly, as it never throws.
    if (!self.isAlive()) co_return false;
    if (failure) {
        fail(failure, failureFormat, evenWhenCancelled);
        co_return false;
    }
    co_return true;
}

QString LibraryViewModel::errorText() const { return errorDescriptionOf(m_error); }

// --- QML adapters ---

QString LibraryViewModel::filterText() const { return json::rawValue(m_filter); }
void LibraryViewModel::setFilterText(const QString& value) {
    if (const auto parsed = json::fromRawValue<LibraryFilter>(value)) setFilter(*parsed);
}
QString LibraryViewModel::sortText() const { return json::rawValue(m_sort); }
void LibraryViewModel::setSortText(const QString& value) {
    if (const auto parsed = json::fromRawValue<LibrarySort>(value)) setSort(*parsed);
}
QString LibraryViewModel::scriptsSortText() const { return ScriptsSortInfo::rawValue(m_scriptsSort); }
void LibraryViewModel::setScriptsSortText(const QString& value) {
    if (const auto parsed = ScriptsSortInfo::fromRawValue(value)) setScriptsSort(*parsed);
}
QString LibraryViewModel::scriptsFilterText() const { return ScriptsFilterInfo::rawValue(m_scriptsFilter); }
void LibraryViewModel::setScriptsFilterText(const QString& value) {
    if (const auto parsed = ScriptsFilterInfo::fromRawValue(value)) setScriptsFilter(*parsed);
}
QString LibraryViewModel::webLinksSortText() const { return json::rawValue(m_webLinksSort); }
void LibraryViewModel::setWebLinksSortText(const QString& value) {
    if (const auto parsed = json::fromRawValue<LibrarySort>(value)) setWebLinksSort(*parsed);
}
QString LibraryViewModel::newScriptPresentationIdText() const { return textOfUuid(m_newScriptPresentationId); }
QString LibraryViewModel::newFolderParentIdText() const { return textOfUuid(m_newFolderParentId); }
void LibraryViewModel::setNewFolderParentIdText(const QString& value) { setNewFolderParentId(uuidFromText(value)); }
QString LibraryViewModel::selectedPresentationIdText() const { return textOfUuid(m_selectedPresentationId); }
void LibraryViewModel::setSelectedPresentationIdText(const QString& value) {
    setSelectedPresentationId(uuidFromText(value));
}
QString LibraryViewModel::selectedScriptIdText() const { return textOfUuid(m_selectedScriptId); }
void LibraryViewModel::setSelectedScriptIdText(const QString& value) { setSelectedScriptId(uuidFromText(value)); }
QString LibraryViewModel::selectedFolderIdText() const { return textOfUuid(m_selectedFolderId); }
void LibraryViewModel::setSelectedFolderIdText(const QString& value) { setSelectedFolderId(uuidFromText(value)); }
QString LibraryViewModel::selectedSpeechFolderIdText() const { return textOfUuid(m_selectedSpeechFolderId); }
void LibraryViewModel::setSelectedSpeechFolderIdText(const QString& value) {
    setSelectedSpeechFolderId(uuidFromText(value));
}

// A folder named by its id, or by a record map carrying "id"; none for null or an unknown id.
std::optional<FolderDTO> LibraryViewModel::folderById(const QList<FolderDTO>& list, const QVariant& idOrRecord) const {
    const QString text = idOrRecord.typeId() == QMetaType::QVariantMap ? idOrRecord.toMap().value("id").toString()
                                                                        : idOrRecord.toString();
    const std::optional<QUuid> id = uuidFromText(text);
    if (!id) return std::nullopt;
    for (const FolderDTO& folder : list)
        if (folder.id == *id) return folder;
    return std::nullopt;
}

void LibraryViewModel::setFolderToDeleteValue(const QVariant& value) { setFolderToDelete(folderById(m_folders, value)); }
void LibraryViewModel::setFolderToRenameValue(const QVariant& value) { setFolderToRename(folderById(m_folders, value)); }
void LibraryViewModel::setSpeechFolderToDeleteValue(const QVariant& value) {
    setSpeechFolderToDelete(folderById(m_speechFolders, value));
}
void LibraryViewModel::setSpeechFolderToRenameValue(const QVariant& value) {
    setSpeechFolderToRename(folderById(m_speechFolders, value));
}

}  // namespace tamvelo
