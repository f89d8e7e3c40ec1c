#pragma once
// The library state of one main window: the signed-in user's presentations, scripts and both
// folder trees; the selected presentation with its slides, links and linked scripts; search,
// filter and sort of the presentations, scripts and web-link lists; where the user stands in
// each folder tree; and the targets that open sheets and confirmations. GUI thread only.
//
// Every operation asks the backend first and changes the lists only after it answered, in
// place and by id. Operations never throw: a failure is logged ("Failed to ...") and, for most,
// kept in `error`. The views bind to the properties and to the list models; the models are
// refreshed whenever a list they are computed from changes.
#include "Platform/Log.h"
#include "TamveloData/FolderDTO.h"
#include "TamveloData/PresentationDTO.h"
#include "TamveloData/PresentationLinkDTO.h"
#include "TamveloData/ScriptDTO.h"
#include "TamveloData/ScriptSectionDTO.h"
#include "TamveloData/ScriptsListOptions.h"
#include "TamveloData/SlideDTO.h"
#include "TamveloDomain/PresentationPlatform.h"
#include "TamveloMac/library/LibraryListModel.h"
#include "TamveloMac/library/LibraryListOptions.h"
#include "TamveloMac/library/LibraryRepositories.h"
#include "TamveloMac/scripts/BulletItem.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class LibraryCache;

