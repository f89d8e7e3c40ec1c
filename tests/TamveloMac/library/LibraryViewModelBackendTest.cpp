// The library view model against the running stand-in: loading, the detail, and every
// change to presentations, scripts, folders, links and saved web decks, with the lists
// changed in place and by id.
#include "LibraryTestSupport.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/StorageBucket.h"
#include "BackendClient/StorageClient.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "TamveloData/PresentationFoldersRepositoryProtocol.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/SpeechFoldersRepository.h"
#include "TamveloData/UUIDString.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamvelo;
using test::awaitTask;

namespace {

struct BackendLibrary {
    test::TestUser user = test::makeSignedInUser("Library");
    Repositories bundle{*user.client};
    test::TestCache cache;
    LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    LibraryViewModel vm{repos, cache};

    PresentationDTO makeDeck(const QString& name, SourceFormatDTO format = SourceFormatDTO::pdf) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = name;
        insert.sourceFormat = format;
        return awaitTask(repos.presentations->create(insert));
    }
    FolderDTO makeFolder(const QString& name, std::optional<QUuid> parent = std::nullopt) {
        return awaitTask(repos.folders->createFolder(name, parent, QStringLiteral("folder")));
    }
    PresentationDTO find(const QUuid& id) const {
        for (const PresentationDTO& p : vm.lists().presentations())
            if (p.id == id) return p;
        return {};
    }
};

// A load asked for while one runs (an import that just reached the backend) runs after it
// instead of being dropped, so what changed meanwhile is listed.
TEST(LibraryViewModelBackendTest, ALoadAskedForDuringALoadRunsAfterIt) {
    BackendLibrary library;
    library.makeDeck("First");
    LogCapture log;
    library.vm.lists().startLoadLibrary();
    ASSERT_TRUE(library.vm.lists().isLoading());
    library.vm.lists().startLoadLibrary();
    const auto loads = [&] { return log.messages("LibraryVM").filter(QStringLiteral("Loaded ")).size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads() == 2 && !library.vm.lists().isLoading(); }, 10000));
    EXPECT_EQ(library.vm.lists().presentations().size(), 1);
}

// What a list model announced: in-place changes only, never a reset.
struct ModelChanges {
    explicit ModelChanges(LibraryListModel* model)
        : inserted(model, &QAbstractItemModel::rowsInserted), removed(model, &QAbstractItemModel::rowsRemoved),
          changed(model, &QAbstractItemModel::dataChanged), reset(model, &QAbstractItemModel::modelReset) {}
    QSignalSpy inserted, removed, changed, reset;
};

TEST(LibraryViewModelBackendTest, LoadsEveryListCachesThePresentationsAndKeepsOnlyExistingFolderSelections) {
    BackendLibrary library;
    library.makeDeck("First");
    library.makeDeck("Second");
    const FolderDTO kept = library.makeFolder("Kept");
    awaitTask(library.repos.scripts->createScript("Talk", "Hello", std::nullopt));
    awaitTask(library.repos.speechFolders->createFolder("Speeches", std::nullopt, "folder"));
    library.vm.lists().setSelectedFolderId(QUuid::createUuid());  // deleted elsewhere
    library.vm.lists().setSelectedSpeechFolderId(QUuid::createUuid());
    LogCapture log;
    awaitTask(library.vm.lists().loadLibrary());
    EXPECT_EQ(library.vm.lists().presentations().size(), 2);
    EXPECT_EQ(test::namesOf(library.vm.lists().scripts()), QStringList{"Talk"});
    EXPECT_EQ(test::namesOf(library.vm.lists().folders()), QStringList{"Kept"});
    EXPECT_EQ(test::namesOf(library.vm.lists().speechFolders()), QStringList{"Speeches"});
    EXPECT_FALSE(library.vm.lists().selectedFolderId());
    EXPECT_FALSE(library.vm.lists().selectedSpeechFolderId());
    EXPECT_FALSE(library.vm.lists().isLoading());
    EXPECT_FALSE(library.vm.lists().hasError());
    EXPECT_EQ(library.cache.manager.loadAllCachedPresentations().size(), 2);
    EXPECT_TRUE(log.messages("LibraryVM").contains("Loaded 2 presentations, 1 scripts, 1 folders, 1 speech folders"));
    EXPECT_EQ(library.vm.lists().presentationsModel()->count(), 2);

    library.vm.lists().setSelectedFolderId(kept.id);
    awaitTask(library.vm.lists().loadLibrary());
    EXPECT_EQ(library.vm.lists().selectedFolderId(), kept.id);
}

