#pragma once
// The signed-in user's presentations, scripts and both folder trees, as loaded from the
// backend; what is selected in them and where the user stands in the presentation and speech
// folder trees; search, filter and sort of the presentations and scripts and the lists derived
// from them. It also holds what every library area shares: the repositories, the cache and the
// last failure. GUI thread only.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/ScriptsListOptions.h"
#include "TamveloMac/library/lists/LatestLoad.h"
#include "TamveloMac/library/lists/LibraryListModel.h"
#include "TamveloMac/library/lists/LibraryListOptions.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <exception>
#include <functional>
#include <optional>

namespace tamvelo {

class LibraryCache;
class UserDefaults;

// An identifier written as text (any form QUuid reads, surrounding spaces ignored), or none.
std::optional<QUuid> libraryIdFromText(const QString& text);
// The identifier as the views read it: upper case, empty for none.
QString libraryTextOfId(const std::optional<QUuid>& id);

class LibraryLists : public QObject {
    Q_OBJECT
    // Search, filter and sort (raw values of LibraryFilter, LibrarySort, ScriptsSort, ScriptsFilter).
    Q_PROPERTY(QString filter READ filterText WRITE setFilterText NOTIFY filterChanged)
    Q_PROPERTY(QString sort READ sortText WRITE setSortText NOTIFY sortChanged)
    Q_PROPERTY(QString scriptsSort READ scriptsSortText WRITE setScriptsSortText NOTIFY scriptsSortChanged)
    Q_PROPERTY(QString scriptsFilter READ scriptsFilterText WRITE setScriptsFilterText NOTIFY scriptsFilterChanged)
    Q_PROPERTY(bool starredScriptsOnly READ starredScriptsOnly WRITE setStarredScriptsOnly NOTIFY starredScriptsOnlyChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    // Loading, failure and selection; identifiers as text, records as maps (null for none).
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString selectedPresentationId READ selectedPresentationIdText WRITE setSelectedPresentationIdText NOTIFY selectedPresentationIdChanged)
    Q_PROPERTY(QString selectedScriptId READ selectedScriptIdText WRITE setSelectedScriptIdText NOTIFY selectedScriptIdChanged)
    Q_PROPERTY(QVariant selectedScript READ selectedScriptValue NOTIFY selectedScriptChanged)
    Q_PROPERTY(QString selectedFolderId READ selectedFolderIdText WRITE setSelectedFolderIdText NOTIFY selectedFolderIdChanged)
    Q_PROPERTY(QString selectedSpeechFolderId READ selectedSpeechFolderIdText WRITE setSelectedSpeechFolderIdText NOTIFY selectedSpeechFolderIdChanged)
    Q_PROPERTY(QVariant currentPresentationFolder READ currentPresentationFolderValue NOTIFY currentPresentationFolderChanged)
    Q_PROPERTY(QVariant currentSpeechFolder READ currentSpeechFolderValue NOTIFY currentSpeechFolderChanged)
    // The lists, raw and derived.
    Q_PROPERTY(tamvelo::LibraryListModel* presentations READ presentationsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* scripts READ scriptsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* folders READ foldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* speechFolders READ speechFoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentPresentationFolderPath READ presentationPathModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentSpeechFolderPath READ speechPathModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* filteredPresentations READ filteredPresentationsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* filteredScripts READ filteredScriptsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* starredPresentations READ starredPresentationsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* starredScripts READ starredScriptsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* rootFolders READ rootFoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* rootSpeechFolders READ rootSpeechFoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentPresentationSubfolders READ presentationSubfoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentSpeechSubfolders READ speechSubfoldersModel CONSTANT)
    // Changes whenever a list changes, so bindings over the per-folder counts read them again.
    Q_PROPERTY(int listsRevision READ listsRevision NOTIFY listsChanged)
    // Decks whose upload is still queued, as upper-case identifiers: the views mark them.
    Q_PROPERTY(QStringList waitingForUploadIds READ waitingForUploadIds NOTIFY listsChanged)
    // Changes whenever a deck's upload progress or failure changes, so the rows ask again.
    Q_PROPERTY(int uploadRevision READ uploadRevision NOTIFY uploadStateChanged)

public:
    LibraryLists(LibraryRepositories repositories, LibraryCache& cache, QObject* parent = nullptr);
    ~LibraryLists() override;