class LibraryViewModel : public QObject {
    Q_OBJECT
    // Search, filter and sort (raw values of LibraryFilter, LibrarySort, ScriptsSort, ScriptsFilter).
    Q_PROPERTY(QString filter READ filterText WRITE setFilterText NOTIFY filterChanged)
    Q_PROPERTY(QString sort READ sortText WRITE setSortText NOTIFY sortChanged)
    Q_PROPERTY(QString scriptsSort READ scriptsSortText WRITE setScriptsSortText NOTIFY scriptsSortChanged)
    Q_PROPERTY(QString scriptsFilter READ scriptsFilterText WRITE setScriptsFilterText NOTIFY scriptsFilterChanged)
    Q_PROPERTY(bool starredScriptsOnly READ starredScriptsOnly WRITE setStarredScriptsOnly NOTIFY starredScriptsOnlyChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString webLinksSort READ webLinksSortText WRITE setWebLinksSortText NOTIFY webLinksSortChanged)
    Q_PROPERTY(bool webLinksStarredOnly READ webLinksStarredOnly WRITE setWebLinksStarredOnly NOTIFY webLinksStarredOnlyChanged)
    Q_PROPERTY(QString webLinksSearchQuery READ webLinksSearchQuery WRITE setWebLinksSearchQuery NOTIFY webLinksSearchQueryChanged)
    // Sheets and their targets; identifiers as text, records as maps (null for none).
    Q_PROPERTY(QVariant editingScript READ editingScriptValue WRITE setEditingScriptValue NOTIFY editingScriptChanged)
    Q_PROPERTY(bool isShowingNewScript READ isShowingNewScript WRITE setIsShowingNewScript NOTIFY isShowingNewScriptChanged)
    Q_PROPERTY(QString newScriptPresentationId READ newScriptPresentationIdText NOTIFY newScriptPresentationIdChanged)
    Q_PROPERTY(bool openEditorInAddBulletMode READ openEditorInAddBulletMode WRITE setOpenEditorInAddBulletMode NOTIFY openEditorInAddBulletModeChanged)
    Q_PROPERTY(bool isShowingAddURLSheet READ isShowingAddURLSheet WRITE setIsShowingAddURLSheet NOTIFY isShowingAddURLSheetChanged)
    Q_PROPERTY(bool isShowingNewFolder READ isShowingNewFolder WRITE setIsShowingNewFolder NOTIFY isShowingNewFolderChanged)
    Q_PROPERTY(QString newFolderParentId READ newFolderParentIdText WRITE setNewFolderParentIdText NOTIFY newFolderParentIdChanged)
    Q_PROPERTY(QVariant folderToDelete READ folderToDeleteValue WRITE setFolderToDeleteValue NOTIFY folderToDeleteChanged)
    Q_PROPERTY(QVariant folderToRename READ folderToRenameValue WRITE setFolderToRenameValue NOTIFY folderToRenameChanged)
    Q_PROPERTY(bool isShowingNewSpeechFolder READ isShowingNewSpeechFolder WRITE setIsShowingNewSpeechFolder NOTIFY isShowingNewSpeechFolderChanged)
    Q_PROPERTY(QVariant speechFolderToDelete READ speechFolderToDeleteValue WRITE setSpeechFolderToDeleteValue NOTIFY speechFolderToDeleteChanged)
    Q_PROPERTY(QVariant speechFolderToRename READ speechFolderToRenameValue WRITE setSpeechFolderToRenameValue NOTIFY speechFolderToRenameChanged)
    // Loading, failure and selection.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString selectedPresentationId READ selectedPresentationIdText WRITE setSelectedPresentationIdText NOTIFY selectedPresentationIdChanged)
    Q_PROPERTY(QString selectedScriptId READ selectedScriptIdText WRITE setSelectedScriptIdText NOTIFY selectedScriptIdChanged)
    Q_PROPERTY(QVariant selectedPresentation READ selectedPresentationValue NOTIFY selectedPresentationChanged)
    Q_PROPERTY(QVariant selectedScript READ selectedScriptValue NOTIFY selectedScriptChanged)
    Q_PROPERTY(QString selectedFolderId READ selectedFolderIdText WRITE setSelectedFolderIdText NOTIFY selectedFolderIdChanged)
    Q_PROPERTY(QString selectedSpeechFolderId READ selectedSpeechFolderIdText WRITE setSelectedSpeechFolderIdText NOTIFY selectedSpeechFolderIdChanged)
    Q_PROPERTY(QVariant currentPresentationFolder READ currentPresentationFolderValue NOTIFY currentPresentationFolderChanged)
    Q_PROPERTY(QVariant currentSpeechFolder READ currentSpeechFolderValue NOTIFY currentSpeechFolderChanged)
    Q_PROPERTY(QVariant currentWebLinksFolder READ currentWebLinksFolderValue NOTIFY currentWebLinksFolderChanged)
    // The lists, raw and derived.
    Q_PROPERTY(tamvelo::LibraryListModel* presentations READ presentationsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* scripts READ scriptsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* folders READ foldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* speechFolders READ speechFoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* selectedPresentationSlides READ slidesModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* selectedPresentationLinks READ linksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* selectedPresentationScripts READ presentationScriptsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentPresentationFolderPath READ presentationPathModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentSpeechFolderPath READ speechPathModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentWebLinksFolderPath READ webLinksPathModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* filteredPresentations READ filteredPresentationsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* filteredWebLinks READ filteredWebLinksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* filteredScripts READ filteredScriptsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* webLinks READ webLinksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* starredWebLinks READ starredWebLinksModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* starredPresentations READ starredPresentationsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* starredScripts READ starredScriptsModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* rootFolders READ rootFoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* rootSpeechFolders READ rootSpeechFoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentPresentationSubfolders READ presentationSubfoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentWebLinksSubfolders READ webLinksSubfoldersModel CONSTANT)
    Q_PROPERTY(tamvelo::LibraryListModel* currentSpeechSubfolders READ speechSubfoldersModel CONSTANT)
    // Changes whenever a list changes, so bindings over the per-folder counts read them again.
    Q_PROPERTY(int listsRevision READ listsRevision NOTIFY listsChanged)

public:
    LibraryViewModel(LibraryRepositories repositories, LibraryCache& cache, QObject* parent = nullptr);
    ~LibraryViewModel() override;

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
    LibrarySort webLinksSort() const { return m_webLinksSort; }
    void setWebLinksSort(LibrarySort value);
    bool webLinksStarredOnly() const { return m_webLinksStarredOnly; }
    void setWebLinksStarredOnly(bool value);
    QString webLinksSearchQuery() const { return m_webLinksSearchQuery; }
    void setWebLinksSearchQuery(const QString& value);