TEST(LibraryViewModelBackendTest, AFailedLoadShowsTheCachedPresentationsAndKeepsTheError) {
    BackendLibrary library;
    library.makeDeck("Online");
    PresentationDTO cached = test::deck("Cached");
    library.cache.manager.cachePresentation(cached);
    awaitTask(library.user.client->auth().signOut());
    LogCapture log;
    awaitTask(library.vm.lists().loadLibrary());
    EXPECT_EQ(test::namesOf(library.vm.lists().presentations()), QStringList{"Cached"});
    EXPECT_TRUE(library.vm.lists().hasError());
    EXPECT_FALSE(library.vm.lists().isLoading());
    EXPECT_TRUE(log.messages("LibraryVM").filter("Failed to load library: ").size() == 1) << log.messages().join('\n').toStdString();
}

// A deck whose upload is queued is listed, marked, before the backend has it and after a load
// fails; another user's queued deck, kept in the same cache, never is.
TEST(LibraryViewModelBackendTest, DecksWaitingForUploadAreListedAndMarkedForTheirOwnerOnly) {
    BackendLibrary library;
    library.makeDeck("Online");
    ManualClock clock;
    PendingOperationsQueue queue(std::nullopt, clock);
    const QUuid owner = library.user.id();
    LocalLibraryCache cache(library.cache.manager, &queue, [owner] { return std::optional<QUuid>(owner); });
    LibraryViewModel vm{library.repos, cache};
    PresentationDTO offline = test::deck("Made offline");
    offline.userId = owner;
    PresentationDTO theirs = test::deck("Someone else's");
    theirs.userId = QUuid::createUuid();
    for (const PresentationDTO& deck : {offline, theirs}) {
        library.cache.manager.cachePresentation(deck);
        queue.enqueue(PendingOperation::make(PendingOperationType::createPresentation, deck.id, {}, deck.userId));
    }
    const auto names = [&] {
        QStringList list = test::namesOf(vm.lists().presentations());
        list.sort();
        return list;
    };

    awaitTask(vm.lists().loadLibrary());
    EXPECT_EQ(names(), (QStringList{"Made offline", "Online"}));
    EXPECT_EQ(vm.lists().waitingForUploadIds(), QStringList{upperUUIDString(offline.id)});

    awaitTask(library.user.client->auth().signOut());
    awaitTask(vm.lists().loadLibrary());
    EXPECT_TRUE(vm.lists().hasError());
    EXPECT_EQ(names(), (QStringList{"Made offline", "Online"}));

    queue.complete(queue.pendingOperations().at(0));
    awaitTask(vm.lists().loadLibrary());
    EXPECT_TRUE(vm.lists().waitingForUploadIds().isEmpty());
}

// The signed-in user's cache, counting its background reads, which answer at once.
class CountedCacheRead final : public LibraryCache {
public:
    explicit CountedCacheRead(LibraryCache& cache) : m_cache(cache) {}
    int reads = 0;

    QCoro::Task<QList<PresentationDTO>> loadAllCachedPresentationsInBackground() override {
        ++reads;
        co_return m_cache.loadAllCachedPresentations();
    }
    void cachePresentation(const PresentationDTO& p) override { m_cache.cachePresentation(p); }
    QList<PresentationDTO> loadAllCachedPresentations() override { return m_cache.loadAllCachedPresentations(); }
    QCoro::Task<> cachePresentations(QList<PresentationDTO> list) override { return m_cache.cachePresentations(std::move(list)); }
    QList<SlideDTO> keepFetchedSlides(const QList<SlideDTO>& slides, const QUuid& id) override {
        return m_cache.keepFetchedSlides(slides, id);
    }
    QList<SlideDTO> loadCachedSlides(const QUuid& id) override { return m_cache.loadCachedSlides(id); }
    void saveThumbnail(const QByteArray& data, const QUuid& id, qint64 n) override { m_cache.saveThumbnail(data, id, n); }
    std::optional<QByteArray> loadThumbnail(const QUuid& id, qint64 n) override { return m_cache.loadThumbnail(id, n); }
    QList<PresentationDTO> waitingForUpload() override { return m_cache.waitingForUpload(); }
    QSet<QUuid> failedUploads() override { return m_cache.failedUploads(); }
    void retryUploads(const QUuid& id) override { m_cache.retryUploads(id); }
    bool awaitsCreation(const QUuid& id) override { return m_cache.awaitsCreation(id); }
    std::optional<PresentationDTO> duplicateLocally(const QUuid& id, const QString& name) override {
        return m_cache.duplicateLocally(id, name);
    }
    std::optional<PresentationDTO> renameLocally(const QUuid& id, const QString& name) override {
        return m_cache.renameLocally(id, name);
    }
    void forgetDeck(const QUuid& id) override { m_cache.forgetDeck(id); }
    CancellationToken deckWork(const QUuid& id) override { return m_cache.deckWork(id); }
    void deckDeletedThere(const QUuid& id) override { m_cache.deckDeletedThere(id); }
    void carryWaitingUploads(const QUuid& original, const QUuid& copy) override { m_cache.carryWaitingUploads(original, copy); }

private:
    LibraryCache& m_cache;
};