    // --- State (each setter notifies, also for an equal value) ---
    LibraryFilter filter() const { return m_filter; }
    void setFilter(LibraryFilter value);
    LibrarySort sort() const { return m_sort; }
    void setSort(LibrarySort value);
    ScriptsSort scriptsSort() const { return m_scriptsSort; }
    void setScriptsSort(ScriptsSort value);
    ScriptsFilter scriptsFilter() const { return m_scriptsFilter; }
    void setScriptsFilter(ScriptsFilter value);
    bool starredScriptsOnly() const { return m_starredScriptsOnly; }
    void setStarredScriptsOnly(bool value);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& value);

    const QList<PresentationDTO>& presentations() const { return m_presentations; }
    void setPresentations(QList<PresentationDTO> value);
    const QList<ScriptDTO>& scripts() const { return m_scripts; }
    void setScripts(QList<ScriptDTO> value);
    const QList<FolderDTO>& folders() const { return m_folders; }
    void setFolders(QList<FolderDTO> value);
    const QList<FolderDTO>& speechFolders() const { return m_speechFolders; }
    void setSpeechFolders(QList<FolderDTO> value);
    bool isLoading() const { return m_isLoading; }
    // The last failure of a library operation, or null.
    std::exception_ptr error() const { return m_error; }
    void setError(std::exception_ptr value);
    QString errorText() const;
    bool hasError() const { return bool(m_error); }

    std::optional<QUuid> selectedPresentationId() const { return m_selectedPresentationId; }
    // A different id makes the detail load whatever is selected once the caller is done.
    void setSelectedPresentationId(std::optional<QUuid> value);
    std::optional<QUuid> selectedScriptId() const { return m_selectedScriptId; }
    void setSelectedScriptId(std::optional<QUuid> value);
    // The first script with the selected id.
    std::optional<ScriptDTO> selectedScript() const;
    std::optional<QUuid> selectedFolderId() const { return m_selectedFolderId; }
    void setSelectedFolderId(std::optional<QUuid> value);
    std::optional<QUuid> selectedSpeechFolderId() const { return m_selectedSpeechFolderId; }
    void setSelectedSpeechFolderId(std::optional<QUuid> value);
    const std::optional<FolderDTO>& currentPresentationFolder() const { return m_currentPresentationFolder; }
    const QList<FolderDTO>& currentPresentationFolderPath() const { return m_currentPresentationFolderPath; }
    const std::optional<FolderDTO>& currentSpeechFolder() const { return m_currentSpeechFolder; }
    const QList<FolderDTO>& currentSpeechFolderPath() const { return m_currentSpeechFolderPath; }

    // --- Derived lists (kept current by every change they read) and counts (computed on every read) ---
    const QList<PresentationDTO>& filteredPresentations() const { return m_filteredPresentationsModel->items(); }
    const QList<ScriptDTO>& filteredScripts() const { return m_filteredScriptsModel->items(); }
    const QList<PresentationDTO>& starredPresentations() const { return m_starredPresentationsModel->items(); }
    const QList<ScriptDTO>& starredScripts() const { return m_starredScriptsModel->items(); }
    const QList<FolderDTO>& rootFolders() const { return m_rootFoldersModel->items(); }
    const QList<FolderDTO>& rootSpeechFolders() const { return m_rootSpeechFoldersModel->items(); }
    const QList<FolderDTO>& currentPresentationSubfolders() const { return m_presentationSubfoldersModel->items(); }
    const QList<FolderDTO>& currentSpeechSubfolders() const { return m_speechSubfoldersModel->items(); }
    int subfolderCount(const QUuid& folderId) const;
    int presentationCount(const QUuid& folderId) const;
    int filePresentationCount(const QUuid& folderId) const;
    int webLinkCount(const QUuid& folderId) const;
    int speechSubfolderCount(const QUuid& folderId) const;
    int scriptCount(const QUuid& folderId) const;
    static bool presentationIsInFolder(const PresentationDTO& presentation, const QUuid& folderId);
    static bool scriptIsInFolder(const ScriptDTO& script, const QUuid& folderId);

    // The sorts of the presentations and the scripts are the user's preferences: taken from
    // `defaults` now (an unknown value leaves the sort as it is) and stored there at each change.
    static constexpr auto kPresentationsSortKey = "presentationsSort";
    static constexpr auto kScriptsSortKey = "scriptsSort";
    void keepSortsIn(UserDefaults& defaults);