    const std::optional<ScriptDTO>& editingScript() const { return m_editingScript; }
    void setEditingScript(std::optional<ScriptDTO> value);
    bool isShowingNewScript() const { return m_isShowingNewScript; }
    void setIsShowingNewScript(bool value);
    std::optional<QUuid> newScriptPresentationId() const { return m_newScriptPresentationId; }
    bool openEditorInAddBulletMode() const { return m_openEditorInAddBulletMode; }
    void setOpenEditorInAddBulletMode(bool value);
    bool isShowingAddURLSheet() const { return m_isShowingAddURLSheet; }
    void setIsShowingAddURLSheet(bool value);
    bool isShowingNewFolder() const { return m_isShowingNewFolder; }
    void setIsShowingNewFolder(bool value);
    std::optional<QUuid> newFolderParentId() const { return m_newFolderParentId; }
    void setNewFolderParentId(std::optional<QUuid> value);
    const std::optional<FolderDTO>& folderToDelete() const { return m_folderToDelete; }
    void setFolderToDelete(std::optional<FolderDTO> value);
    const std::optional<FolderDTO>& folderToRename() const { return m_folderToRename; }
    void setFolderToRename(std::optional<FolderDTO> value);
    bool isShowingNewSpeechFolder() const { return m_isShowingNewSpeechFolder; }
    void setIsShowingNewSpeechFolder(bool value);
    const std::optional<FolderDTO>& speechFolderToDelete() const { return m_speechFolderToDelete; }
    void setSpeechFolderToDelete(std::optional<FolderDTO> value);
    const std::optional<FolderDTO>& speechFolderToRename() const { return m_speechFolderToRename; }
    void setSpeechFolderToRename(std::optional<FolderDTO> value);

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
    // A different id starts the detail load of whatever is selected when that task runs.
    void setSelectedPresentationId(std::optional<QUuid> value);
    std::optional<QUuid> selectedScriptId() const { return m_selectedScriptId; }
    void setSelectedScriptId(std::optional<QUuid> value);
    const std::optional<PresentationDTO>& selectedPresentation() const { return m_selectedPresentation; }
    const QList<SlideDTO>& selectedPresentationSlides() const { return m_selectedPresentationSlides; }
    const QList<PresentationLinkDTO>& selectedPresentationLinks() const { return m_selectedPresentationLinks; }
    const QList<ScriptDTO>& selectedPresentationScripts() const { return m_selectedPresentationScripts; }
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
    const std::optional<FolderDTO>& currentWebLinksFolder() const { return m_currentWebLinksFolder; }
    const QList<FolderDTO>& currentWebLinksFolderPath() const { return m_currentWebLinksFolderPath; }

    // --- Derived lists and counts (computed on every read) ---
    QList<PresentationDTO> filteredPresentations() const;
    QList<PresentationDTO> filteredWebLinks() const;
    QList<ScriptDTO> filteredScripts() const;
    QList<PresentationDTO> webLinks() const;
    QList<PresentationDTO> starredWebLinks() const;
    QList<PresentationDTO> starredPresentations() const;
    QList<ScriptDTO> starredScripts() const;
    QList<FolderDTO> rootFolders() const;
    QList<FolderDTO> rootSpeechFolders() const;
    QList<FolderDTO> currentPresentationSubfolders() const;
    QList<FolderDTO> currentWebLinksSubfolders() const;
    QList<FolderDTO> currentSpeechSubfolders() const;
    int subfolderCount(const QUuid& folderId) const;
    int presentationCount(const QUuid& folderId) const;
    int filePresentationCount(const QUuid& folderId) const;
    int webLinkCount(const QUuid& folderId) const;
    int speechSubfolderCount(const QUuid& folderId) const;
    int scriptCount(const QUuid& folderId) const;
    static bool presentationIsInFolder(const PresentationDTO& presentation, const QUuid& folderId);
    static bool scriptIsInFolder(const ScriptDTO& script, const QUuid& folderId);

    // --- Loading and detail ---
    QCoro::Task<> loadLibrary();
    // Publishes only while `id` is still the selected presentation and no later detail load
    // has started; a late answer for an earlier selection is dropped.
    QCoro::Task<> loadPresentationDetail(std::optional<QUuid> id);
    void resetLibrary();