// A user's first load shows their own cached decks while the backend has not answered, and
// the answer replaces them; a later load does not read the cache, and a load the backend cannot
// answer lists what that one read found.
TEST(LibraryViewModelBackendTest, TheUsersCachedDecksShowWhileTheFirstLoadWaitsForTheBackend) {
    BackendLibrary library;
    library.makeDeck("Online");
    const QUuid owner = library.user.id();
    PresentationDTO mine = test::deck("Mine, cached");
    mine.userId = owner;
    PresentationDTO theirs = test::deck("Someone else's, cached");
    theirs.userId = QUuid::createUuid();
    library.cache.manager.cachePresentation(mine);
    library.cache.manager.cachePresentation(theirs);
    LocalLibraryCache cache(library.cache.manager, nullptr, [owner] { return std::optional<QUuid>(owner); });

    {
        SCOPED_TRACE("the backend answers");
        CountedCacheRead counted(cache);  // answers before the load first waits
        LibraryViewModel vm{library.repos, counted};
        vm.lists().startLoadLibrary();
        EXPECT_TRUE(vm.lists().isLoading());
        EXPECT_EQ(test::namesOf(vm.lists().presentations()), QStringList{"Mine, cached"});
        ASSERT_TRUE(test::runUntil([&] { return !vm.lists().isLoading(); }));
        EXPECT_EQ(test::namesOf(vm.lists().presentations()), QStringList{"Online"});

        awaitTask(vm.lists().loadLibrary());
        EXPECT_EQ(counted.reads, 1);
    }
    {
        SCOPED_TRACE("the backend cannot be reached");
        CountedCacheRead counted(cache);
        LibraryViewModel vm{library.repos, counted};
        awaitTask(library.user.client->auth().signOut());
        awaitTask(vm.lists().loadLibrary());
        EXPECT_TRUE(vm.lists().hasError());
        QStringList names = test::namesOf(vm.lists().presentations());
        names.sort();
        EXPECT_EQ(names, (QStringList{"Mine, cached", "Online"}));  // the first load cached "Online"
        EXPECT_EQ(counted.reads, 1);
    }
}

TEST(LibraryViewModelBackendTest, PresentationActionsChangeTheRowsInPlace) {
    BackendLibrary library;
    const PresentationDTO first = library.makeDeck("First");
    const PresentationDTO second = library.makeDeck("Second");
    awaitTask(library.vm.lists().loadLibrary());
    library.vm.lists().setSelectedPresentationId(first.id);
    ASSERT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentation().has_value(); }));

    ModelChanges rows(library.vm.lists().presentationsModel());
    awaitTask(library.vm.lists().toggleStar(first.id));
    EXPECT_TRUE(library.find(first.id).isStarred);
    EXPECT_TRUE(library.vm.detail().selectedPresentation()->isStarred);
    awaitTask(library.vm.lists().renamePresentation(first.id, "Renamed"));
    EXPECT_EQ(library.find(first.id).name, "Renamed");
    EXPECT_EQ(library.vm.detail().selectedPresentation()->name, "Renamed");
    EXPECT_GT(library.vm.detail().selectedPresentation()->updatedAt, first.updatedAt);  // the stored row, whole
    EXPECT_EQ(rows.changed.size(), 2);
    EXPECT_EQ(rows.inserted.size() + rows.removed.size() + rows.reset.size(), 0);

    // Deleting another deck leaves the selection; deleting the selected one clears it.
    SlideDTO slide;
    slide.presentationId = second.id;
    library.cache.manager.cacheSlides({slide}, second.id);
    awaitTask(library.vm.lists().deletePresentation(second.id));
    EXPECT_EQ(library.vm.lists().presentations().size(), 1);
    EXPECT_EQ(rows.removed.size(), 1);
    EXPECT_TRUE(library.cache.manager.loadCachedSlides(second.id).isEmpty());
    EXPECT_EQ(library.vm.lists().selectedPresentationId(), first.id);

    awaitTask(library.vm.lists().duplicatePresentation(first.id));
    EXPECT_EQ(library.vm.lists().presentations().size(), 2);
    ASSERT_TRUE(library.vm.lists().selectedPresentationId());
    EXPECT_NE(*library.vm.lists().selectedPresentationId(), first.id);
    const QUuid copy = *library.vm.lists().selectedPresentationId();
    EXPECT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentation() && library.vm.detail().selectedPresentation()->id == copy; }));

    library.vm.lists().setSelectedPresentationId(first.id);
    awaitTask(library.vm.lists().deletePresentation(first.id));
    EXPECT_FALSE(library.vm.lists().selectedPresentationId());
    EXPECT_TRUE(test::runUntil([&] { return !library.vm.detail().selectedPresentation(); }));
}

