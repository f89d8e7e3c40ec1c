// The main window at work against the backend stand-in: its state forwards its services'
// changes, its mode follows the built-in viewer, the sidebar resets the folders, the toolbar's
// handlers, folder management (with the delete message counting a folder's whole subtree), and
// signing out, also when the backend cannot be reached.
#include "BackendClient/MemorySessionStorage.h"
#include "MainWindowFixture.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/account/SidebarProfileRow.h"
#include "TamveloMac/mainwindow/modifiers/MacPresentationFolderManagementModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacSpeechFolderManagementModifier.h"
#include "TamveloMac/mainwindow/LibrarySidebar.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"

#include <QSignalSpy>

namespace tamvelo {
namespace {

class MainWindowBehaviourTest : public test::MainWindowFixture {
protected:
    void load() {
        libraryModel().lists().startLoadLibrary();
        ASSERT_TRUE(test::runUntil([&] { return !libraryModel().lists().isLoading(); }, 20000));
    }
    PresentationDTO deckIn(const QString& name, std::optional<QUuid> folder) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = name;
        insert.folderId = folder;
        return test::awaitTask(repos.presentations->create(insert));
    }
    QStringList backendDeckNames() {
        QStringList names = test::namesOf(test::awaitTask(repos.presentations->fetchAll()));
        names.sort();
        return names;
    }
    LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
};

TEST_F(MainWindowBehaviourTest, ForwardsEveryServiceChangeOneTurnLaterAndOnce) {
    ASSERT_TRUE(library.viewModel());
    QCoreApplication::processEvents();
    QSignalSpy changed(&window->state(), &MacMainViewState::changed);
    libraryModel().folderManagement().setIsShowingNewFolder(true);
    libraryModel().lists().setFilterText("starred");
    EXPECT_EQ(changed.count(), 0);  // not while the child is still announcing
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);  // one announcement for the turn's changes
    bluetooth.setPairingAccessLevel(PairingAccessLevel::myFriends);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);
    // Another user's view model is followed instead of the first one.
    LibraryViewModel* first = library.viewModel();
    auth.signIn(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QCoreApplication::processEvents();
    ASSERT_NE(library.viewModel(), first);
    changed.clear();
    libraryModel().folderManagement().setIsShowingNewFolder(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MainWindowBehaviourTest, ModePaneAndPillFollowTheBuiltInViewer) {
    QSignalSpy modeChanged(&view(), &MacMainView::appModeChanged);
    EXPECT_EQ(view().appMode(), MacMainView::AppMode::idle);
    EXPECT_EQ(view().contentPane(), "home");
    loadDeck(3);
    EXPECT_EQ(view().appMode(), MacMainView::AppMode::ready);
    EXPECT_EQ(view().contentPane(), "ready");
    EXPECT_EQ(view().headerModePillText(), "Deck");
    // The Keynote and PowerPoint pages are titled by their own program while it holds no deck
    // of theirs, never by the built-in viewer's deck.
    for (const auto& [section, title] : {std::pair{"keynote", "Keynote"}, std::pair{"powerpoint", "PowerPoint"}}) {
        view().setSelectedSectionText(section);
        EXPECT_EQ(view().contentPane(), "externalApp");
        EXPECT_EQ(view().headerModePillText(), title);
    }
    view().setSelectedSectionText("all");
    EXPECT_EQ(view().contentPane(), "library");  // the header pill stays
    EXPECT_EQ(view().headerModePillText(), "Deck");
    control->startPresentation();
    EXPECT_EQ(view().appMode(), MacMainView::AppMode::presenting);
    EXPECT_EQ(view().contentPane(), "viewerPresenting");
    EXPECT_EQ(view().headerModePillText(), "Presenting");
    EXPECT_EQ(modeChanged.count(), 2);
    control->endPresentation();
    EXPECT_NE(view().appMode(), MacMainView::AppMode::presenting);
}

TEST_F(MainWindowBehaviourTest, ThePillFollowsARenameOfTheOpenDeck) {
    const PresentationDTO record = deckIn(QStringLiteral("Quarterly"), std::nullopt);
    load();
    loadDeck(3, {}, record.id);
    EXPECT_EQ(view().headerModePillText(), "Quarterly");  // the library's name, not the file's
    QSignalSpy headerChanged(&view(), &MacMainView::headerChanged);
    test::awaitTask(libraryModel().lists().renamePresentation(record.id, QStringLiteral("Annual")));
    // The views hear of it: the header announces its change.
    ASSERT_TRUE(test::runUntil([&] { return headerChanged.count() > 0; }, 5000));
    EXPECT_EQ(view().headerModePillText(), "Annual");
}

TEST_F(MainWindowBehaviourTest, SidebarTapSelectsAndTakesBothFolderTreesToTheirRoots) {
    const FolderDTO folder = test::awaitTask(repos.folders->createFolder("Talks", std::nullopt, "folder"));
    const FolderDTO speeches = test::awaitTask(repos.speechFolders->createFolder("Drafts", std::nullopt, "folder"));
    load();
    libraryModel().lists().openPresentationFolder(upperUUIDString(folder.id));
    libraryModel().lists().openSpeechFolder(upperUUIDString(speeches.id));
    ASSERT_TRUE(libraryModel().lists().currentPresentationFolder());
    window->sidebar().tap("scripts");
    EXPECT_EQ(view().selectedSectionText(), "scripts");
    EXPECT_FALSE(libraryModel().lists().currentPresentationFolder());
    EXPECT_FALSE(libraryModel().lists().currentSpeechFolder());
    // The current row again still resets.
    libraryModel().lists().openPresentationFolder(upperUUIDString(folder.id));
    window->sidebar().tap("scripts");
    EXPECT_FALSE(libraryModel().lists().currentPresentationFolder());
    window->sidebar().tap("no-such-section");
    EXPECT_EQ(view().selectedSectionText(), "scripts");

    // Rows: one highlighted, the speeches count.
    const QVariantList groups = window->sidebar().groups();
    int selected = 0;
    for (const QVariant& group : groups)
        for (const QVariant& row : group.toMap().value("rows").toList())
            if (row.toMap().value("isSelected").toBool()) ++selected;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(groups.size(), 3);  // no sharing service yet: no sharing group
}

// The sharedWithMe row's badge, or -1 when the sidebar has no such row or no badge.
int sharingBadge(const QVariantList& groups) {
    for (const QVariant& group : groups)
        for (const QVariant& row : group.toMap().value("rows").toList())
            if (row.toMap().value("section") == "sharedWithMe") return row.toMap().value("badge").toInt();
    return -2;
}

TEST_F(MainWindowBehaviourTest, TheSharingServiceBringsTheSharingRowWithItsPendingCount) {
    SharingService sharing(*user.client, DeviceType::macos);
    EXPECT_EQ(sharingBadge(window->sidebar().groups()), -2);
    window->useSharing(sharing);
    EXPECT_EQ(window->sidebar().groups().size(), 4);
    EXPECT_EQ(sharingBadge(window->sidebar().groups()), -1);  // nothing pending: no badge

    // An invitation and a contact request arrive; the reload's change reaches the sidebar.
    test::TestUser other = test::makeSignedInUser(QStringLiteral("Owen Other"));
    PresentationDTO::Insert insert;
    insert.userId = other.id();
    insert.name = QStringLiteral("Theirs");
    insert.sourceFormat = SourceFormatDTO::pdf;
    const PresentationDTO deck = test::awaitTask(PresentationsRepository(*other.client).create(insert));
    SharesRepository theirs(*other.client);
    test::awaitTask(theirs.createShare(deck.id, user.id(), ShareRole::viewer));
    test::awaitTask(theirs.sendContactRequest(user.id()));
    QSignalSpy groupsChanged(&window->sidebar(), &LibrarySidebar::groupsChanged);
    test::awaitTask(sharing.loadAll(true));
    ASSERT_TRUE(test::runUntil([&] { return groupsChanged.count() > 0; }, 5000));
    EXPECT_EQ(sharingBadge(window->sidebar().groups()), 2);
    window->sidebar().setPendingSharingCount({});  // the service goes before the window here
}

TEST_F(MainWindowBehaviourTest, ToolbarHandlersOpenTheirSheets) {
    view().handleSessionTap();
    EXPECT_TRUE(view().showJoinSessionSheet());
    EXPECT_FALSE(view().showSessionCodeOverlay());
    loadDeck(2);
    control->startPresentation();
    view().handleSessionTap();
    EXPECT_TRUE(view().showSessionCodeOverlay());
    view().handleSessionTap();
    EXPECT_FALSE(view().showSessionCodeOverlay());
    view().handlePairTap();
    EXPECT_TRUE(view().showPairingSheet());
    view().showRemoteControl();
    EXPECT_TRUE(view().showRemoteControlPairing());
    view().showHandRaiseQueuePanel();  // no live session is open: the queue has nothing to show
    EXPECT_FALSE(view().showHandRaiseQueue());
    control->endPresentation();
}

TEST_F(MainWindowBehaviourTest, PresentationFolderDeletionCountsTheSubtreeAndDeletesWhatItSaid) {
    const FolderDTO top = test::awaitTask(repos.folders->createFolder("Top", std::nullopt, "folder"));
    const FolderDTO inner = test::awaitTask(repos.folders->createFolder("Inner", top.id, "folder"));
    const FolderDTO onlyFolders = test::awaitTask(repos.folders->createFolder("Only folders", std::nullopt, "folder"));
    test::awaitTask(repos.folders->createFolder("Empty", onlyFolders.id, "folder"));
    deckIn("In top", top.id);
    deckIn("In inner", inner.id);
    deckIn("Also inner", inner.id);
    deckIn("At root", std::nullopt);
    load();
    MacPresentationFolderManagementModifier& folders = window->presentationFolders();

    libraryModel().folderManagement().setFolderToDelete(onlyFolders);
    EXPECT_EQ(folders.deleteMessage(), "This folder contains 0 presentations. Keep them in your library or delete them along with the folder.");
    folders.cancelDelete();
    EXPECT_FALSE(libraryModel().folderManagement().folderToDelete());

    libraryModel().folderManagement().setFolderToDelete(top);
    EXPECT_TRUE(folders.deleteMessage().contains("3 presentations")) << folders.deleteMessage().toStdString();
    folders.confirmDelete("deletePresentations");
    EXPECT_FALSE(libraryModel().folderManagement().folderToDelete());  // the dialog closes at once
    ASSERT_TRUE(test::runUntil([&] { return backendDeckNames() == QStringList{"At root"}; }, 20000))
        << backendDeckNames().join(',').toStdString();

    // Keeping the presentations moves them to the top level.
    const FolderDTO keep = test::awaitTask(repos.folders->createFolder("Keep", std::nullopt, "folder"));
    deckIn("Kept deck", keep.id);
    load();
    libraryModel().folderManagement().setFolderToDelete(keep);
    folders.confirmDelete("moveToRoot");
    ASSERT_TRUE(test::runUntil([&] {
        for (const PresentationDTO& p : test::awaitTask(repos.presentations->fetchAll()))
            if (p.name == "Kept deck") return !p.folderId.has_value();
        return false;
    }, 20000));
}

TEST_F(MainWindowBehaviourTest, NewFoldersGoWhereTheRequestOrTheOpenFolderSays) {
    const FolderDTO open = test::awaitTask(repos.folders->createFolder("Open", std::nullopt, "folder"));
    load();
    MacPresentationFolderManagementModifier& folders = window->presentationFolders();
    view().setSelectedSectionText("all");
    libraryModel().lists().openPresentationFolder(upperUUIDString(open.id));
    EXPECT_EQ(folders.newFolderParentId(), upperUUIDString(open.id));
    folders.createFolder("Child", "star.fill");
    ASSERT_TRUE(test::runUntil([&] { return libraryModel().lists().folders().size() == 2; }, 20000));
    const auto created = test::awaitTask(repos.folders->fetchFolders());
    for (const FolderDTO& f : created)
        if (f.name == "Child") {
            EXPECT_EQ(f.parentFolderId, open.id);
            EXPECT_EQ(f.icon, "star.fill");
        }
    // A cancelled subfolder request does not stick.
    libraryModel().folderManagement().setNewFolderParentId(QUuid::createUuid());
    libraryModel().folderManagement().setIsShowingNewFolder(true);
    folders.newFolderSheetDismissed();
    EXPECT_FALSE(libraryModel().folderManagement().isShowingNewFolder());
    EXPECT_FALSE(libraryModel().folderManagement().newFolderParentId());
    EXPECT_EQ(folders.newFolderParentId(), upperUUIDString(open.id));
}

TEST_F(MainWindowBehaviourTest, SpeechFolderDeletionCountsTheSubtree) {
    const FolderDTO top = test::awaitTask(repos.speechFolders->createFolder("Speeches", std::nullopt, "folder"));
    const FolderDTO inner = test::awaitTask(repos.speechFolders->createFolder("Inner", top.id, "folder"));
    ScriptDTO a = test::awaitTask(repos.scripts->createScript("A", "a", std::nullopt));
    ScriptDTO b = test::awaitTask(repos.scripts->createScript("B", "b", std::nullopt));
    test::awaitTask(repos.speechFolders->moveScript(a.id, top.id));
    test::awaitTask(repos.speechFolders->moveScript(b.id, inner.id));
    load();
    libraryModel().folderManagement().setSpeechFolderToDelete(top);
    MacSpeechFolderManagementModifier& folders = window->speechFolders();
    EXPECT_TRUE(folders.deleteMessage().contains("2 speeches")) << folders.deleteMessage().toStdString();
    folders.confirmDelete("deleteScripts");
    EXPECT_FALSE(libraryModel().folderManagement().speechFolderToDelete());
    ASSERT_TRUE(test::runUntil([&] { return test::awaitTask(repos.scripts->fetchScripts()).isEmpty(); }, 20000));
}

TEST_F(MainWindowBehaviourTest, SettingsAndHelpStoreTheirSectionFirst) {
    window->profileRow().openSettings("help");
    EXPECT_EQ(m_defaults.value("macSettingsSelectedSection").toString(), "help");
    EXPECT_TRUE(appState.isShowingSettings());
}

// Signing out through the real client: ended everywhere when the backend answers; ended here
// (session, user) when it cannot be reached, with the failure logged.
TEST(SidebarProfileRowSignOutTest, EndsTheSessionEverywhereOrAtLeastHere) {
    auto storage = std::make_shared<MemorySessionStorage>();
    BackendClientOptions options;
    options.sessionStorage = storage;
    test::TestUser user = test::makeSignedInUser("Leaving", options);
    test::ScratchDir dir;
    UserDefaults defaults(dir.file("prefs.conf"));

    // The backend cannot be reached: a client of the same stored session at a closed port.
    {
        BackendClientOptions offline;
        offline.sessionStorage = storage;
        BackendClient unreachable(QUrl("http://127.0.0.1:9"), test::BackendStandIn::shared().anonKey(), offline);
        int cleared = 0;
        SidebarProfileRow row(nullptr, defaults,
                              {[&]() -> QCoro::Task<> { co_await unreachable.auth().signOut(SignOutScope::Global); },
                               [&] { unreachable.auth().forgetSession(); }, [&] { ++cleared; }});
        LogCapture log;
        test::awaitTask(row.signOutTask());
        EXPECT_EQ(cleared, 1);
        EXPECT_FALSE(storage->retrieve(BackendClient::kDefaultStorageKey));
        const QString logged = log.messages().join('\n');
        EXPECT_TRUE(logged.contains("Sign out could not reach the backend")) << logged.toStdString();
        EXPECT_FALSE(row.isSigningOut());
    }
    // Reachable: the backend ends the session, so its refresh token no longer works.
    test::TestUser other = test::makeSignedInUser("Leaving too");
    int cleared = 0;
    SidebarProfileRow row(nullptr, defaults,
                          {[&]() -> QCoro::Task<> { co_await other.client->auth().signOut(SignOutScope::Global); },
                           [&] { ADD_FAILURE() << "not needed when the backend answered"; }, [&] { ++cleared; }});
    row.signOut();
    row.signOut();  // a second request while one runs does nothing
    ASSERT_TRUE(test::runUntil([&] { return !row.isSigningOut(); }, 20000));
    EXPECT_EQ(cleared, 1);
    BackendClient fresh(QUrl(test::BackendStandIn::shared().url()), test::BackendStandIn::shared().anonKey());
    EXPECT_ANY_THROW(test::awaitTask(fresh.auth().refreshSession(other.session.refreshToken)));
}

}  // namespace
}  // namespace tamvelo