    // --- Loading ---
    // A call during a load runs after it, so what changed meanwhile is listed.
    QCoro::Task<> loadLibrary();
    Q_INVOKABLE void startLoadLibrary();
    // Empties the lists and the selection; a running load publishes nothing.
    void resetLibrary();

    // --- Presentation actions ---
    QCoro::Task<> toggleStar(QUuid id);
    QCoro::Task<> deletePresentation(QUuid id);
    QCoro::Task<> duplicatePresentation(QUuid id);
    QCoro::Task<> renamePresentation(QUuid id, QString name);
    // These decks are deleted (one, or a folder's with it): they leave the list, the selection
    // and the upload marks, and whoever shows one hears of it.
    void dropDeletedPresentations(const QSet<QUuid>& ids);

    // --- Folder navigation ---
    void openPresentationFolder(const FolderDTO& folder);
    void navigatePresentationFolderUp();
    Q_INVOKABLE void navigateToPresentationRoot();
    void openSpeechFolder(const FolderDTO& folder);
    void navigateSpeechFolderUp();
    Q_INVOKABLE void navigateToSpeechRoot();

    // --- What every library area shares ---
    const LibraryRepositories& repositories() const { return m_repos; }
    LibraryCache& cache() const { return m_cache; }
    const Logger& logger() const { return m_logger; }
    QStringList waitingForUploadIds() const { return m_waitingForUploadIds; }
    // Whether a deck still waits in the upload queue; asked per row, so no list is handed to script.
    Q_INVOKABLE bool isWaitingForUpload(const QString& id) const { return m_waitingForUploadIds.contains(id); }
    // Whether a deck's upload failed and waits for the user's Retry (or Delete).
    Q_INVOKABLE bool hasFailedUpload(const QString& id) const { return m_failedUploadIds.contains(id); }
    // How far the upload of a deck going up now has come, 0 to 1; -1 for a deck not going up now.
    Q_INVOKABLE double uploadProgress(const QString& id) const { return m_uploadProgress.value(id, -1.0); }
    // A deck's failed upload is tried again now.
    Q_INVOKABLE void retryUpload(const QString& id);
    // The upload of deck `id` has come this far (from the import or the replay of queued work).
    void setUploadProgress(const QUuid& id, double fraction);
    // The deck's work has all gone up (or stopped): its row shows what the backend holds now.
    void uploadEnded(const QUuid& id);
    // Runs an operation for a view; it is not awaited.
    static void startDetached(std::function<QCoro::Task<>()> body);
    // The backend request of one operation; it writes the answer into the operation's locals.
    using Request = std::function<QCoro::Task<>()>;
    // Awaits `call` and reports its failure through `fail`. True when the request succeeded;
    // once the lists have gone it ends the operation with CancellationError instead.
    QCoro::Task<bool> request(const Request& call, QStringView failureFormat, bool evenWhenCancelled = false);
    // Logs "<message>" with the failure and keeps it in `error`; a cancellation only when
    // `evenWhenCancelled` is set.
    void fail(const std::exception_ptr& failure, QStringView format, bool evenWhenCancelled = false);
    static bool isCancellation(const std::exception_ptr& failure);
    static QString errorDescriptionOf(const std::exception_ptr& failure);
    // A folder of `list` named by its id, or by a record map carrying "id"; none for null or an
    // unknown id.
    static std::optional<FolderDTO> folderById(const QList<FolderDTO>& list, const QVariant& idOrRecord);

    // --- For the views: by identifier text, started and not awaited ---
    Q_INVOKABLE void toggleStar(const QString& id);
    Q_INVOKABLE void deletePresentation(const QString& id);
    Q_INVOKABLE void duplicatePresentation(const QString& id);
    Q_INVOKABLE void renamePresentation(const QString& id, const QString& name);
    Q_INVOKABLE void openPresentationFolder(const QString& id);
    Q_INVOKABLE void navigatePresentationFolderUpFromView() { navigatePresentationFolderUp(); }
    Q_INVOKABLE void openSpeechFolder(const QString& id);
    Q_INVOKABLE void navigateSpeechFolderUpFromView() { navigateSpeechFolderUp(); }
    Q_INVOKABLE int subfolderCount(const QString& folderId) const;
    Q_INVOKABLE int presentationCount(const QString& folderId) const;
    Q_INVOKABLE int filePresentationCount(const QString& folderId) const;
    Q_INVOKABLE int webLinkCount(const QString& folderId) const;
    Q_INVOKABLE int speechSubfolderCount(const QString& folderId) const;
    Q_INVOKABLE int scriptCount(const QString& folderId) const;