TEST(LibraryViewModelBackendTest, ScriptActionsKeepTheListsAndTheDetailInStep) {
    BackendLibrary library;
    const PresentationDTO deck = library.makeDeck("Deck");
    awaitTask(library.vm.lists().loadLibrary());
    library.vm.lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentation().has_value(); }));
    ModelChanges rows(library.vm.lists().scriptsModel());

    const auto standalone = awaitTask(library.vm.scriptManagement().createScript("Standalone", "Hi", std::nullopt));
    const auto linked = awaitTask(library.vm.scriptManagement().createScript("Linked", "Hello", deck.id));
    ASSERT_TRUE(standalone && linked);
    EXPECT_EQ(test::namesOf(library.vm.lists().scripts()), (QStringList{"Linked", "Standalone"}));
    EXPECT_EQ(test::namesOf(library.vm.detail().selectedPresentationScripts()), QStringList{"Linked"});
    EXPECT_EQ(rows.inserted.size(), 2);

    awaitTask(library.vm.scriptManagement().toggleScriptStar(standalone->id));
    EXPECT_TRUE(library.vm.lists().scripts()[1].isStarred);
    awaitTask(library.vm.scriptManagement().updateScript(standalone->id, QStringLiteral("Solo"), std::nullopt));
    EXPECT_EQ(library.vm.lists().scripts()[1].name, "Solo");
    EXPECT_EQ(library.vm.lists().scripts()[1].content, "Hi");

    const QList<BulletItem> bullets{{QUuid::createUuid(), "Intro", "Hello", 30, 1}, {QUuid::createUuid(), "", "Thanks", {}, {}}};
    awaitTask(library.vm.scriptManagement().saveScriptBullets(standalone->id, bullets));
    EXPECT_EQ(library.vm.lists().scripts()[1].content, "Intro\nHello\n\nThanks");
    const auto sections = awaitTask(library.vm.scriptManagement().loadScriptSections(standalone->id));
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].sectionOrder, 1);
    EXPECT_EQ(sections[0].estimatedDurationSeconds, 30);
    EXPECT_EQ(sections[0].linkedSlideNumber, 1);
    EXPECT_FALSE(sections[1].title);

    awaitTask(library.vm.scriptManagement().duplicateScript(standalone->id));
    EXPECT_EQ(library.vm.lists().scripts().size(), 3);
    EXPECT_EQ(library.vm.lists().selectedScriptId(), library.vm.lists().scripts().first().id);
    EXPECT_EQ(rows.reset.size(), 0);

    // Linking reloads the detail; unlinking a linked script takes it out of the detail.
    const auto relinked = awaitTask(library.vm.scriptManagement().linkScript(*standalone, deck.id, false));
    ASSERT_TRUE(relinked);
    EXPECT_EQ(relinked->presentationId, deck.id);
    EXPECT_EQ(library.vm.detail().selectedPresentationScripts().size(), 2);
    const auto unlinked = awaitTask(library.vm.scriptManagement().unlinkScript(*relinked));
    ASSERT_TRUE(unlinked);
    EXPECT_FALSE(unlinked->presentationId);
    EXPECT_EQ(test::namesOf(library.vm.detail().selectedPresentationScripts()), QStringList{"Linked"});

    library.vm.lists().setSelectedScriptId(linked->id);
    awaitTask(library.vm.scriptManagement().deleteScript(linked->id));
    EXPECT_FALSE(library.vm.lists().selectedScriptId());
    EXPECT_TRUE(library.vm.detail().selectedPresentationScripts().isEmpty());
    EXPECT_EQ(library.vm.lists().scripts().size(), 2);
}