    // --- Presentation actions ---
    QCoro::Task<> toggleStar(QUuid id);
    QCoro::Task<> deletePresentation(QUuid id);
    QCoro::Task<> duplicatePresentation(QUuid id);
    QCoro::Task<> renamePresentation(QUuid id, QString name);

    // --- Folder navigation ---
    void openPresentationFolder(const FolderDTO& folder);
    void navigatePresentationFolderUp();
    Q_INVOKABLE void navigateToPresentationRoot();
    void openSpeechFolder(const FolderDTO& folder);
    void navigateSpeechFolderUp();
    Q_INVOKABLE void navigateToSpeechRoot();
    void openWebLinksFolder(const FolderDTO& folder);
    void navigateWebLinksFolderUp();
    Q_INVOKABLE void navigateToWebLinksRoot();

    // --- Folder management ---
    QCoro::Task<> createFolder(QString name, QString icon, std::optional<QUuid> parentId);
    QCoro::Task<> renameFolder(FolderDTO folder, QString name, std::optional<QString> icon);
    QCoro::Task<> deleteFolder(FolderDTO folder, PresentationFolderDeleteMode mode);
    QCoro::Task<> movePresentationToFolder(QUuid presentationId, std::optional<QUuid> folderId);
    QCoro::Task<> moveFolderToFolder(QUuid folderId, std::optional<QUuid> targetId);
    QCoro::Task<> createSpeechFolder(QString name, QString icon, std::optional<QUuid> parentId);
    QCoro::Task<> renameSpeechFolder(FolderDTO folder, QString name, std::optional<QString> icon);
    QCoro::Task<> deleteSpeechFolder(FolderDTO folder, SpeechFolderDeleteMode mode);
    QCoro::Task<> moveScriptToFolder(QUuid scriptId, std::optional<QUuid> folderId);
    QCoro::Task<> moveSpeechFolderToFolder(QUuid folderId, std::optional<QUuid> targetId);

    // --- Scripts ---
    QCoro::Task<> toggleScriptStar(QUuid id);
    QCoro::Task<> deleteScript(QUuid id);
    QCoro::Task<std::optional<ScriptDTO>> createScript(QString name, QString content, std::optional<QUuid> presentationId);
    QCoro::Task<> updateScript(QUuid id, std::optional<QString> name, std::optional<QString> content);
    QCoro::Task<QList<ScriptSectionDTO>> loadScriptSections(QUuid id);
    QCoro::Task<> saveScriptBullets(QUuid id, QList<BulletItem> bullets);
    QCoro::Task<> duplicateScript(QUuid id);
    QCoro::Task<QList<ScriptDTO>> fetchStandaloneScripts();
    QCoro::Task<std::optional<ScriptDTO>> linkScript(ScriptDTO script, QUuid presentationId, bool makePrimary);
    QCoro::Task<std::optional<ScriptDTO>> duplicateAndLinkScript(ScriptDTO script, QUuid presentationId, bool makePrimary);
    QCoro::Task<std::optional<ScriptDTO>> unlinkScript(ScriptDTO script);
    QCoro::Task<std::optional<ScriptDTO>> setPrimaryScript(ScriptDTO script);
    void beginNewScript(std::optional<QUuid> presentationId);
    void upsertScript(const ScriptDTO& script);
    // The script's content as composed from its talking points.
    static QString composeScriptContent(const QList<BulletItem>& bullets);
    static QList<ScriptSectionDTO::Insert> sectionsFromBullets(const QUuid& scriptId, const QList<BulletItem>& bullets);

    // --- Links and saved web decks ---
    QCoro::Task<> addLink(QUuid presentationId, QString url, QString title);
    QCoro::Task<> deleteLink(QUuid linkId);
    // The links a detail fetch answered, brought up to date with what this view model added
    // and deleted while the fetch ran, by id: a late answer neither hides a new link nor
    // brings back a deleted one. Only links of `presentationId` are kept.
    static QList<PresentationLinkDTO> mergeFetchedLinks(QList<PresentationLinkDTO> fetched, const QUuid& presentationId,
                                                        const QList<PresentationLinkDTO>& addedSince,
                                                        const QSet<QUuid>& deletedSince);
    Q_INVOKABLE bool hasPresentationWithExternalURL(const QString& url) const;
    QCoro::Task<bool> saveWebPresentation(QString url, QString title, PresentationPlatform platform);
    static SourceFormatDTO sourceFormatFor(PresentationPlatform platform);
    static QString webPresentationName(const QString& url, const QString& title);

