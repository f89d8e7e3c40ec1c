// The selected presentation's detail: cached slides at once, then the backend's; missing
// thumbnails brought into the cache; and a load that finishes after the selection moved on is
// dropped instead of showing under the new selection.
#include "LibraryTestSupport.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/StorageBucket.h"
#include "BackendClient/StorageClient.h"
#include "Platform/Log.h"
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationsRepositoryProtocol.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/ScriptsRepositoryProtocol.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/UUIDString.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <QCoroFuture>
#include <QPromise>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tamvelo;
using test::awaitTask;

namespace {

// The real scripts repository, except that the linked scripts of one presentation (for a null
// id: the list of all scripts) are held back until the test opens the gate: that load then
// finishes last.
class GatedScripts final : public ScriptsRepositoryProtocol {
public:
    GatedScripts(std::shared_ptr<ScriptsRepositoryProtocol> inner, QUuid held) : m_inner(std::move(inner)), m_held(held) {
        m_gate.start();
    }
    void open() { m_gate.finish(); }
    bool heldRead = false;      // the held list has been read from the backend
    bool heldAnswered = false;
    bool heldFails = false;  // the held answer, once the gate opens, is an error

    QCoro::Task<QList<ScriptDTO>> fetchScriptsForPresentation(QUuid id) override {
        auto inner = m_inner;
        QList<ScriptDTO> scripts = co_await inner->fetchScriptsForPresentation(id);
        if (id == m_held) {
            heldRead = true;
            co_await m_gate.future();
            heldAnswered = true;
            if (heldFails) throw std::runtime_error("The network connection was lost.");
        }
        co_return scripts;
    }
    QCoro::Task<QList<ScriptDTO>> fetchScripts() override {
        auto inner = m_inner;
        QList<ScriptDTO> scripts = co_await inner->fetchScripts();
        if (m_held.isNull()) {
            co_await m_gate.future();
            heldAnswered = true;
        }
        co_return scripts;
    }
    QCoro::Task<QList<ScriptDTO>> fetchScriptsPage(qint64 o, qint64 l) override { return m_inner->fetchScriptsPage(o, l); }
    QCoro::Task<QList<ScriptDTO>> fetchStandaloneScripts() override { return m_inner->fetchStandaloneScripts(); }
    QCoro::Task<std::optional<ScriptDTO>> fetchScript(QUuid id) override { return m_inner->fetchScript(id); }
    QCoro::Task<QList<ScriptDTO>> searchScripts(QString q) override { return m_inner->searchScripts(q); }
    QCoro::Task<ScriptDTO> create(ScriptDTO::Insert s) override { return m_inner->create(s); }
    QCoro::Task<ScriptDTO> createScript(QString n, QString c, std::optional<QUuid> p, TeleprompterSettingsDTO s) override {
        return m_inner->createScript(n, c, p, s);
    }
    QCoro::Task<ScriptDTO> update(QUuid id, ScriptDTO::Update u) override { return m_inner->update(id, u); }
    QCoro::Task<ScriptDTO> linkScript(QUuid s, QUuid p, bool m) override { return m_inner->linkScript(s, p, m); }
    QCoro::Task<ScriptDTO> unlinkScript(QUuid s) override { return m_inner->unlinkScript(s); }
    QCoro::Task<ScriptDTO> setPrimaryScript(QUuid s) override { return m_inner->setPrimaryScript(s); }
    QCoro::Task<bool> toggleStar(QUuid s) override { return m_inner->toggleStar(s); }
    QCoro::Task<> touch(QUuid s) override { return m_inner->touch(s); }
    QCoro::Task<> softDelete(QUuid s) override { return m_inner->softDelete(s); }
    QCoro::Task<> restore(QUuid s) override { return m_inner->restore(s); }
    QCoro::Task<> hardDelete(QUuid s) override { return m_inner->hardDelete(s); }
    QCoro::Task<QUuid> duplicate(QUuid s) override { return m_inner->duplicate(s); }
    QCoro::Task<QList<ScriptSectionDTO>> fetchSections(QUuid s) override { return m_inner->fetchSections(s); }
    QCoro::Task<> replaceSections(QUuid s, QList<ScriptSectionDTO::Insert> l) override {
        return m_inner->replaceSections(s, l);
    }

private:
    std::shared_ptr<ScriptsRepositoryProtocol> m_inner;
    QUuid m_held;
    QPromise<void> m_gate;
};

struct Detail {
    test::TestUser user = test::makeSignedInUser("Detail");
    Repositories bundle{*user.client};
    LibraryRepositories repos = LibraryRepositories::over(bundle, *user.client);
    test::TestCache cache;