TEST(LibraryViewModelBackendTest, FolderManagementChangesTheTreesAndStepsOutOfADeletedFolder) {
    BackendLibrary library;
    const PresentationDTO deck = library.makeDeck("Deck");
    awaitTask(library.vm.lists().loadLibrary());
    LogCapture log;

    awaitTask(library.vm.folderManagement().createFolder("   ", "folder", std::nullopt));
    EXPECT_TRUE(library.vm.lists().folders().isEmpty());
    awaitTask(library.vm.folderManagement().createFolder("  Top  ", "folder", std::nullopt));
    ASSERT_EQ(test::namesOf(library.vm.lists().folders()), QStringList{"Top"});
    const FolderDTO top = library.vm.lists().folders().first();
    awaitTask(library.vm.folderManagement().createFolder("Middle", "star", top.id));
    const FolderDTO middle = library.vm.lists().folders().last();
    awaitTask(library.vm.folderManagement().createFolder("Inner", "folder", middle.id));
    const FolderDTO inner = library.vm.lists().folders().last();
    awaitTask(library.vm.folderManagement().renameFolder(top, "Outer", std::nullopt));
    EXPECT_EQ(library.vm.lists().folders().first().name, "Outer");
    EXPECT_EQ(library.vm.lists().folders().first().icon, "folder");

    awaitTask(library.vm.folderManagement().movePresentationToFolder(deck.id, inner.id));
    EXPECT_EQ(library.find(deck.id).folderId, inner.id);
    awaitTask(library.vm.folderManagement().movePresentationToFolder(deck.id, std::nullopt));
    EXPECT_FALSE(library.find(deck.id).folderId);
    awaitTask(library.vm.folderManagement().movePresentationToFolder(deck.id, inner.id));

    // Standing in Inner (path [Outer, Middle]) when Inner goes: one level up.
    library.vm.lists().openPresentationFolder(top);
    library.vm.lists().openPresentationFolder(middle);
    library.vm.lists().openPresentationFolder(inner);
    library.vm.webDecks().openWebLinksFolder(inner);
    awaitTask(library.vm.folderManagement().deleteFolder(inner, PresentationFolderDeleteMode::moveToRoot));
    EXPECT_EQ(library.vm.lists().currentPresentationFolder()->id, middle.id);
    EXPECT_EQ(test::namesOf(library.vm.lists().currentPresentationFolderPath()), QStringList{"Top"});
    EXPECT_EQ(library.vm.lists().selectedFolderId(), middle.id);
    EXPECT_FALSE(library.vm.webDecks().currentWebLinksFolder());
    EXPECT_FALSE(library.find(deck.id).folderId);
    EXPECT_EQ(library.vm.lists().presentations().size(), 1);

    // Deleting with its decks trashes the whole subtree: the deck two levels down goes too,
    // and a reload agrees.
    const FolderDTO deepest = library.makeFolder("Deepest", middle.id);
    const PresentationDTO unfiled = library.makeDeck("Unfiled");
    awaitTask(library.vm.lists().loadLibrary());
    awaitTask(library.vm.folderManagement().movePresentationToFolder(deck.id, deepest.id));
    awaitTask(library.vm.folderManagement().deleteFolder(top, PresentationFolderDeleteMode::deletePresentations));
    EXPECT_TRUE(library.vm.lists().folders().isEmpty());
    EXPECT_EQ(test::namesOf(library.vm.lists().presentations()), QStringList{unfiled.name});
    awaitTask(library.vm.lists().loadLibrary());
    EXPECT_TRUE(library.vm.lists().folders().isEmpty());
    EXPECT_EQ(test::namesOf(library.vm.lists().presentations()), QStringList{unfiled.name});

    awaitTask(library.vm.folderManagement().createSpeechFolder("Speeches", "folder", std::nullopt));
    const auto script = awaitTask(library.vm.scriptManagement().createScript("Talk", "", std::nullopt));
    const FolderDTO speeches = library.vm.lists().speechFolders().first();
    awaitTask(library.vm.folderManagement().moveScriptToFolder(script->id, speeches.id));
    EXPECT_EQ(library.vm.lists().scripts().first().folderId, speeches.id);
    awaitTask(library.vm.folderManagement().deleteSpeechFolder(speeches, SpeechFolderDeleteMode::deleteScripts));
    EXPECT_TRUE(library.vm.lists().speechFolders().isEmpty());
    EXPECT_TRUE(library.vm.lists().scripts().isEmpty());
    EXPECT_FALSE(library.vm.lists().hasError());
}

