#include "TamveloMac/library/LibraryViewModel.h"

namespace tamvelo {

LibraryViewModel::LibraryViewModel(LibraryRepositories repositories, LibraryCache& cache, QObject* parent)
    : QObject(parent) {
    m_lists = new LibraryLists(std::move(repositories), cache, this);
    m_detail = new PresentationDetail(*m_lists, this);
    m_webDecks = new LibraryWebDecks(*m_lists, *m_detail, this);
    m_folders = new LibraryFolders(*m_lists, *m_webDecks, this);
    m_scripts = new LibraryScripts(*m_lists, *m_detail, this);

    // The forwarded properties notify with the areas' signals.
    const auto relay = [this](auto* area, auto areaSignal, auto ownSignal) { connect(area, areaSignal, this, ownSignal); };
    relay(m_lists, &LibraryLists::filterChanged, &LibraryViewModel::filterChanged);
    relay(m_lists, &LibraryLists::sortChanged, &LibraryViewModel::sortChanged);
    relay(m_lists, &LibraryLists::scriptsSortChanged, &LibraryViewModel::scriptsSortChanged);
    relay(m_lists, &LibraryLists::scriptsFilterChanged, &LibraryViewModel::scriptsFilterChanged);
    relay(m_lists, &LibraryLists::starredScriptsOnlyChanged, &LibraryViewModel::starredScriptsOnlyChanged);
    relay(m_lists, &LibraryLists::searchQueryChanged, &LibraryViewModel::searchQueryChanged);
    relay(m_lists, &LibraryLists::isLoadingChanged, &LibraryViewModel::isLoadingChanged);
    relay(m_lists, &LibraryLists::errorChanged, &LibraryViewModel::errorChanged);
    relay(m_lists, &LibraryLists::selectedPresentationIdChanged, &LibraryViewModel::selectedPresentationIdChanged);
    relay(m_lists, &LibraryLists::selectedScriptIdChanged, &LibraryViewModel::selectedScriptIdChanged);
    relay(m_lists, &LibraryLists::selectedScriptChanged, &LibraryViewModel::selectedScriptChanged);
    relay(m_lists, &LibraryLists::selectedFolderIdChanged, &LibraryViewModel::selectedFolderIdChanged);
    relay(m_lists, &LibraryLists::selectedSpeechFolderIdChanged, &LibraryViewModel::selectedSpeechFolderIdChanged);
    relay(m_lists, &LibraryLists::currentPresentationFolderChanged, &LibraryViewModel::currentPresentationFolderChanged);
    relay(m_lists, &LibraryLists::currentSpeechFolderChanged, &LibraryViewModel::currentSpeechFolderChanged);
    relay(m_lists, &LibraryLists::listsChanged, &LibraryViewModel::listsChanged);
    relay(m_detail, &PresentationDetail::selectedPresentationChanged, &LibraryViewModel::selectedPresentationChanged);
    relay(m_webDecks, &LibraryWebDecks::webLinksSortChanged, &LibraryViewModel::webLinksSortChanged);
    relay(m_webDecks, &LibraryWebDecks::webLinksStarredOnlyChanged, &LibraryViewModel::webLinksStarredOnlyChanged);
    relay(m_webDecks, &LibraryWebDecks::webLinksSearchQueryChanged, &LibraryViewModel::webLinksSearchQueryChanged);
    relay(m_webDecks, &LibraryWebDecks::isShowingAddURLSheetChanged, &LibraryViewModel::isShowingAddURLSheetChanged);
    relay(m_webDecks, &LibraryWebDecks::currentWebLinksFolderChanged, &LibraryViewModel::currentWebLinksFolderChanged);
    relay(m_folders, &LibraryFolders::isShowingNewFolderChanged, &LibraryViewModel::isShowingNewFolderChanged);
    relay(m_folders, &LibraryFolders::newFolderParentIdChanged, &LibraryViewModel::newFolderParentIdChanged);
    relay(m_folders, &LibraryFolders::folderToDeleteChanged, &LibraryViewModel::folderToDeleteChanged);
    relay(m_folders, &LibraryFolders::folderToRenameChanged, &LibraryViewModel::folderToRenameChanged);
    relay(m_folders, &LibraryFolders::isShowingNewSpeechFolderChanged, &LibraryViewModel::isShowingNewSpeechFolderChanged);
    relay(m_folders, &LibraryFolders::speechFolderToDeleteChanged, &LibraryViewModel::speechFolderToDeleteChanged);
    relay(m_folders, &LibraryFolders::speechFolderToRenameChanged, &LibraryViewModel::speechFolderToRenameChanged);
    relay(m_scripts, &LibraryScripts::editingScriptChanged, &LibraryViewModel::editingScriptChanged);
    relay(m_scripts, &LibraryScripts::isShowingNewScriptChanged, &LibraryViewModel::isShowingNewScriptChanged);
    relay(m_scripts, &LibraryScripts::newScriptPresentationIdChanged, &LibraryViewModel::newScriptPresentationIdChanged);
    relay(m_scripts, &LibraryScripts::openEditorInAddBulletModeChanged,
          &LibraryViewModel::openEditorInAddBulletModeChanged);
}

LibraryViewModel::~LibraryViewModel() = default;

void LibraryViewModel::resetLibrary() {
    m_lists->resetLibrary();
    m_detail->reset();
    m_webDecks->reset();
}

}  // namespace tamvelo