    PresentationDTO makeDeck(const QString& name) {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = name;
        return awaitTask(repos.presentations->create(insert));
    }
    void makeSlides(const PresentationDTO& deck, int count, const std::function<std::optional<QString>(int)>& thumbnail) {
        QList<SlideDTO::Insert> slides;
        for (int number = 1; number <= count; ++number) {
            SlideDTO::Insert slide;
            slide.presentationId = deck.id;
            slide.slideNumber = number;
            slide.thumbnailPath = thumbnail(number);
            slides << slide;
        }
        awaitTask(repos.slides->createSlides(slides));
    }
    QString thumbnailPath(const PresentationDTO& deck, int number) const {
        return lowerUUIDString(user.id()) + "/" + lowerUUIDString(deck.id) + QString::asprintf("/thumbnails/%03d.jpg", number);
    }
};

TEST(LibraryDetailTest, ALoadThatFinishesAfterTheSelectionMovedOnIsDropped) {
    Detail detail;
    const PresentationDTO first = detail.makeDeck("First");
    const PresentationDTO second = detail.makeDeck("Second");
    detail.makeSlides(first, 1, [](int) { return std::nullopt; });
    detail.makeSlides(second, 2, [](int) { return std::nullopt; });
    awaitTask(detail.repos.scripts->createScript("First's script", "", first.id));
    PresentationLinkDTO::Insert link;
    link.presentationId = second.id;
    link.url = "https://example.com";
    link.title = "Second's link";
    awaitTask(detail.repos.links->addLink(link));

    auto gated = std::make_shared<GatedScripts>(detail.repos.scripts, first.id);
    LibraryRepositories repos = detail.repos;
    repos.scripts = gated;
    LibraryViewModel vm(repos, detail.cache);
    awaitTask(vm.lists().loadLibrary());

    vm.lists().setSelectedPresentationId(first.id);
    ASSERT_TRUE(test::runUntil([&] { return vm.detail().selectedPresentation() && vm.detail().selectedPresentation()->id == first.id; }));
    vm.lists().setSelectedPresentationId(second.id);
    ASSERT_TRUE(test::runUntil([&] { return vm.detail().selectedPresentationSlides().size() == 2; }));
    gated->open();
    ASSERT_TRUE(test::runUntil([&] { return gated->heldAnswered; }));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();

    EXPECT_EQ(vm.detail().selectedPresentation()->id, second.id);
    EXPECT_EQ(vm.detail().selectedPresentationSlides().size(), 2);
    ASSERT_EQ(vm.detail().selectedPresentationLinks().size(), 1);
    EXPECT_EQ(vm.detail().selectedPresentationLinks().first().title, "Second's link");
    EXPECT_TRUE(vm.detail().selectedPresentationScripts().isEmpty());

    // A direct reload of a presentation that is not selected changes nothing either.
    awaitTask(vm.detail().loadPresentationDetail(first.id));
    EXPECT_EQ(vm.detail().selectedPresentation()->id, second.id);
    EXPECT_TRUE(vm.detail().selectedPresentationScripts().isEmpty());
}

// Moving the selection takes the previous deck's links and speeches off at once: while the new
// deck's fetch is slow, and after it failed, none of them is listed (their Delete would delete
// them).
class AnotherDecksDetail : public testing::TestWithParam<bool> {};

TEST_P(AnotherDecksDetail, NeverShowsUnderTheSelectedDeck) {
    const bool fetchFails = GetParam();
    Detail detail;
    const PresentationDTO first = detail.makeDeck("First");
    const PresentationDTO second = detail.makeDeck("Second");
    awaitTask(detail.repos.scripts->createScript("First's script", "", first.id));
    PresentationLinkDTO::Insert link;
    link.presentationId = first.id;
    link.url = "https://example.com";
    link.title = "First's link";
    awaitTask(detail.repos.links->addLink(link));

    auto gated = std::make_shared<GatedScripts>(detail.repos.scripts, second.id);
    gated->heldFails = fetchFails;
    LibraryRepositories repos = detail.repos;
    repos.scripts = gated;
    LibraryViewModel vm(repos, detail.cache);
    awaitTask(vm.lists().loadLibrary());
    vm.lists().setSelectedPresentationId(first.id);
    ASSERT_TRUE(test::runUntil([&] { return vm.detail().selectedPresentationLinks().size() == 1; }));
    ASSERT_EQ(vm.detail().selectedPresentationScripts().size(), 1);

    vm.lists().setSelectedPresentationId(second.id);
    EXPECT_TRUE(vm.detail().selectedPresentationLinks().isEmpty());
    EXPECT_TRUE(vm.detail().selectedPresentationScripts().isEmpty());
    ASSERT_TRUE(test::runUntil([&] { return vm.detail().selectedPresentation() && vm.detail().selectedPresentation()->id == second.id; }));
    EXPECT_TRUE(vm.detail().selectedPresentationLinks().isEmpty());
    EXPECT_TRUE(vm.detail().selectedPresentationScripts().isEmpty());

    gated->open();
    ASSERT_TRUE(test::runUntil([&] { return gated->heldAnswered; }));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(vm.detail().selectedPresentation()->id, second.id);
    EXPECT_TRUE(vm.detail().selectedPresentationLinks().isEmpty());
    EXPECT_TRUE(vm.detail().selectedPresentationScripts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(LibraryDetailTest, AnotherDecksDetail, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FetchFails" : "FetchIsSlow"; });

// A speech of a deck that is not selected changes (unlinked here): the reload it asks for is not
// needed and leaves the selected deck's load in flight to publish its answer.
TEST(LibraryDetailTest, ASpeechOfAnotherDeckChangingKeepsTheSelectedDecksLoad) {
    Detail detail;
    const PresentationDTO first = detail.makeDeck("First");
    const PresentationDTO second = detail.makeDeck("Second");
    const ScriptDTO firsts = awaitTask(detail.repos.scripts->createScript("First's script", "", first.id));
    awaitTask(detail.repos.scripts->createScript("Second's script", "", second.id));
    auto gated = std::make_shared<GatedScripts>(detail.repos.scripts, second.id);
    LibraryRepositories repos = detail.repos;
    repos.scripts = gated;
    LibraryViewModel vm(repos, detail.cache);
    awaitTask(vm.lists().loadLibrary());

    vm.lists().setSelectedPresentationId(second.id);
    ASSERT_TRUE(test::runUntil([&] { return vm.detail().selectedPresentation() && vm.detail().selectedPresentation()->id == second.id; }));
    const std::optional<ScriptDTO> unlinked = awaitTask(vm.scriptManagement().unlinkScript(firsts));
    ASSERT_TRUE(unlinked);
    EXPECT_FALSE(unlinked->presentationId);
    gated->open();
    EXPECT_TRUE(test::runUntil([&] { return vm.detail().selectedPresentationScripts().size() == 1; }));
    EXPECT_EQ(test::namesOf(vm.detail().selectedPresentationScripts()), QStringList{"Second's script"});
}

// A speech made for the shown deck while the deck's page loads stays on the page when that load,
// which read the deck's speeches before the speech was stored, answers after it.
TEST(LibraryDetailTest, ASpeechMadeWhileThePageLoadsStaysOnIt) {
    Detail detail;
    const PresentationDTO deck = detail.makeDeck("Deck");
    awaitTask(detail.repos.scripts->createScript("Earlier", "", deck.id));
    auto gated = std::make_shared<GatedScripts>(detail.repos.scripts, deck.id);
    LibraryRepositories repos = detail.repos;
    repos.scripts = gated;
    LibraryViewModel vm(repos, detail.cache);
    awaitTask(vm.lists().loadLibrary());

    vm.lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return gated->heldRead; }));
    ASSERT_TRUE(awaitTask(vm.scriptManagement().createScript("Linked", "Hello", deck.id)));
    EXPECT_EQ(test::namesOf(vm.detail().selectedPresentationScripts()), QStringList{"Linked"});
    gated->open();
    const auto shows = [&](const char* name) { return test::namesOf(vm.detail().selectedPresentationScripts()).contains(name); };
    ASSERT_TRUE(test::runUntil([&] { return shows("Earlier"); }));  // the load has answered
    EXPECT_EQ(test::namesOf(vm.detail().selectedPresentationScripts()), (QStringList{"Linked", "Earlier"}));
}

// The library of a user who signed out meanwhile never shows: a reset drops the running load.
TEST(LibraryDetailTest, ALibraryLoadThatFinishesAfterAResetPublishesNothing) {
    Detail detail;
    detail.makeDeck("Before the reset");
    auto gated = std::make_shared<GatedScripts>(detail.repos.scripts, QUuid());
    LibraryRepositories repos = detail.repos;
    repos.scripts = gated;
    LibraryViewModel vm(repos, detail.cache);
    vm.lists().startLoadLibrary();
    ASSERT_TRUE(vm.lists().isLoading());
    vm.resetLibrary();
    gated->open();
    ASSERT_TRUE(test::runUntil([&] { return gated->heldAnswered; }));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();

    EXPECT_TRUE(vm.lists().presentations().isEmpty());
    EXPECT_FALSE(vm.lists().isLoading());
    EXPECT_TRUE(detail.cache.manager.loadAllCachedPresentations().isEmpty());

    // The next load runs as usual.
    awaitTask(vm.lists().loadLibrary());
    EXPECT_EQ(test::namesOf(vm.lists().presentations()), QStringList{"Before the reset"});
}

TEST(LibraryDetailTest, TwoSelectionsBeforeTheLoopRunsBothLoadTheSecond) {
    Detail detail;
    const PresentationDTO first = detail.makeDeck("First");
    const PresentationDTO second = detail.makeDeck("Second");
    LibraryViewModel vm(detail.repos, detail.cache);
    awaitTask(vm.lists().loadLibrary());
    QList<QUuid> shown;
    QObject::connect(&vm.detail(), &PresentationDetail::selectedPresentationChanged, [&] {
        if (vm.detail().selectedPresentation()) shown << vm.detail().selectedPresentation()->id;
    });
    vm.lists().setSelectedPresentationId(first.id);
    vm.lists().setSelectedPresentationId(second.id);
    vm.lists().setSelectedPresentationId(second.id);  // the same id again starts nothing
    ASSERT_TRUE(test::runUntil([&] { return !shown.isEmpty(); }));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(shown.contains(first.id));

    vm.lists().setSelectedPresentationId(std::nullopt);
    EXPECT_TRUE(test::runUntil([&] { return !vm.detail().selectedPresentation(); }));
}

TEST(LibraryDetailTest, CachesTheSlidesAndBringsTheMissingThumbnailsIntoTheCache) {
    Detail detail;
    const PresentationDTO deck = detail.makeDeck("Deck");
    // Slide 2's object is missing; slide 4 has no thumbnail path.
    detail.makeSlides(deck, 4, [&](int n) { return n == 4 ? std::nullopt : std::optional(detail.thumbnailPath(deck, n)); });
    const StorageBucket assets = detail.user.client->storage().from("presentation-assets");
    for (int n : {1, 3}) awaitTask(assets.upload(detail.thumbnailPath(deck, n), QByteArray("thumb-") + QByteArray::number(n)));
    SlideDTO cachedSlide;
    cachedSlide.id = QUuid::createUuid();
    cachedSlide.presentationId = deck.id;
    cachedSlide.slideNumber = 9;
    cachedSlide.createdAt = cachedSlide.updatedAt = QDateTime::currentDateTimeUtc();
    detail.cache.manager.cacheSlides({cachedSlide}, deck.id);

    // The backend's answer is held back until the cached list has been seen: a busy machine may
    // otherwise bring it before the test looks.
    auto gated = std::make_shared<GatedScripts>(detail.repos.scripts, deck.id);
    LibraryRepositories repos = detail.repos;
    repos.scripts = gated;
    LibraryViewModel vm(repos, detail.cache);
    awaitTask(vm.lists().loadLibrary());
    LogCapture log;
    vm.lists().setSelectedPresentationId(deck.id);
    ASSERT_TRUE(test::runUntil([&] { return vm.detail().selectedPresentation().has_value(); }));
    EXPECT_EQ(vm.detail().selectedPresentationSlides().size(), 1);  // the cached list, at once
    gated->open();
    const LocalCacheManager& cached = detail.cache.manager;
    ASSERT_TRUE(test::runUntil([&] { return !log.messages("LibraryVM").filter("Failed to download thumbnail").isEmpty(); }));
    ASSERT_TRUE(test::runUntil([&] { return cached.loadThumbnail(deck.id, 1) && cached.loadThumbnail(deck.id, 3); }));
    EXPECT_EQ(vm.detail().selectedPresentationSlides().size(), 4);
    EXPECT_EQ(cached.loadCachedSlides(deck.id).size(), 4);
    EXPECT_FALSE(cached.loadThumbnail(deck.id, 2));
    EXPECT_EQ(cached.loadThumbnail(deck.id, 3), QByteArray("thumb-3"));
    EXPECT_EQ(log.messages("LibraryVM").filter("Failed to download thumbnail").first(),
              "Failed to download thumbnail 2: <private>");
}

}  // namespace