// A delete that takes the selected deck with it (the deck itself, or a folder deleted with its
// decks, the deck lying deeper down) clears the selection and the page; one that leaves the deck
// keeps both. Either way those who show decks hear which ones went, and the decks that went are
// gone from the cache too.
TEST(LibraryViewModelBackendTest, ADeleteThatTakesTheSelectedDeckClearsTheSelection) {
    enum class Delete { theDeck, folderWithDecks, folderKeepingDecks };
    const struct {
        const char* name;
        Delete what;
        bool selectedInFolder;
        bool selectionStays;
    } cases[] = {
        {"the selected deck", Delete::theDeck, false, false},
        {"its folder with its decks", Delete::folderWithDecks, true, false},
        {"its folder, its decks kept", Delete::folderKeepingDecks, true, true},
        {"another folder with its decks", Delete::folderWithDecks, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackendLibrary library;
        const FolderDTO top = library.makeFolder("Top");
        const FolderDTO inner = library.makeFolder("Inner", top.id);
        const PresentationDTO filed = library.makeDeck("Filed");
        awaitTask(library.repos.folders->movePresentation(filed.id, inner.id));
        const PresentationDTO unfiled = library.makeDeck("Unfiled");
        awaitTask(library.vm.lists().loadLibrary());
        const QUuid selected = c.selectedInFolder ? filed.id : unfiled.id;
        library.vm.lists().setSelectedPresentationId(selected);
        ASSERT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentation().has_value(); }));
        // The cache holds what a start without the backend lists.
        const auto cached = [&](const QUuid& id) { return library.cache.manager.loadCachedPresentation(id).has_value(); };
        ASSERT_TRUE(test::runUntil([&] { return cached(filed.id) && cached(unfiled.id); }));
        QSignalSpy deleted(&library.vm.lists(), &LibraryLists::presentationsDeleted);

        if (c.what == Delete::theDeck) awaitTask(library.vm.lists().deletePresentation(selected));
        else
            awaitTask(library.vm.folderManagement().deleteFolder(
                top, c.what == Delete::folderWithDecks ? PresentationFolderDeleteMode::deletePresentations
                                                       : PresentationFolderDeleteMode::moveToRoot));
        ASSERT_FALSE(library.vm.lists().hasError()) << library.vm.lists().errorText().toStdString();
        const QSet<QUuid> gone = c.what == Delete::theDeck ? QSet<QUuid>{selected}
                               : c.what == Delete::folderWithDecks ? QSet<QUuid>{filed.id}
                                                                   : QSet<QUuid>{};
        for (const QUuid& id : {filed.id, unfiled.id}) EXPECT_EQ(cached(id), !gone.contains(id));
        if (gone.isEmpty()) {
            EXPECT_EQ(deleted.count(), 0);
        } else {
            ASSERT_EQ(deleted.count(), 1);
            EXPECT_EQ(deleted.first().first().value<QSet<QUuid>>(), gone);
        }
        if (c.selectionStays) {
            EXPECT_EQ(library.vm.lists().selectedPresentationId(), selected);
            QCoreApplication::processEvents();
            EXPECT_TRUE(library.vm.detail().selectedPresentation().has_value());
        } else {
            EXPECT_FALSE(library.vm.lists().selectedPresentationId());
            EXPECT_TRUE(test::runUntil([&] { return !library.vm.detail().selectedPresentation(); }));
        }
    }
}

// Deleting a folder and keeping its contents takes its sub-folders to the top level at once,
// where a reload finds them too.
TEST(LibraryViewModelBackendTest, DeletingAFolderKeepingItsContentsShowsItsSubfoldersAtTheTop) {
    BackendLibrary library;
    const FolderDTO top = library.makeFolder("Top");
    const FolderDTO middle = library.makeFolder("Middle", top.id);
    library.makeFolder("Inner", middle.id);
    awaitTask(library.vm.lists().loadLibrary());
    ASSERT_EQ(library.vm.lists().folders().size(), 3);

    awaitTask(library.vm.folderManagement().deleteFolder(middle, PresentationFolderDeleteMode::moveToRoot));
    ASSERT_FALSE(library.vm.lists().hasError()) << library.vm.lists().errorText().toStdString();
    const auto tree = [&] {
        QStringList shown;
        for (const FolderDTO& folder : library.vm.lists().folders())
            shown << folder.name + "<" + (folder.parentFolderId ? upperUUIDString(*folder.parentFolderId) : "root");
        shown.sort();
        return shown;
    };
    const QStringList expected{"Inner<root", "Top<root"};
    EXPECT_EQ(tree(), expected);
    QStringList atTheTop = test::namesOf(library.vm.lists().currentPresentationSubfolders());
    atTheTop.sort();
    EXPECT_EQ(atTheTop, (QStringList{"Inner", "Top"}));
    awaitTask(library.vm.lists().loadLibrary());
    EXPECT_EQ(tree(), expected);
}