    // --- For the views: the operations above by identifier text, started and not awaited ---
    Q_INVOKABLE void startLoadLibrary();
    Q_INVOKABLE void toggleStar(const QString& id);
    Q_INVOKABLE void deletePresentation(const QString& id);
    Q_INVOKABLE void duplicatePresentation(const QString& id);
    Q_INVOKABLE void renamePresentation(const QString& id, const QString& name);
    Q_INVOKABLE void openPresentationFolder(const QString& id);
    Q_INVOKABLE void navigatePresentationFolderUpFromView() { navigatePresentationFolderUp(); }
    Q_INVOKABLE void openSpeechFolder(const QString& id);
    Q_INVOKABLE void navigateSpeechFolderUpFromView() { navigateSpeechFolderUp(); }
    Q_INVOKABLE void openWebLinksFolder(const QString& id);
    Q_INVOKABLE void navigateWebLinksFolderUpFromView() { navigateWebLinksFolderUp(); }
    Q_INVOKABLE void createFolder(const QString& name, const QString& icon, const QString& parentId);
    Q_INVOKABLE void renameFolder(const QString& id, const QString& name, const QString& icon);
    // `mode` is the raw value ("move_to_root", "delete_presentations" / "delete_scripts").
    Q_INVOKABLE void deleteFolder(const QString& id, const QString& mode);
    Q_INVOKABLE void movePresentationToFolder(const QString& presentationId, const QString& folderId);
    Q_INVOKABLE void moveFolderToFolder(const QString& folderId, const QString& targetId);
    Q_INVOKABLE void createSpeechFolder(const QString& name, const QString& icon, const QString& parentId);
    Q_INVOKABLE void renameSpeechFolder(const QString& id, const QString& name, const QString& icon);
    Q_INVOKABLE void deleteSpeechFolder(const QString& id, const QString& mode);
    Q_INVOKABLE void moveScriptToFolder(const QString& scriptId, const QString& folderId);
    Q_INVOKABLE void moveSpeechFolderToFolder(const QString& folderId, const QString& targetId);
    Q_INVOKABLE void toggleScriptStar(const QString& id);
    Q_INVOKABLE void deleteScript(const QString& id);
    Q_INVOKABLE void createScript(const QString& name, const QString& content, const QString& presentationId);
    Q_INVOKABLE void duplicateScript(const QString& id);
    // A null name or content is left as stored.
    Q_INVOKABLE void updateScript(const QString& id, const QVariant& name, const QVariant& content);
    Q_INVOKABLE void duplicateAndLinkScript(const QString& scriptId, const QString& presentationId, bool makePrimary);
    Q_INVOKABLE void linkScript(const QString& scriptId, const QString& presentationId, bool makePrimary);
    Q_INVOKABLE void unlinkScript(const QString& scriptId);
    Q_INVOKABLE void setPrimaryScript(const QString& scriptId);
    Q_INVOKABLE void beginNewScript(const QString& presentationId);
    Q_INVOKABLE void addLink(const QString& presentationId, const QString& url, const QString& title);
    Q_INVOKABLE void deleteLink(const QString& linkId);
    // `platform` is the platform's id ("google-slides", "canva", ... "unknown").
    Q_INVOKABLE void saveWebPresentation(const QString& url, const QString& title, const QString& platform);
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
    QString webLinksSortText() const;
    void setWebLinksSortText(const QString& value);
    QVariant editingScriptValue() const { return libraryRecordVariant(m_editingScript); }
    // A script of `scripts` or of the detail by its id (or record); null closes the editor.
    void setEditingScriptValue(const QVariant& value);
    QString newScriptPresentationIdText() const;
    QString newFolderParentIdText() const;
    void setNewFolderParentIdText(const QString& value);
    QVariant folderToDeleteValue() const { return libraryRecordVariant(m_folderToDelete); }
    void setFolderToDeleteValue(const QVariant& value);
    QVariant folderToRenameValue() const { return libraryRecordVariant(m_folderToRename); }
    void setFolderToRenameValue(const QVariant& value);
    QVariant speechFolderToDeleteValue() const { return libraryRecordVariant(m_speechFolderToDelete); }
    void setSpeechFolderToDeleteValue(const QVariant& value);
    QVariant speechFolderToRenameValue() const { return libraryRecordVariant(m_speechFolderToRename); }
    void setSpeechFolderToRenameValue(const QVariant& value);
    QString selectedPresentationIdText() const;
    void setSelectedPresentationIdText(const QString& value);
    QString selectedScriptIdText() const;
    void setSelectedScriptIdText(const QString& value);
    QVariant selectedPresentationValue() const { return libraryRecordVariant(m_selectedPresentation); }
    QVariant selectedScriptValue() const { return libraryRecordVariant(selectedScript()); }
    QString selectedFolderIdText() const;
    void setSelectedFolderIdText(const QString& value);
    QString selectedSpeechFolderIdText() const;
    void setSelectedSpeechFolderIdText(const QString& value);
    QVariant currentPresentationFolderValue() const { return libraryRecordVariant(m_currentPresentationFolder); }
    QVariant currentSpeechFolderValue() const { return libraryRecordVariant(m_currentSpeechFolder); }
    QVariant currentWebLinksFolderValue() const { return libraryRecordVariant(m_currentWebLinksFolder); }
    int listsRevision() const { return m_listsRevision; }