    // QML adapters of the properties above.
    QString filterText() const;
    void setFilterText(const QString& value);
    QString sortText() const;
    void setSortText(const QString& value);
    QString scriptsSortText() const;
    void setScriptsSortText(const QString& value);
    QString scriptsFilterText() const;
    void setScriptsFilterText(const QString& value);
    QString selectedPresentationIdText() const { return libraryTextOfId(m_selectedPresentationId); }
    void setSelectedPresentationIdText(const QString& value) { setSelectedPresentationId(libraryIdFromText(value)); }
    QString selectedScriptIdText() const { return libraryTextOfId(m_selectedScriptId); }
    void setSelectedScriptIdText(const QString& value) { setSelectedScriptId(libraryIdFromText(value)); }
    QVariant selectedScriptValue() const { return libraryRecordVariant(selectedScript()); }
    QString selectedFolderIdText() const { return libraryTextOfId(m_selectedFolderId); }
    void setSelectedFolderIdText(const QString& value) { setSelectedFolderId(libraryIdFromText(value)); }
    QString selectedSpeechFolderIdText() const { return libraryTextOfId(m_selectedSpeechFolderId); }
    void setSelectedSpeechFolderIdText(const QString& value) { setSelectedSpeechFolderId(libraryIdFromText(value)); }
    QVariant currentPresentationFolderValue() const { return libraryRecordVariant(m_currentPresentationFolder); }
    QVariant currentSpeechFolderValue() const { return libraryRecordVariant(m_currentSpeechFolder); }
    int listsRevision() const { return m_listsRevision; }
    int uploadRevision() const { return m_uploadRevision; }

    LibraryListModel* presentationsModel() const { return m_presentationsModel; }
    LibraryListModel* scriptsModel() const { return m_scriptsModel; }
    LibraryListModel* foldersModel() const { return m_foldersModel; }
    LibraryListModel* speechFoldersModel() const { return m_speechFoldersModel; }
    LibraryListModel* presentationPathModel() const { return m_presentationPathModel; }
    LibraryListModel* speechPathModel() const { return m_speechPathModel; }
    LibraryListModel* filteredPresentationsModel() const { return m_filteredPresentationsModel; }
    LibraryListModel* filteredScriptsModel() const { return m_filteredScriptsModel; }
    LibraryListModel* starredPresentationsModel() const { return m_starredPresentationsModel; }
    LibraryListModel* starredScriptsModel() const { return m_starredScriptsModel; }
    LibraryListModel* rootFoldersModel() const { return m_rootFoldersModel; }
    LibraryListModel* rootSpeechFoldersModel() const { return m_rootSpeechFoldersModel; }
    LibraryListModel* presentationSubfoldersModel() const { return m_presentationSubfoldersModel; }
    LibraryListModel* speechSubfoldersModel() const { return m_speechSubfoldersModel; }

signals:
    void filterChanged();
    void sortChanged();
    void scriptsSortChanged();
    void scriptsFilterChanged();
    void starredScriptsOnlyChanged();
    void searchQueryChanged();
    void isLoadingChanged();
    void errorChanged();
    void selectedPresentationIdChanged();
    void selectedScriptIdChanged();
    void selectedScriptChanged();
    void selectedFolderIdChanged();
    void selectedSpeechFolderIdChanged();
    void currentPresentationFolderChanged();
    void currentSpeechFolderChanged();
    // One of the four lists changed; the derived lists are already current. Search, filters,
    // sorts and folder navigation refresh the derived lists without it.
    void listsChanged();
    // The selected presentation is another one now (or none).
    void presentationSelectionMoved();
    // The backend stored a presentation's new star or record.
    void presentationStarred(const QUuid& id, bool starred);
    void presentationRenamed(const tamvelo::PresentationDTO& stored);
    // These decks were deleted; the lists no longer hold them.
    void presentationsDeleted(const QSet<QUuid>& ids);
    // A row's upload state (progress, waiting, failed) changed.
    void uploadStateChanged();
    // The deck's queued work has all gone up.
    void presentationUploaded(const QUuid& id);

private:
    void setIsLoading(bool value);
    void setCurrentPresentationFolder(std::optional<FolderDTO> value);
    void setCurrentPresentationFolderPath(QList<FolderDTO> value);
    void setCurrentSpeechFolder(std::optional<FolderDTO> value);
    void setCurrentSpeechFolderPath(QList<FolderDTO> value);
    // The derived lists, one bit each: a change recomputes only the lists that read it.
    enum Derived : unsigned {
        kFilteredPresentations = 1 << 0,
        kFilteredScripts = 1 << 1,
        kStarredPresentations = 1 << 2,
        kStarredScripts = 1 << 3,
        kRootFolders = 1 << 4,
        kRootSpeechFolders = 1 << 5,
        kPresentationSubfolders = 1 << 6,
        kSpeechSubfolders = 1 << 7,
        kAllDerived = (1 << 8) - 1,
    };
    void refreshDerivedLists(unsigned which);
    // After a list changed: its derived lists, then listsChanged.
    void publishLists(unsigned derived);
    // The four lists of one load, published at once.
    void setLibrary(QList<PresentationDTO> presentations, QList<ScriptDTO> scripts, QList<FolderDTO> folders,
                    QList<FolderDTO> speechFolders);
    QList<PresentationDTO> withWaitingForUpload(QList<PresentationDTO> list);
    static QString copyNameOf(const QString& name);
    // The cached record of `copy`, a copy the backend just made of the listed deck `original`.
    void keepCopyRecord(const QUuid& original, const QUuid& copy);
    QList<PresentationDTO> buildFilteredPresentations() const;
    QList<ScriptDTO> buildFilteredScripts() const;