// A link whose answer comes back after the user moved to another deck belongs to the deck it
// was added for: the shown deck's links stay as they are, and the added one shows with its own deck.
TEST(LibraryViewModelBackendTest, ALinkAddedForAnotherDeckStaysWithThatDeck) {
    BackendLibrary library;
    const PresentationDTO added = library.makeDeck("Added to");
    const PresentationDTO shown = library.makeDeck("Shown");
    awaitTask(library.vm.lists().loadLibrary());
    library.vm.lists().setSelectedPresentationId(shown.id);
    ASSERT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentation().has_value(); }));

    awaitTask(library.vm.webDecks().addLink(added.id, "https://example.com/a", "A"));
    ASSERT_FALSE(library.vm.lists().hasError()) << library.vm.lists().errorText().toStdString();
    EXPECT_TRUE(library.vm.detail().selectedPresentationLinks().isEmpty());
    EXPECT_EQ(library.vm.detail().linksModel()->count(), 0);

    library.vm.lists().setSelectedPresentationId(added.id);
    ASSERT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentationLinks().size() == 1; }));
    EXPECT_EQ(library.vm.detail().selectedPresentationLinks().first().title, "A");
    EXPECT_EQ(library.vm.detail().selectedPresentationLinks().first().presentationId, added.id);
}

// The deck's own detail load can read a new link's row before the insert's answer is back: the
// link shows once, not once from the load and again from the insert.
TEST(LibraryViewModelBackendTest, ALinkTheDetailLoadAlreadyReadShowsOnce) {
    BackendLibrary library;
    const PresentationDTO deck = library.makeDeck("Deck");
    awaitTask(library.vm.lists().loadLibrary());
    library.vm.lists().setSelectedPresentationId(deck.id);
    awaitTask(library.vm.detail().loadPresentationDetail(deck.id));
    PresentationLinkDTO::Insert insert;
    insert.presentationId = deck.id;
    insert.url = QStringLiteral("https://example.com/a");
    insert.title = QStringLiteral("A");
    insert.linkType = LinkType::resource;
    const PresentationLinkDTO stored = awaitTask(library.repos.links->addLink(insert));
    awaitTask(library.vm.detail().loadPresentationDetail(deck.id));
    ASSERT_EQ(library.vm.detail().selectedPresentationLinks().size(), 1);

    library.vm.detail().addStoredLink(stored);  // the insert's answer, arriving last
    EXPECT_EQ(library.vm.detail().selectedPresentationLinks().size(), 1);
    EXPECT_EQ(library.vm.detail().linksModel()->count(), 1);
}

