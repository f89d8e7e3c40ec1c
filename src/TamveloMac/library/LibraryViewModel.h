#pragma once
// The library state of one main window, the entry the views reach through `Library.viewModel`.
// It is made of one object per area, each holding its own state and operations:
//   lists             LibraryLists: the lists, selection, folder navigation, search and loading
//   detail            PresentationDetail: the selected presentation's slides, links and scripts
//   folderManagement  LibraryFolders: folder changes and the folder sheets
//   scriptManagement  LibraryScripts: script changes and the script editor's sheet
//   webDecks          LibraryWebDecks: saved web decks and the detail's links
// New views bind to the area they show; the names below forward to the areas for the views and
// callers written against the single model.
//
// Every operation asks the backend first and changes the lists only after it answered, in
// place and by id. Operations never throw: a failure is logged ("Failed to ...") and, for most,
// kept in `error`. GUI thread only.
#include "TamveloMac/library/folders/LibraryFolders.h"
#include "TamveloMac/library/lists/LibraryLists.h"
#include "TamveloMac/library/speeches/LibraryScripts.h"
#include "TamveloMac/library/webdecks/LibraryWebDecks.h"
#include "TamveloMac/library/deckpage/PresentationDetail.h"

namespace tamvelo {

class LibraryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::LibraryLists* lists READ listsArea CONSTANT)
    Q_PROPERTY(tamvelo::PresentationDetail* detail READ detailArea CONSTANT)
    Q_PROPERTY(tamvelo::LibraryFolders* folderManagement READ folderManagementArea CONSTANT)
    Q_PROPERTY(tamvelo::LibraryScripts* scriptManagement READ scriptManagementArea CONSTANT)
    Q_PROPERTY(tamvelo::LibraryWebDecks* webDecks READ webDecksArea CONSTANT)

    // --- Forwarded to the areas ---
    Q_PROPERTY(QString filter READ filterText WRITE setFilterText NOTIFY filterChanged)
    Q_PROPERTY(QString sort READ sortText WRITE setSortText NOTIFY sortChanged)
    Q_PROPERTY(QString scriptsSort READ scriptsSortText WRITE setScriptsSortText NOTIFY scriptsSortChanged)
    Q_PROPERTY(QString scriptsFilter READ scriptsFilterText WRITE setScriptsFilterText NOTIFY scriptsFilterChanged)
    Q_PROPERTY(bool starredScriptsOnly READ starredScriptsOnly WRITE setStarredScriptsOnly NOTIFY starredScriptsOnlyChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString webLinksSort READ webLinksSortText WRITE setWebLinksSortText NOTIFY webLinksSortChanged)
    Q_PROPERTY(bool webLinksStarredOnly READ webLinksStarredOnly WRITE setWebLinksStarredOnly NOTIFY webLinksStarredOnlyChanged)
    Q_PROPERTY(QString webLinksSearchQuery READ webLinksSearchQuery WRITE setWebLinksSearchQuery NOTIFY webLinksSearchQueryChanged)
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
    Q_PROPERTY(int listsRevision READ listsRevision NOTIFY listsChanged)
    Q_PROPERTY(QStringList waitingForUploadIds READ waitingForUploadIds NOTIFY listsChanged)