    QStringList m_waitingForUploadIds;
    QStringList m_failedUploadIds;
    QHash<QString, double> m_uploadProgress;  // by identifier text
    int m_uploadRevision = 0;
    void noteUploadState();
    Logger m_logger{QStringLiteral("com.tamvelo.macos"), QStringLiteral("LibraryVM")};
    Lifetime m_lifetime;  // what the operations' awaits resume through
    LibraryRepositories m_repos;
    LibraryCache& m_cache;

    LibraryFilter m_filter = LibraryFilter::all;
    LibrarySort m_sort = LibrarySort::recent;
    ScriptsSort m_scriptsSort = ScriptsSort::recent;
    ScriptsFilter m_scriptsFilter = ScriptsFilter::all;
    bool m_starredScriptsOnly = false;
    QString m_searchQuery;
    QList<PresentationDTO> m_presentations;
    QList<ScriptDTO> m_scripts;
    QList<FolderDTO> m_folders;
    QList<FolderDTO> m_speechFolders;
    bool m_isLoading = false;
    bool m_loadAgain = false;  // a load was asked for while one ran
    LatestLoad m_loads;
    std::exception_ptr m_error;
    std::optional<QUuid> m_selectedPresentationId;
    std::optional<QUuid> m_selectedScriptId;
    std::optional<QUuid> m_selectedFolderId;
    std::optional<QUuid> m_selectedSpeechFolderId;
    std::optional<FolderDTO> m_currentPresentationFolder;
    QList<FolderDTO> m_currentPresentationFolderPath;
    std::optional<FolderDTO> m_currentSpeechFolder;
    QList<FolderDTO> m_currentSpeechFolderPath;
    int m_listsRevision = 0;

    RecordListModel<PresentationDTO>* m_presentationsModel;
    RecordListModel<ScriptDTO>* m_scriptsModel;
    RecordListModel<FolderDTO>* m_foldersModel;
    RecordListModel<FolderDTO>* m_speechFoldersModel;
    RecordListModel<FolderDTO>* m_presentationPathModel;
    RecordListModel<FolderDTO>* m_speechPathModel;
    RecordListModel<PresentationDTO>* m_filteredPresentationsModel;
    RecordListModel<ScriptDTO>* m_filteredScriptsModel;
    RecordListModel<PresentationDTO>* m_starredPresentationsModel;
    RecordListModel<ScriptDTO>* m_starredScriptsModel;
    RecordListModel<FolderDTO>* m_rootFoldersModel;
    RecordListModel<FolderDTO>* m_rootSpeechFoldersModel;
    RecordListModel<FolderDTO>* m_presentationSubfoldersModel;
    RecordListModel<FolderDTO>* m_speechSubfoldersModel;
};

}  // namespace tamvelo