    LibraryListModel* presentationsModel() const { return m_presentationsModel; }
    LibraryListModel* scriptsModel() const { return m_scriptsModel; }
    LibraryListModel* foldersModel() const { return m_foldersModel; }
    LibraryListModel* speechFoldersModel() const { return m_speechFoldersModel; }
    LibraryListModel* slidesModel() const { return m_slidesModel; }
    LibraryListModel* linksModel() const { return m_linksModel; }
    LibraryListModel* presentationScriptsModel() const { return m_presentationScriptsModel; }
    LibraryListModel* presentationPathModel() const { return m_presentationPathModel; }
    LibraryListModel* speechPathModel() const { return m_speechPathModel; }
    LibraryListModel* webLinksPathModel() const { return m_webLinksPathModel; }
    LibraryListModel* filteredPresentationsModel() const { return m_filteredPresentationsModel; }
    LibraryListModel* filteredWebLinksModel() const { return m_filteredWebLinksModel; }
    LibraryListModel* filteredScriptsModel() const { return m_filteredScriptsModel; }
    LibraryListModel* webLinksModel() const { return m_webLinksModel; }
    LibraryListModel* starredWebLinksModel() const { return m_starredWebLinksModel; }
    LibraryListModel* starredPresentationsModel() const { return m_starredPresentationsModel; }
    LibraryListModel* starredScriptsModel() const { return m_starredScriptsModel; }
    LibraryListModel* rootFoldersModel() const { return m_rootFoldersModel; }
    LibraryListModel* rootSpeechFoldersModel() const { return m_rootSpeechFoldersModel; }
    LibraryListModel* presentationSubfoldersModel() const { return m_presentationSubfoldersModel; }
    LibraryListModel* webLinksSubfoldersModel() const { return m_webLinksSubfoldersModel; }
    LibraryListModel* speechSubfoldersModel() const { return m_speechSubfoldersModel; }

signals:
    void filterChanged();
    void sortChanged();
    void scriptsSortChanged();
    void scriptsFilterChanged();
    void starredScriptsOnlyChanged();
    void searchQueryChanged();
    void webLinksSortChanged();
    void webLinksStarredOnlyChanged();
    void webLinksSearchQueryChanged();
    void editingScriptChanged();
    void isShowingNewScriptChanged();
    void newScriptPresentationIdChanged();
    void openEditorInAddBulletModeChanged();
    void isShowingAddURLSheetChanged();
    void isShowingNewFolderChanged();
    void newFolderParentIdChanged();
    void folderToDeleteChanged();
    void folderToRenameChanged();
    void isShowingNewSpeechFolderChanged();
    void speechFolderToDeleteChanged();
    void speechFolderToRenameChanged();
    void isLoadingChanged();
    void errorChanged();
    void selectedPresentationIdChanged();
    void selectedScriptIdChanged();
    void selectedPresentationChanged();
    void selectedScriptChanged();
    void selectedFolderIdChanged();
    void selectedSpeechFolderIdChanged();
    void currentPresentationFolderChanged();
    void currentSpeechFolderChanged();
    void currentWebLinksFolderChanged();
    void listsChanged();

private:
    // Writers of the fields the views only read.
    void setIsLoading(bool value);
    void setSelectedPresentation(std::optional<PresentationDTO> value);
    void setSelectedPresentationSlides(QList<SlideDTO> value);
    void setSelectedPresentationLinks(QList<PresentationLinkDTO> value);
    void setSelectedPresentationScripts(QList<ScriptDTO> value);
    void setCurrentPresentationFolder(std::optional<FolderDTO> value);
    void setCurrentPresentationFolderPath(QList<FolderDTO> value);
    void setCurrentSpeechFolder(std::optional<FolderDTO> value);
    void setCurrentSpeechFolderPath(QList<FolderDTO> value);
    void setCurrentWebLinksFolder(std::optional<FolderDTO> value);
    void setCurrentWebLinksFolderPath(QList<FolderDTO> value);
    void setNewScriptPresentationId(std::optional<QUuid> value);
    // Recomputes the derived list models after a field they read changed.
    void refreshDerivedLists();
    // Logs "<message>" with the failure and keeps it in `error`; a cancellation only when
    // `evenWhenCancelled` is set.
    void fail(const std::exception_ptr& failure, QStringView format, bool evenWhenCancelled = false);
    static bool isCancellation(const std::exception_ptr& failure);
    static QString errorDescriptionOf(const std::exception_ptr& failure);
    std::optional<FolderDTO> folderById(const QList<FolderDTO>& list, const QVariant& idOrRecord) const;
    QCoro::Task<> downloadMissingThumbnails(PresentationDTO presentation, QList<SlideDTO> slides);
    // Runs an operation for a view; it is not awaited.
    void startDetached(std::function<QCoro::Task<>()> body);
    // The backend request of one operation; it writes the answer into the operation's locals.
    using Request = std::function<QCoro::Task<>()>;
    // Awaits `call` and reports its failure through `fail`. True when the request succeeded and
    // this view model still exists, so the operation may go on to change the lists.
    QCoro::Task<bool> request(const Request& call, QStringView failureFormat, bool evenWhenCancelled = false);