public:
    LibraryViewModel(LibraryRepositories repositories, LibraryCache& cache, QObject* parent = nullptr);
    ~LibraryViewModel() override;

    LibraryLists& lists() const { return *m_lists; }
    PresentationDetail& detail() const { return *m_detail; }
    LibraryFolders& folderManagement() const { return *m_folders; }
    LibraryScripts& scriptManagement() const { return *m_scripts; }
    LibraryWebDecks& webDecks() const { return *m_webDecks; }

    // Empties every area; running loads publish nothing.
    void resetLibrary();

    // --- Forwarded to the areas: see each area for what they do ---
    LibraryFilter filter() const { return m_lists->filter(); }
    void setFilter(LibraryFilter value) { m_lists->setFilter(value); }
    LibrarySort sort() const { return m_lists->sort(); }
    void setSort(LibrarySort value) { m_lists->setSort(value); }
    ScriptsSort scriptsSort() const { return m_lists->scriptsSort(); }
    void setScriptsSort(ScriptsSort value) { m_lists->setScriptsSort(value); }
    ScriptsFilter scriptsFilter() const { return m_lists->scriptsFilter(); }
    void setScriptsFilter(ScriptsFilter value) { m_lists->setScriptsFilter(value); }
    bool starredScriptsOnly() const { return m_lists->starredScriptsOnly(); }
    void setStarredScriptsOnly(bool value) { m_lists->setStarredScriptsOnly(value); }
    QString searchQuery() const { return m_lists->searchQuery(); }
    void setSearchQuery(const QString& value) { m_lists->setSearchQuery(value); }
    const QList<PresentationDTO>& presentations() const { return m_lists->presentations(); }
    void setPresentations(QList<PresentationDTO> value) { m_lists->setPresentations(std::move(value)); }
    const QList<ScriptDTO>& scripts() const { return m_lists->scripts(); }
    void setScripts(QList<ScriptDTO> value) { m_lists->setScripts(std::move(value)); }
    const QList<FolderDTO>& folders() const { return m_lists->folders(); }
    void setFolders(QList<FolderDTO> value) { m_lists->setFolders(std::move(value)); }
    const QList<FolderDTO>& speechFolders() const { return m_lists->speechFolders(); }
    void setSpeechFolders(QList<FolderDTO> value) { m_lists->setSpeechFolders(std::move(value)); }
    bool isLoading() const { return m_lists->isLoading(); }
    std::exception_ptr error() const { return m_lists->error(); }
    void setError(std::exception_ptr value) { m_lists->setError(std::move(value)); }
    QString errorText() const { return m_lists->errorText(); }
    bool hasError() const { return m_lists->hasError(); }
    std::optional<QUuid> selectedPresentationId() const { return m_lists->selectedPresentationId(); }
    void setSelectedPresentationId(std::optional<QUuid> value) { m_lists->setSelectedPresentationId(value); }
    std::optional<QUuid> selectedScriptId() const { return m_lists->selectedScriptId(); }
    void setSelectedScriptId(std::optional<QUuid> value) { m_lists->setSelectedScriptId(value); }
    std::optional<ScriptDTO> selectedScript() const { return m_lists->selectedScript(); }
    std::optional<QUuid> selectedFolderId() const { return m_lists->selectedFolderId(); }
    void setSelectedFolderId(std::optional<QUuid> value) { m_lists->setSelectedFolderId(value); }
    std::optional<QUuid> selectedSpeechFolderId() const { return m_lists->selectedSpeechFolderId(); }
    void setSelectedSpeechFolderId(std::optional<QUuid> value) { m_lists->setSelectedSpeechFolderId(value); }
    const std::optional<FolderDTO>& currentPresentationFolder() const { return m_lists->currentPresentationFolder(); }
    const QList<FolderDTO>& currentPresentationFolderPath() const { return m_lists->currentPresentationFolderPath(); }
    const std::optional<FolderDTO>& currentSpeechFolder() const { return m_lists->currentSpeechFolder(); }
    const QList<FolderDTO>& currentSpeechFolderPath() const { return m_lists->currentSpeechFolderPath(); }
    QList<PresentationDTO> filteredPresentations() const { return m_lists->filteredPresentations(); }
    QList<ScriptDTO> filteredScripts() const { return m_lists->filteredScripts(); }
    QList<PresentationDTO> starredPresentations() const { return m_lists->starredPresentations(); }
    QList<ScriptDTO> starredScripts() const { return m_lists->starredScripts(); }
    QList<FolderDTO> rootFolders() const { return m_lists->rootFolders(); }
    QList<FolderDTO> rootSpeechFolders() const { return m_lists->rootSpeechFolders(); }
    QList<FolderDTO> currentPresentationSubfolders() const { return m_lists->currentPresentationSubfolders(); }
    QList<FolderDTO> currentSpeechSubfolders() const { return m_lists->currentSpeechSubfolders(); }
    int subfolderCount(const QUuid& id) const { return m_lists->subfolderCount(id); }
    int presentationCount(const QUuid& id) const { return m_lists->presentationCount(id); }
    int filePresentationCount(const QUuid& id) const { return m_lists->filePresentationCount(id); }
    int webLinkCount(const QUuid& id) const { return m_lists->webLinkCount(id); }
    int speechSubfolderCount(const QUuid& id) const { return m_lists->speechSubfolderCount(id); }
    int scriptCount(const QUuid& id) const { return m_lists->scriptCount(id); }
    static bool presentationIsInFolder(const PresentationDTO& presentation, const QUuid& folderId) {
        return LibraryLists::presentationIsInFolder(presentation, folderId);
    }
    static bool scriptIsInFolder(const ScriptDTO& script, const QUuid& folderId) {
        return LibraryLists::scriptIsInFolder(script, folderId);
    }
    QCoro::Task<> loadLibrary() { return m_lists->loadLibrary(); }
    QCoro::Task<> toggleStar(QUuid id) { return m_lists->toggleStar(id); }
    QCoro::Task<> deletePresentation(QUuid id) { return m_lists->deletePresentation(id); }
    QCoro::Task<> duplicatePresentation(QUuid id) { return m_lists->duplicatePresentation(id); }
    QCoro::Task<> renamePresentation(QUuid id, QString name) { return m_lists->renamePresentation(id, std::move(name)); }
    void openPresentationFolder(const FolderDTO& folder) { m_lists->openPresentationFolder(folder); }
    void navigatePresentationFolderUp() { m_lists->navigatePresentationFolderUp(); }
    Q_INVOKABLE void navigateToPresentationRoot() { m_lists->navigateToPresentationRoot(); }
    void openSpeechFolder(const FolderDTO& folder) { m_lists->openSpeechFolder(folder); }
    void navigateSpeechFolderUp() { m_lists->navigateSpeechFolderUp(); }
    Q_INVOKABLE void navigateToSpeechRoot() { m_lists->navigateToSpeechRoot(); }

    const std::optional<PresentationDTO>& selectedPresentation() const { return m_detail->selectedPresentation(); }
    const QList<SlideDTO>& selectedPresentationSlides() const { return m_detail->selectedPresentationSlides(); }
    const QList<PresentationLinkDTO>& selectedPresentationLinks() const { return m_detail->selectedPresentationLinks(); }
    const QList<ScriptDTO>& selectedPresentationScripts() const { return m_detail->selectedPresentationScripts(); }
    QCoro::Task<> loadPresentationDetail(std::optional<QUuid> id) { return m_detail->loadPresentationDetail(id); }
    static QList<PresentationLinkDTO> mergeFetchedLinks(QList<PresentationLinkDTO> fetched, const QUuid& presentationId,
                                                        const QList<PresentationLinkDTO>& addedSince,
                                                        const QSet<QUuid>& deletedSince) {
        return PresentationDetail::mergeFetchedLinks(std::move(fetched), presentationId, addedSince, deletedSince);
    }

    bool isShowingNewFolder() const { return m_folders->isShowingNewFolder(); }
    void setIsShowingNewFolder(bool value) { m_folders->setIsShowingNewFolder(value); }
    std::optional<QUuid> newFolderParentId() const { return m_folders->newFolderParentId(); }
    void setNewFolderParentId(std::optional<QUuid> value) { m_folders->setNewFolderParentId(value); }
    const std::optional<FolderDTO>& folderToDelete() const { return m_folders->folderToDelete(); }
    void setFolderToDelete(std::optional<FolderDTO> value) { m_folders->setFolderToDelete(std::move(value)); }
    const std::optional<FolderDTO>& folderToRename() const { return m_folders->folderToRename(); }
    void setFolderToRename(std::optional<FolderDTO> value) { m_folders->setFolderToRename(std::move(value)); }
    bool isShowingNewSpeechFolder() const { return m_folders->isShowingNewSpeechFolder(); }
    void setIsShowingNewSpeechFolder(bool value) { m_folders->setIsShowingNewSpeechFolder(value); }
    const std::optional<FolderDTO>& speechFolderToDelete() const { return m_folders->speechFolderToDelete(); }
    void setSpeechFolderToDelete(std::optional<FolderDTO> value) { m_folders->setSpeechFolderToDelete(std::move(value)); }
    const std::optional<FolderDTO>& speechFolderToRename() const { return m_folders->speechFolderToRename(); }
    void setSpeechFolderToRename(std::optional<FolderDTO> value) { m_folders->setSpeechFolderToRename(std::move(value)); }
    QCoro::Task<> createFolder(QString name, QString icon, std::optional<QUuid> parentId) {
        return m_folders->createFolder(std::move(name), std::move(icon), parentId);
    }
    QCoro::Task<> renameFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
        return m_folders->renameFolder(std::move(folder), std::move(name), std::move(icon));
    }
    QCoro::Task<> deleteFolder(FolderDTO folder, PresentationFolderDeleteMode mode) {
        return m_folders->deleteFolder(std::move(folder), mode);
    }
    QCoro::Task<> movePresentationToFolder(QUuid id, std::optional<QUuid> folderId) {
        return m_folders->movePresentationToFolder(id, folderId);
    }
    QCoro::Task<> moveFolderToFolder(QUuid id, std::optional<QUuid> targetId) {
        return m_folders->moveFolderToFolder(id, targetId);
    }
    QCoro::Task<> createSpeechFolder(QString name, QString icon, std::optional<QUuid> parentId) {
        return m_folders->createSpeechFolder(std::move(name), std::move(icon), parentId);
    }
    QCoro::Task<> renameSpeechFolder(FolderDTO folder, QString name, std::optional<QString> icon) {
        return m_folders->renameSpeechFolder(std::move(folder), std::move(name), std::move(icon));
    }
    QCoro::Task<> deleteSpeechFolder(FolderDTO folder, SpeechFolderDeleteMode mode) {
        return m_folders->deleteSpeechFolder(std::move(folder), mode);
    }
    QCoro::Task<> moveScriptToFolder(QUuid id, std::optional<QUuid> folderId) {
        return m_folders->moveScriptToFolder(id, folderId);
    }
    QCoro::Task<> moveSpeechFolderToFolder(QUuid id, std::optional<QUuid> targetId) {
        return m_folders->moveSpeechFolderToFolder(id, targetId);
    }

    const std::optional<ScriptDTO>& editingScript() const { return m_scripts->editingScript(); }
    void setEditingScript(std::optional<ScriptDTO> value) { m_scripts->setEditingScript(std::move(value)); }
    bool isShowingNewScript() const { return m_scripts->isShowingNewScript(); }
    void setIsShowingNewScript(bool value) { m_scripts->setIsShowingNewScript(value); }
    std::optional<QUuid> newScriptPresentationId() const { return m_scripts->newScriptPresentationId(); }
    bool openEditorInAddBulletMode() const { return m_scripts->openEditorInAddBulletMode(); }
    void setOpenEditorInAddBulletMode(bool value) { m_scripts->setOpenEditorInAddBulletMode(value); }
    QCoro::Task<> toggleScriptStar(QUuid id) { return m_scripts->toggleScriptStar(id); }
    QCoro::Task<> deleteScript(QUuid id) { return m_scripts->deleteScript(id); }
    QCoro::Task<std::optional<ScriptDTO>> createScript(QString name, QString content, std::optional<QUuid> presentationId) {
        return m_scripts->createScript(std::move(name), std::move(content), presentationId);
    }
    QCoro::Task<> updateScript(QUuid id, std::optional<QString> name, std::optional<QString> content) {
        return m_scripts->updateScript(id, std::move(name), std::move(content));
    }
    QCoro::Task<QList<ScriptSectionDTO>> loadScriptSections(QUuid id) { return m_scripts->loadScriptSections(id); }
    QCoro::Task<> saveScriptBullets(QUuid id, QList<BulletItem> bullets) {
        return m_scripts->saveScriptBullets(id, std::move(bullets));
    }
    QCoro::Task<> duplicateScript(QUuid id) { return m_scripts->duplicateScript(id); }
    QCoro::Task<QList<ScriptDTO>> fetchStandaloneScripts() { return m_scripts->fetchStandaloneScripts(); }
    QCoro::Task<std::optional<ScriptDTO>> linkScript(ScriptDTO script, QUuid presentationId, bool makePrimary) {
        return m_scripts->linkScript(std::move(script), presentationId, makePrimary);
    }
    QCoro::Task<std::optional<ScriptDTO>> duplicateAndLinkScript(ScriptDTO script, QUuid presentationId, bool makePrimary) {
        return m_scripts->duplicateAndLinkScript(std::move(script), presentationId, makePrimary);
    }
    QCoro::Task<std::optional<ScriptDTO>> unlinkScript(ScriptDTO script) { return m_scripts->unlinkScript(std::move(script)); }
    QCoro::Task<std::optional<ScriptDTO>> setPrimaryScript(ScriptDTO script) {
        return m_scripts->setPrimaryScript(std::move(script));
    }
    void beginNewScript(std::optional<QUuid> presentationId) { m_scripts->beginNewScript(presentationId); }
    void upsertScript(const ScriptDTO& script) { m_scripts->upsertScript(script); }
    static QString composeScriptContent(const QList<BulletItem>& bullets) {
        return LibraryScripts::composeScriptContent(bullets);
    }
    static QList<ScriptSectionDTO::Insert> sectionsFromBullets(const QUuid& scriptId, const QList<BulletItem>& bullets) {
        return LibraryScripts::sectionsFromBullets(scriptId, bullets);
    }

    LibrarySort webLinksSort() const { return m_webDecks->webLinksSort(); }
    void setWebLinksSort(LibrarySort value) { m_webDecks->setWebLinksSort(value); }
    bool webLinksStarredOnly() const { return m_webDecks->webLinksStarredOnly(); }
    void setWebLinksStarredOnly(bool value) { m_webDecks->setWebLinksStarredOnly(value); }
    QString webLinksSearchQuery() const { return m_webDecks->webLinksSearchQuery(); }
    void setWebLinksSearchQuery(const QString& value) { m_webDecks->setWebLinksSearchQuery(value); }
    bool isShowingAddURLSheet() const { return m_webDecks->isShowingAddURLSheet(); }
    void setIsShowingAddURLSheet(bool value) { m_webDecks->setIsShowingAddURLSheet(value); }
    const std::optional<FolderDTO>& currentWebLinksFolder() const { return m_webDecks->currentWebLinksFolder(); }
    const QList<FolderDTO>& currentWebLinksFolderPath() const { return m_webDecks->currentWebLinksFolderPath(); }
    QList<PresentationDTO> filteredWebLinks() const { return m_webDecks->filteredWebLinks(); }
    QList<PresentationDTO> webLinks() const { return m_webDecks->webLinks(); }
    QList<PresentationDTO> starredWebLinks() const { return m_webDecks->starredWebLinks(); }
    QList<FolderDTO> currentWebLinksSubfolders() const { return m_webDecks->currentWebLinksSubfolders(); }
    void openWebLinksFolder(const FolderDTO& folder) { m_webDecks->openWebLinksFolder(folder); }
    void navigateWebLinksFolderUp() { m_webDecks->navigateWebLinksFolderUp(); }
    Q_INVOKABLE void navigateToWebLinksRoot() { m_webDecks->navigateToWebLinksRoot(); }
    QCoro::Task<bool> addLink(QUuid presentationId, QString url, QString title) {
        return m_webDecks->addLink(presentationId, std::move(url), std::move(title));
    }
    QCoro::Task<> deleteLink(QUuid linkId) { return m_webDecks->deleteLink(linkId); }
    // Whether a deck still waits in the upload queue; asked per row, so no list is handed to script.
    Q_INVOKABLE bool isWaitingForUpload(const QString& id) const { return m_lists->waitingForUploadIds().contains(id); }
    Q_INVOKABLE bool hasPresentationWithExternalURL(const QString& url) const {
        return m_webDecks->hasPresentationWithExternalURL(url);
    }
    QCoro::Task<bool> saveWebPresentation(QString url, QString title, PresentationPlatform platform) {
        return m_webDecks->saveWebPresentation(std::move(url), std::move(title), platform);
    }
    static SourceFormatDTO sourceFormatFor(PresentationPlatform platform) { return LibraryWebDecks::sourceFormatFor(platform); }
    static QString webPresentationName(const QString& url, const QString& title) {
        return LibraryWebDecks::webPresentationName(url, title);
    }

    // --- For the views: by identifier text, started and not awaited ---
    Q_INVOKABLE void startLoadLibrary() { m_lists->startLoadLibrary(); }
    Q_INVOKABLE void toggleStar(const QString& id) { m_lists->toggleStar(id); }
    Q_INVOKABLE void deletePresentation(const QString& id) { m_lists->deletePresentation(id); }
    Q_INVOKABLE void duplicatePresentation(const QString& id) { m_lists->duplicatePresentation(id); }
    Q_INVOKABLE void renamePresentation(const QString& id, const QString& name) { m_lists->renamePresentation(id, name); }
    Q_INVOKABLE void openPresentationFolder(const QString& id) { m_lists->openPresentationFolder(id); }
    Q_INVOKABLE void navigatePresentationFolderUpFromView() { m_lists->navigatePresentationFolderUp(); }
    Q_INVOKABLE void openSpeechFolder(const QString& id) { m_lists->openSpeechFolder(id); }
    Q_INVOKABLE void navigateSpeechFolderUpFromView() { m_lists->navigateSpeechFolderUp(); }
    Q_INVOKABLE void openWebLinksFolder(const QString& id) { m_webDecks->openWebLinksFolder(id); }
    Q_INVOKABLE void navigateWebLinksFolderUpFromView() { m_webDecks->navigateWebLinksFolderUp(); }
    Q_INVOKABLE void createFolder(const QString& name, const QString& icon, const QString& parentId) {
        m_folders->createFolder(name, icon, parentId);
    }
    Q_INVOKABLE void renameFolder(const QString& id, const QString& name, const QString& icon) {
        m_folders->renameFolder(id, name, icon);
    }
    Q_INVOKABLE void deleteFolder(const QString& id, const QString& mode) { m_folders->deleteFolder(id, mode); }
    Q_INVOKABLE void movePresentationToFolder(const QString& id, const QString& folderId) {
        m_folders->movePresentationToFolder(id, folderId);
    }
    Q_INVOKABLE void moveFolderToFolder(const QString& id, const QString& targetId) {
        m_folders->moveFolderToFolder(id, targetId);
    }
    Q_INVOKABLE void createSpeechFolder(const QString& name, const QString& icon, const QString& parentId) {
        m_folders->createSpeechFolder(name, icon, parentId);
    }
    Q_INVOKABLE void renameSpeechFolder(const QString& id, const QString& name, const QString& icon) {
        m_folders->renameSpeechFolder(id, name, icon);
    }
    Q_INVOKABLE void deleteSpeechFolder(const QString& id, const QString& mode) { m_folders->deleteSpeechFolder(id, mode); }
    Q_INVOKABLE void moveScriptToFolder(const QString& id, const QString& folderId) {
        m_folders->moveScriptToFolder(id, folderId);
    }
    Q_INVOKABLE void moveSpeechFolderToFolder(const QString& id, const QString& targetId) {
        m_folders->moveSpeechFolderToFolder(id, targetId);
    }
    Q_INVOKABLE void toggleScriptStar(const QString& id) { m_scripts->toggleScriptStar(id); }
    Q_INVOKABLE void deleteScript(const QString& id) { m_scripts->deleteScript(id); }
    Q_INVOKABLE void createScript(const QString& name, const QString& content, const QString& presentationId) {
        m_scripts->createScript(name, content, presentationId);
    }
    Q_INVOKABLE void duplicateScript(const QString& id) { m_scripts->duplicateScript(id); }
    Q_INVOKABLE void updateScript(const QString& id, const QVariant& name, const QVariant& content) {
        m_scripts->updateScript(id, name, content);
    }
    Q_INVOKABLE void duplicateAndLinkScript(const QString& scriptId, const QString& presentationId, bool makePrimary) {
        m_scripts->duplicateAndLinkScript(scriptId, presentationId, makePrimary);
    }
    Q_INVOKABLE void linkScript(const QString& scriptId, const QString& presentationId, bool makePrimary) {
        m_scripts->linkScript(scriptId, presentationId, makePrimary);
    }
    Q_INVOKABLE void unlinkScript(const QString& scriptId) { m_scripts->unlinkScript(scriptId); }
    Q_INVOKABLE void setPrimaryScript(const QString& scriptId) { m_scripts->setPrimaryScript(scriptId); }
    Q_INVOKABLE void beginNewScript(const QString& presentationId) { m_scripts->beginNewScript(presentationId); }
    Q_INVOKABLE void addLink(const QString& presentationId, const QString& url, const QString& title) {
        m_webDecks->addLink(presentationId, url, title);
    }
    Q_INVOKABLE void deleteLink(const QString& linkId) { m_webDecks->deleteLink(linkId); }
    Q_INVOKABLE void saveWebPresentation(const QString& url, const QString& title, const QString& platform) {
        m_webDecks->saveWebPresentation(url, title, platform);
    }
    Q_INVOKABLE int subfolderCount(const QString& id) const { return m_lists->subfolderCount(id); }
    Q_INVOKABLE int presentationCount(const QString& id) const { return m_lists->presentationCount(id); }
    Q_INVOKABLE int filePresentationCount(const QString& id) const { return m_lists->filePresentationCount(id); }
    Q_INVOKABLE int webLinkCount(const QString& id) const { return m_lists->webLinkCount(id); }
    Q_INVOKABLE int speechSubfolderCount(const QString& id) const { return m_lists->speechSubfolderCount(id); }
    Q_INVOKABLE int scriptCount(const QString& id) const { return m_lists->scriptCount(id); }

    // QML adapters of the properties above.
    LibraryLists* listsArea() const { return m_lists; }
    PresentationDetail* detailArea() const { return m_detail; }
    LibraryFolders* folderManagementArea() const { return m_folders; }
    LibraryScripts* scriptManagementArea() const { return m_scripts; }
    LibraryWebDecks* webDecksArea() const { return m_webDecks; }
    QString filterText() const { return m_lists->filterText(); }
    void setFilterText(const QString& value) { m_lists->setFilterText(value); }
    QString sortText() const { return m_lists->sortText(); }
    void setSortText(const QString& value) { m_lists->setSortText(value); }
    QString scriptsSortText() const { return m_lists->scriptsSortText(); }
    void setScriptsSortText(const QString& value) { m_lists->setScriptsSortText(value); }
    QString scriptsFilterText() const { return m_lists->scriptsFilterText(); }
    void setScriptsFilterText(const QString& value) { m_lists->setScriptsFilterText(value); }
    QString webLinksSortText() const { return m_webDecks->webLinksSortText(); }
    void setWebLinksSortText(const QString& value) { m_webDecks->setWebLinksSortText(value); }
    QVariant editingScriptValue() const { return m_scripts->editingScriptValue(); }
    void setEditingScriptValue(const QVariant& value) { m_scripts->setEditingScriptValue(value); }
    QString newScriptPresentationIdText() const { return m_scripts->newScriptPresentationIdText(); }
    QString newFolderParentIdText() const { return m_folders->newFolderParentIdText(); }
    void setNewFolderParentIdText(const QString& value) { m_folders->setNewFolderParentIdText(value); }
    QVariant folderToDeleteValue() const { return m_folders->folderToDeleteValue(); }
    void setFolderToDeleteValue(const QVariant& value) { m_folders->setFolderToDeleteValue(value); }
    QVariant folderToRenameValue() const { return m_folders->folderToRenameValue(); }
    void setFolderToRenameValue(const QVariant& value) { m_folders->setFolderToRenameValue(value); }
    QVariant speechFolderToDeleteValue() const { return m_folders->speechFolderToDeleteValue(); }
    void setSpeechFolderToDeleteValue(const QVariant& value) { m_folders->setSpeechFolderToDeleteValue(value); }
    QVariant speechFolderToRenameValue() const { return m_folders->speechFolderToRenameValue(); }
    void setSpeechFolderToRenameValue(const QVariant& value) { m_folders->setSpeechFolderToRenameValue(value); }
    QString selectedPresentationIdText() const { return m_lists->selectedPresentationIdText(); }
    void setSelectedPresentationIdText(const QString& value) { m_lists->setSelectedPresentationIdText(value); }
    QString selectedScriptIdText() const { return m_lists->selectedScriptIdText(); }
    void setSelectedScriptIdText(const QString& value) { m_lists->setSelectedScriptIdText(value); }
    QVariant selectedPresentationValue() const { return m_detail->selectedPresentationValue(); }
    QVariant selectedScriptValue() const { return m_lists->selectedScriptValue(); }
    QString selectedFolderIdText() const { return m_lists->selectedFolderIdText(); }
    void setSelectedFolderIdText(const QString& value) { m_lists->setSelectedFolderIdText(value); }
    QString selectedSpeechFolderIdText() const { return m_lists->selectedSpeechFolderIdText(); }
    void setSelectedSpeechFolderIdText(const QString& value) { m_lists->setSelectedSpeechFolderIdText(value); }
    QVariant currentPresentationFolderValue() const { return m_lists->currentPresentationFolderValue(); }
    QVariant currentSpeechFolderValue() const { return m_lists->currentSpeechFolderValue(); }
    QVariant currentWebLinksFolderValue() const { return m_webDecks->currentWebLinksFolderValue(); }
    int listsRevision() const { return m_lists->listsRevision(); }
    QStringList waitingForUploadIds() const { return m_lists->waitingForUploadIds(); }

    LibraryListModel* presentationsModel() const { return m_lists->presentationsModel(); }
    LibraryListModel* scriptsModel() const { return m_lists->scriptsModel(); }
    LibraryListModel* foldersModel() const { return m_lists->foldersModel(); }
    LibraryListModel* speechFoldersModel() const { return m_lists->speechFoldersModel(); }
    LibraryListModel* slidesModel() const { return m_detail->slidesModel(); }
    LibraryListModel* linksModel() const { return m_detail->linksModel(); }
    LibraryListModel* presentationScriptsModel() const { return m_detail->presentationScriptsModel(); }
    LibraryListModel* presentationPathModel() const { return m_lists->presentationPathModel(); }
    LibraryListModel* speechPathModel() const { return m_lists->speechPathModel(); }
    LibraryListModel* webLinksPathModel() const { return m_webDecks->webLinksPathModel(); }
    LibraryListModel* filteredPresentationsModel() const { return m_lists->filteredPresentationsModel(); }
    LibraryListModel* filteredWebLinksModel() const { return m_webDecks->filteredWebLinksModel(); }
    LibraryListModel* filteredScriptsModel() const { return m_lists->filteredScriptsModel(); }
    LibraryListModel* webLinksModel() const { return m_webDecks->webLinksModel(); }
    LibraryListModel* starredWebLinksModel() const { return m_webDecks->starredWebLinksModel(); }
    LibraryListModel* starredPresentationsModel() const { return m_lists->starredPresentationsModel(); }
    LibraryListModel* starredScriptsModel() const { return m_lists->starredScriptsModel(); }
    LibraryListModel* rootFoldersModel() const { return m_lists->rootFoldersModel(); }
    LibraryListModel* rootSpeechFoldersModel() const { return m_lists->rootSpeechFoldersModel(); }
    LibraryListModel* presentationSubfoldersModel() const { return m_lists->presentationSubfoldersModel(); }
    LibraryListModel* webLinksSubfoldersModel() const { return m_webDecks->webLinksSubfoldersModel(); }
    LibraryListModel* speechSubfoldersModel() const { return m_lists->speechSubfoldersModel(); }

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
    LibraryLists* m_lists;
    PresentationDetail* m_detail;
    LibraryWebDecks* m_webDecks;
    LibraryFolders* m_folders;
    LibraryScripts* m_scripts;
};

}  // namespace tamvelo