TEST(LibraryViewModelBackendTest, LinksAndSavedWebDecks) {
    BackendLibrary library;
    const PresentationDTO deck = library.makeDeck("Deck");
    awaitTask(library.vm.lists().loadLibrary());
    library.vm.lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return library.vm.detail().selectedPresentation().has_value(); }));
    // The selection's own detail load may still be running: its late links answer keeps the
    // additions below.

    awaitTask(library.vm.webDecks().addLink(deck.id, "https://example.com/a", "A"));
    awaitTask(library.vm.webDecks().addLink(deck.id, "https://example.com/b", "B"));
    ASSERT_EQ(library.vm.detail().selectedPresentationLinks().size(), 2);
    EXPECT_EQ(library.vm.detail().selectedPresentationLinks().last().title, "B");
    EXPECT_EQ(library.vm.detail().selectedPresentationLinks().first().linkType, LinkType::resource);
    awaitTask(library.vm.webDecks().deleteLink(QUuid::createUuid()));
    EXPECT_EQ(library.vm.detail().selectedPresentationLinks().size(), 2);
    awaitTask(library.vm.webDecks().deleteLink(library.vm.detail().selectedPresentationLinks().first().id));
    EXPECT_EQ(library.vm.detail().linksModel()->count(), 1);

    LogCapture log;
    EXPECT_TRUE(awaitTask(library.vm.webDecks().saveWebPresentation("https://slides.example.org/x", "", PresentationPlatform::revealJS)));
    EXPECT_TRUE(awaitTask(library.vm.webDecks().saveWebPresentation("https://canva.example/d", "Canva deck", PresentationPlatform::canva)));
    ASSERT_EQ(library.vm.lists().presentations().size(), 3);
    EXPECT_EQ(library.vm.lists().presentations()[0].name, "Canva deck");
    EXPECT_EQ(library.vm.lists().presentations()[0].sourceFormat, SourceFormatDTO::canva);
    EXPECT_EQ(library.vm.lists().presentations()[1].name, "slides.example.org");
    EXPECT_EQ(library.vm.lists().presentations()[1].sourceFormat, SourceFormatDTO::url);
    EXPECT_FALSE(library.vm.lists().presentations()[1].folderId);
    EXPECT_EQ(test::namesOf(library.vm.webDecks().filteredWebLinks()).size(), 2);
    EXPECT_TRUE(library.vm.webDecks().hasPresentationWithExternalURL("https://canva.example/d"));
    EXPECT_FALSE(library.vm.webDecks().hasPresentationWithExternalURL("https://canva.example/d/"));
    EXPECT_FALSE(library.vm.webDecks().hasPresentationWithExternalURL("https://CANVA.example/d"));
    EXPECT_TRUE(log.messages("LibraryVM").contains("Saved web presentation: <private>"));
}

// Every operation that fails keeps the failure in `error` and writes its "Failed to" line;
// the next operation that succeeds clears it.
TEST(LibraryViewModelBackendTest, FailuresSetTheErrorAndLogTheirLine) {
    BackendLibrary library;
    const PresentationDTO deck = library.makeDeck("Deck");
    awaitTask(library.vm.lists().loadLibrary());
    const QUuid missing = QUuid::createUuid();
    const FolderDTO ghost = test::folder("Ghost");
    const ScriptDTO ghostScript = test::script("Ghost");
    const struct {
        const char* line;
        std::function<QCoro::Task<>()> run;
    } failures[] = {
        {"Failed to toggle star: ", [&]() -> QCoro::Task<> { co_await library.vm.lists().toggleStar(missing); }},
        {"Failed to rename presentation: ", [&]() -> QCoro::Task<> { co_await library.vm.lists().renamePresentation(missing, "X"); }},
        {"Failed to duplicate presentation: ", [&]() -> QCoro::Task<> { co_await library.vm.lists().duplicatePresentation(missing); }},
        {"Failed to toggle script star: ", [&]() -> QCoro::Task<> { co_await library.vm.scriptManagement().toggleScriptStar(missing); }},
        {"Failed to update script: ", [&]() -> QCoro::Task<> { co_await library.vm.scriptManagement().updateScript(missing, "X", {}); }},
        {"Failed to link script: ", [&]() -> QCoro::Task<> { co_await library.vm.scriptManagement().linkScript(ghostScript, deck.id, false); }},
        {"Failed to create folder: ", [&]() -> QCoro::Task<> { co_await library.vm.folderManagement().createFolder("Child", "folder", missing); }},
        {"Failed to move presentation folder: ", [&]() -> QCoro::Task<> { co_await library.vm.folderManagement().moveFolderToFolder(ghost.id, missing); }},
        {"Failed to add link: ", [&]() -> QCoro::Task<> { co_await library.vm.webDecks().addLink(deck.id, "javascript:alert(1)", "X"); }},
    };
    for (const auto& failure : failures) {
        LogCapture log;
        awaitTask(failure.run());
        EXPECT_TRUE(library.vm.lists().hasError()) << failure.line;
        EXPECT_FALSE(library.vm.lists().errorText().isEmpty()) << failure.line;
        EXPECT_EQ(log.messages("LibraryVM").filter(QString::fromLatin1(failure.line)).size(), 1) << failure.line;
        awaitTask(library.vm.lists().toggleStar(deck.id));
        EXPECT_FALSE(library.vm.lists().hasError()) << failure.line;
    }
    EXPECT_EQ(library.vm.lists().presentations().size(), 1);

    // A signed-out save fails and returns false; the list stays.
    awaitTask(library.user.client->auth().signOut());
    EXPECT_FALSE(awaitTask(library.vm.webDecks().saveWebPresentation("https://example.com", "X", PresentationPlatform::unknown)));
    EXPECT_TRUE(library.vm.lists().hasError());
    EXPECT_EQ(library.vm.lists().presentations().size(), 1);
}

}  // namespace