    // One of the two folder trees: where its folders are kept and the texts its changes log.
    struct FolderTree {
        QList<FolderDTO> LibraryViewModel::*folders;
        void (LibraryViewModel::*setFolders)(QList<FolderDTO>);
        QStringView createFailed, created, renameFailed, renamed, moveFailed, moved;
    };
    static const FolderTree presentationFolderTree;
    static const FolderTree speechFolderTree;
    template <typename Repository>
    QCoro::Task<> createFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QString name, QString icon,
                                 std::optional<QUuid> parentId);
    template <typename Repository>
    QCoro::Task<> renameFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, FolderDTO folder, QString name,
                                 std::optional<QString> icon);
    template <typename Repository>
    QCoro::Task<> moveFolderIn(const FolderTree& tree, std::shared_ptr<Repository> repo, QUuid folderId,
                               std::optional<QUuid> targetId);

    Logger m_logger{QStringLiteral("com.tamvelo.macos"), QStringLiteral("LibraryVM")};
    LibraryRepositories m_repos;
    LibraryCache& m_cache;

    LibraryFilter m_filter = LibraryFilter::all;
    LibrarySort m_sort = LibrarySort::recent;
    ScriptsSort m_scriptsSort = ScriptsSort::recent;
    ScriptsFilter m_scriptsFilter = ScriptsFilter::all;
    bool m_starredScriptsOnly = false;
    QString m_searchQuery;
    std::optional<ScriptDTO> m_editingScript;
    bool m_isShowingNewScript = false;
    std::optional<QUuid> m_newScriptPresentationId;
    bool m_openEditorInAddBulletMode = false;
    bool m_isShowingAddURLSheet = false;
    QList<PresentationDTO> m_presentations;
    QList<ScriptDTO> m_scripts;
    bool m_isLoading = false;
    bool m_loadAgain = false;  // a load was asked for while one ran
    std::exception_ptr m_error;
    std::optional<QUuid> m_selectedPresentationId;
    std::optional<QUuid> m_selectedScriptId;
    std::optional<PresentationDTO> m_selectedPresentation;
    QList<SlideDTO> m_selectedPresentationSlides;
    QList<PresentationLinkDTO> m_selectedPresentationLinks;
    QList<ScriptDTO> m_selectedPresentationScripts;
    QList<FolderDTO> m_folders;
    std::optional<QUuid> m_selectedFolderId;
    bool m_isShowingNewFolder = false;
    std::optional<QUuid> m_newFolderParentId;
    std::optional<FolderDTO> m_folderToDelete;
    std::optional<FolderDTO> m_folderToRename;
    std::optional<FolderDTO> m_currentPresentationFolder;
    QList<FolderDTO> m_currentPresentationFolderPath;
    QList<FolderDTO> m_speechFolders;
    std::optional<QUuid> m_selectedSpeechFolderId;
    bool m_isShowingNewSpeechFolder = false;
    std::optional<FolderDTO> m_speechFolderToDelete;
    std::optional<FolderDTO> m_speechFolderToRename;
    std::optional<FolderDTO> m_currentSpeechFolder;
    QList<FolderDTO> m_currentSpeechFolderPath;
    LibrarySort m_webLinksSort = LibrarySort::recent;
    bool m_webLinksStarredOnly = false;
    QString m_webLinksSearchQuery;
    std::optional<FolderDTO> m_currentWebLinksFolder;
    QList<FolderDTO> m_currentWebLinksFolderPath;

    // Detail loads count up; only the newest may publish.
    quint64 m_detailGeneration = 0;
    // Link changes made since the newest detail load started, merged into its answer.
    QList<PresentationLinkDTO> m_linksAddedDuringDetail;
    QSet<QUuid> m_linksDeletedDuringDetail;
    int m_listsRevision = 0;

    RecordListModel<PresentationDTO>* m_presentationsModel;
    RecordListModel<ScriptDTO>* m_scriptsModel;
    RecordListModel<FolderDTO>* m_foldersModel;
    RecordListModel<FolderDTO>* m_speechFoldersModel;
    RecordListModel<SlideDTO>* m_slidesModel;
    RecordListModel<PresentationLinkDTO>* m_linksModel;
    RecordListModel<ScriptDTO>* m_presentationScriptsModel;
    RecordListModel<FolderDTO>* m_presentationPathModel;
    RecordListModel<FolderDTO>* m_speechPathModel;
    RecordListModel<FolderDTO>* m_webLinksPathModel;
    RecordListModel<PresentationDTO>* m_filteredPresentationsModel;
    RecordListModel<PresentationDTO>* m_filteredWebLinksModel;
    RecordListModel<ScriptDTO>* m_filteredScriptsModel;
    RecordListModel<PresentationDTO>* m_webLinksModel;
    RecordListModel<PresentationDTO>* m_starredWebLinksModel;
    RecordListModel<PresentationDTO>* m_starredPresentationsModel;
    RecordListModel<ScriptDTO>* m_starredScriptsModel;
    RecordListModel<FolderDTO>* m_rootFoldersModel;
    RecordListModel<FolderDTO>* m_rootSpeechFoldersModel;
    RecordListModel<FolderDTO>* m_presentationSubfoldersModel;
    RecordListModel<FolderDTO>* m_webLinksSubfoldersModel;
    RecordListModel<FolderDTO>* m_speechSubfoldersModel;
};

}  // namespace tamvelo
