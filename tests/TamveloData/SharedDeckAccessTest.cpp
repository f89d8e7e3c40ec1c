// The access matrix of a shared deck: its owner, and another user in each state that sharing,
// share links and live sessions can leave them in, try every read of the deck through REST,
// storage, realtime and the procedures, and every change. Those whose share is in force read
// the deck, its slides, web links and files (co-presenters also control it); nobody else reads
// anything of it, and only the owner changes it.
#include "TamveloData/LinksRepository.h"
#include "TamveloData/PresentationControlRepository.h"
#include "TamveloData/PresentationFoldersRepository.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/StorageURLBuilder.h"
#include "TamveloData/UUIDString.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeChannel.h"

#include "LiveSessionTestSupport.h"
#include "RecordTestSupport.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

// The owner's deck with one slide (image and thumbnail stored), a web link, its source file and
// a running live session; a second deck of the owner's that is shared with nobody.
struct SharedDeckScene {
    test::LiveSessionSetup live;
    test::TestUser& owner = live.presenter;
    PresentationDTO& deck = live.deck;
    test::TestUser other = test::makeSignedInUser(QStringLiteral("Other"));
    QString slideImage = StorageURLBuilder::slidePath(owner.id(), deck.id, 1, SlideImageExtension::jpg);
    QString thumbnail = StorageURLBuilder::thumbnailPath(owner.id(), deck.id, 1, SlideImageExtension::jpg);
    QString source = StorageURLBuilder::sourcePath(owner.id(), deck.id, QStringLiteral("pdf"));
    SlideDTO slide = test::awaitTask(
        SlidesRepository(*owner.client).createSlide({deck.id, 1, QStringLiteral("Shared slide"), std::nullopt, thumbnail, slideImage}));
    PresentationLinkDTO link = test::awaitTask(LinksRepository(*owner.client)
                                                   .addLink({deck.id, QStringLiteral("https://example.com"),
                                                             QStringLiteral("Shared link"), std::nullopt, LinkType::source, 0}));
    PresentationDTO unshared = test::makeDeck(*owner.client, owner.id(), QStringLiteral("Unshared deck"));
    QString unsharedSource = StorageURLBuilder::sourcePath(owner.id(), unshared.id, QStringLiteral("pdf"));
    test::TestUser* me = &other;  // who tries

    SharedDeckScene() {
        auto& storage = owner.client->storage();
        test::awaitTask(storage.from(QStringLiteral("presentation-assets")).upload(slideImage, "slide image"));
        test::awaitTask(storage.from(QStringLiteral("presentation-assets")).upload(thumbnail, "thumbnail"));
        test::awaitTask(storage.from(QStringLiteral("presentation-sources")).upload(source, "%PDF shared"));
        test::awaitTask(storage.from(QStringLiteral("presentation-sources")).upload(unsharedSource, "%PDF unshared"));
    }
    BackendClient& client() const { return *me->client; }
    SharesRepository ownersShares() const { return SharesRepository(*owner.client); }
};

// Whether the call went through and gave something back.
template <typename T>
bool sharedDeckReached(QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            test::awaitTask(std::move(task));
            return true;
        } else {
            const T result = test::awaitTask(std::move(task));
            if constexpr (requires { result.isEmpty(); }) return !result.isEmpty();
            else if constexpr (requires { result.has_value(); }) return result.has_value();
            else if constexpr (std::is_same_v<T, bool>) return result;
            else return true;
        }
    } catch (const std::exception&) {
        return false;
    }
}

// Whether a direct table request answered rows (none when refused or filtered away).
bool gaveRows(const FilterBuilder& request) {
    try {
        const BackendResponse response = test::awaitTask(request.execute());
        return !response.data.isEmpty() && response.data != "[]";
    } catch (const std::exception&) {
        return false;
    }
}

WriteOptions sharedDeckRowsBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

// Any row: only whether rows come back matters.
struct SharedDeckRow {
    std::optional<QUuid> id;
    TAMVELO_JSON_FIELDS(SharedDeckRow, id)
};

QJsonObject deckParam(const SharedDeckScene& s) { return {{QStringLiteral("p_presentation_id"), upperUUIDString(s.deck.id)}}; }

// Whether the caller hears of a change to the deck's row: the owner renames the deck, then the
// caller adds a deck of their own; changes of one table arrive in order, so the first one the
// caller hears tells.
bool hearsDeckChange(SharedDeckScene& s, BackendClient& c) {
    auto channel = c.channel(QStringLiteral("decks-") + QUuid::createUuid().toString(QUuid::Id128));
    auto changes = channel->postgresChanges(RealtimeChangeAction::All, QStringLiteral("public"), QStringLiteral("presentations"));
    test::awaitTask(channel->subscribe());
    PresentationDTO::Update rename;
    rename.name = QStringLiteral("Renamed shared deck");
    test::awaitTask(PresentationsRepository(*s.owner.client).update(s.deck.id, rename));
    test::makeDeck(c, s.me->id(), QStringLiteral("Marker"));
    const auto first = test::awaitTask([&]() -> QCoro::Task<std::optional<RealtimePostgresChange>> { co_return co_await changes.next(); }());
    test::awaitTask(c.removeChannel(channel));
    return first && first->record.value(QStringLiteral("id")).toString() == lowerUUIDString(s.deck.id);
}

// What an attempt needs to reach something: read the deck, control it, or own it.
enum class Reach { read, control, own };

struct DeckAttempt {
    const char* name;
    Reach reach;
    std::function<bool(SharedDeckScene&, BackendClient&)> run;
};

const DeckAttempt kDeckAttempts[] = {
    // REST reads.
    {"DeckById", Reach::read, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(PresentationsRepository(c).fetchActive(s.deck.id)); }},
    {"Slides", Reach::read, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(SlidesRepository(c).fetchSlides(s.deck.id)); }},
    {"SlideById", Reach::read, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(SlidesRepository(c).fetchSlide(s.slide.id)); }},
    {"WebLinks", Reach::read, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(LinksRepository(c).fetchLinks(s.deck.id)); }},
    {"UnsharedDeckOfTheOwner", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(PresentationsRepository(c).fetchActive(s.unshared.id)); }},
    // A shared deck is never part of the recipient's own library.
    {"OwnLibraryList", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         const auto decks = test::awaitTask(PresentationsRepository(c).fetchAll());
         return std::any_of(decks.begin(), decks.end(), [&](const PresentationDTO& d) { return d.id == s.deck.id; }); }},
    {"OwnLibrarySearch", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(PresentationsRepository(c).search(s.deck.name)); }},
    {"LibraryStatistics", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         FilterBuilder query = c.from(QStringLiteral("presentations_with_stats")).select(QStringLiteral("id"));
         query.eq(QStringLiteral("id"), s.deck.id);
         return gaveRows(query); }},
    // Stored files, by the paths the slide row and the deck's folder name.
    {"SlideImageByItsStoredPath", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         const auto slide = test::awaitTask(SlidesRepository(*s.owner.client).fetchSlide(s.slide.id));
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-assets")).download(*slide->fullImagePath)); }},
    {"Thumbnail", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-assets")).download(s.thumbnail)); }},
    {"SourceFile", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-sources")).download(s.source)); }},
    {"SignedSlideImageAddress", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-assets")).createSignedURL(s.slideImage, 60)); }},
    {"ListSlideImages", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-assets")).list(StorageURLBuilder::folder(s.owner.id(), s.deck.id) + QStringLiteral("/slides"))); }},
    {"SourceFileInLowerCase", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         test::awaitTask(s.owner.client->storage().from(QStringLiteral("presentation-sources")).upload(s.source.toLower(), "%PDF"));
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-sources")).download(s.source.toLower())); }},
    {"SourceFileOfTheUnsharedDeck", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-sources")).download(s.unsharedSource)); }},
    // The deck's id under another user's folder names none of the deck's files.
    {"DeckFolderUnderAnotherName", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         const QString path = upperUUIDString(s.me->id()) + u'/' + upperUUIDString(s.deck.id) + QStringLiteral("/notes.pdf");
         test::awaitTask(c.storage().from(QStringLiteral("presentation-sources")).upload(path, "%PDF mine"));
         return sharedDeckReached(s.owner.client->storage().from(QStringLiteral("presentation-sources")).download(path)); }},
    // Realtime.
    {"RowChangesOfTheDeck", Reach::read, hearsDeckChange},
    // Procedures.
    {"CanViewPresentation", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.rpcJson(QStringLiteral("can_view_presentation"), test::compactJson(deckParam(s))).value<bool>()); }},
    {"LinkPreviewProcedure", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.rpcJson(QStringLiteral("get_share_link_preview"), test::compactJson(deckParam(s))).value<QList<SharedDeckRow>>()); }},
    {"ControlStatusNamesTheLiveSession", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return test::awaitTask(PresentationControlRepository(c).getStatus(s.deck.id)).liveSessionId == s.live.session.id; }},
    {"ControlStatusLetsControl", Reach::control, [](SharedDeckScene& s, BackendClient& c) {
         return test::awaitTask(PresentationControlRepository(c).getStatus(s.deck.id)).canControl; }},
    {"JoinTheAudienceThroughTheDeck", Reach::read, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(LiveSessionRepository(c).joinByPresentation(s.deck.id, std::nullopt)); }},
    {"Duplicate", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(PresentationsRepository(c).duplicate(s.deck.id)); }},
    // Changes.
    {"Rename", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         PresentationDTO::Update u;
         u.name = QStringLiteral("Taken");
         return sharedDeckReached(PresentationsRepository(c).update(s.deck.id, u)); }},
    {"Star", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(PresentationsRepository(c).toggleStar(s.deck.id)); }},
    {"Touch", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(PresentationsRepository(c).touch(s.deck.id)); }},
    {"AddSlide", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(SlidesRepository(c).createSlide({s.deck.id, 2})); }},
    {"ChangeSlide", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         SlideDTO::Update u;
         u.notes = QStringLiteral("taken");
         return sharedDeckReached(SlidesRepository(c).updateSlide(s.slide.id, u)); }},
    {"ReplaceSlides", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(SlidesRepository(c).upsertSlides(s.deck.id, {{s.deck.id, 1, QStringLiteral("Taken")}})); }},
    {"AddWebLink", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(LinksRepository(c).addLink({s.deck.id, QStringLiteral("https://x.test"), QStringLiteral("x"), std::nullopt, LinkType::other, 1})); }},
    {"ChangeWebLink", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(LinksRepository(c).updateLink(s.link.id, QStringLiteral("Taken"), std::nullopt, std::nullopt)); }},
    {"ReorderWebLinks", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(LinksRepository(c).reorderLinks(s.deck.id, {s.link.id})); }},
    {"LinkOwnScriptToTheDeck", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         const ScriptDTO mine = test::makeScript(c, QStringLiteral("Mine"), QStringLiteral("words"));
         return sharedDeckReached(ScriptsRepository(c).linkScript(mine.id, s.deck.id, true)); }},
    {"OverwriteSlideImage", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         FileOptions upsert;
         upsert.upsert = true;
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-assets")).upload(s.slideImage, "taken", upsert)); }},
    {"RemoveThumbnail", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(c.storage().from(QStringLiteral("presentation-assets")).remove({s.thumbnail})); }},
    {"DeleteWebLink", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         FilterBuilder write = c.from(QStringLiteral("presentation_links")).remove(sharedDeckRowsBack());
         write.eq(QStringLiteral("id"), s.link.id);
         return gaveRows(write); }},
    {"DeleteSlide", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         FilterBuilder write = c.from(QStringLiteral("slides")).remove(sharedDeckRowsBack());
         write.eq(QStringLiteral("id"), s.slide.id);
         return gaveRows(write); }},
    {"MoveToTheTopLevel", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         return sharedDeckReached(PresentationFoldersRepository(c).movePresentation(s.deck.id, std::nullopt)); }},
    {"Trash", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(PresentationsRepository(c).softDelete(s.deck.id)); }},
    {"Restore", Reach::own, [](SharedDeckScene& s, BackendClient& c) { return sharedDeckReached(PresentationsRepository(c).restore(s.deck.id)); }},
    {"DeleteForGood", Reach::own, [](SharedDeckScene& s, BackendClient& c) {
         const QByteArray params = test::compactJson(deckParam(s));
         return sharedDeckReached(c.rpcJson(QStringLiteral("hard_delete_presentation"), params).execute()); }},
};

// Brings the other user (or, for the owner's row, nobody) into one state.
struct SharedDeckCase {
    const char* name;
    bool reads, controls, owns;
    std::function<void(SharedDeckScene&)> arrange;
};
TAMVELO_PRINT_CASE_BY_NAME(SharedDeckCase)

void acceptedShare(SharedDeckScene& s, ShareRole role) {
    const PresentationShareDTO share = test::awaitTask(s.ownersShares().createShare(s.deck.id, s.other.id(), role));
    test::awaitTask(SharesRepository(*s.other.client).acceptShare(share.id));
}

PresentationShareLinkDTO linkTried(SharedDeckScene& s, std::optional<QDateTime> expiresAt, std::optional<qint64> maxUses) {
    const auto link = test::awaitTask(s.ownersShares().createShareLink(s.deck.id, ShareRole::viewer, expiresAt, maxUses));
    SharesRepository mine(*s.other.client);
    test::awaitTask(mine.fetchShareLink(link.token));  // opened by its token, as a recipient's router does
    try {
        test::awaitTask(mine.joinViaShareLink(link.token));
    } catch (const std::exception&) {
    }
    return link;
}

const SharedDeckCase kMatrixCases[] = {
    {"Owner", true, true, true, [](SharedDeckScene& s) { s.me = &s.owner; }},
    {"Stranger", false, false, false, [](SharedDeckScene&) {}},
    {"PendingInvitation", false, false, false, [](SharedDeckScene& s) {
         test::awaitTask(s.ownersShares().createShare(s.deck.id, s.other.id(), ShareRole::coPresenter)); }},
    {"AcceptedViewer", true, false, false, [](SharedDeckScene& s) { acceptedShare(s, ShareRole::viewer); }},
    {"AcceptedCoPresenter", true, true, false, [](SharedDeckScene& s) { acceptedShare(s, ShareRole::coPresenter); }},
    {"RemovedShare", false, false, false, [](SharedDeckScene& s) {
         acceptedShare(s, ShareRole::coPresenter);
         const auto shares = test::awaitTask(s.ownersShares().fetchSharesForPresentation(s.deck.id));
         test::awaitTask(s.ownersShares().deleteShare(shares.at(0).id)); }},
    {"LeftShare", false, false, false, [](SharedDeckScene& s) {
         acceptedShare(s, ShareRole::viewer);
         SharesRepository mine(*s.other.client);
         test::awaitTask(mine.deleteShare(test::awaitTask(mine.fetchAcceptedShares()).at(0).id)); }},
    {"AcceptedShareOfADeckInTheTrash", false, false, false, [](SharedDeckScene& s) {
         acceptedShare(s, ShareRole::coPresenter);
         test::awaitTask(PresentationsRepository(*s.owner.client).softDelete(s.deck.id)); }},
    {"JoinedThroughALink", true, false, false, [](SharedDeckScene& s) { linkTried(s, std::nullopt, 5); }},
    // The link only lets people in; the share it made stays until the owner removes it.
    {"JoinedThroughALinkDeactivatedSince", true, false, false, [](SharedDeckScene& s) {
         test::awaitTask(s.ownersShares().deactivateShareLink(linkTried(s, std::nullopt, std::nullopt).id)); }},
    {"ExpiredLink", false, false, false, [](SharedDeckScene& s) { linkTried(s, QDateTime::currentDateTimeUtc().addSecs(-3600), std::nullopt); }},
    {"UsedUpLink", false, false, false, [](SharedDeckScene& s) { linkTried(s, std::nullopt, 0); }},
    {"DeactivatedLink", false, false, false, [](SharedDeckScene& s) {
         const auto link = test::awaitTask(s.ownersShares().createShareLink(s.deck.id, ShareRole::coPresenter, std::nullopt, std::nullopt));
         test::awaitTask(s.ownersShares().deactivateShareLink(link.id));
         try {
             test::awaitTask(SharesRepository(*s.other.client).joinViaShareLink(link.token));
         } catch (const std::exception&) {
         } }},
    // A live audience follows the session row, never the deck's rows or files.
    {"AudienceOfTheLiveSession", false, false, false, [](SharedDeckScene& s) {
         test::awaitTask(LiveSessionRepository(*s.other.client).joinSession(s.live.code, QStringLiteral("macos"))); }},
};

class SharedDeckAccessTest : public testing::TestWithParam<SharedDeckCase> {};

// The attempts run in table order on one scene: reads first, changes last.
TEST_P(SharedDeckAccessTest, ReachesWhatTheShareInForceGives) {
    SharedDeckScene scene;
    const SharedDeckCase& matrixCase = GetParam();
    matrixCase.arrange(scene);
    for (const DeckAttempt& attempt : kDeckAttempts) {
        const bool expected = attempt.reach == Reach::read      ? matrixCase.reads
                              : attempt.reach == Reach::control ? matrixCase.controls
                                                                : matrixCase.owns;
        EXPECT_EQ(attempt.run(scene, scene.client()), expected) << attempt.name;
    }
    if (matrixCase.owns) return;
    // Nothing of the owner's changed.
    BackendClient& owner = *scene.owner.client;
    const auto deck = test::awaitTask(PresentationsRepository(owner).fetchOne(scene.deck.id));
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->name, QStringLiteral("Renamed shared deck"));  // by the owner, while the other listened
    EXPECT_FALSE(deck->isStarred);
    const auto slides = test::awaitTask(SlidesRepository(owner).fetchSlides(scene.deck.id));
    ASSERT_EQ(slides.size(), 1);
    EXPECT_EQ(slides[0].title, QStringLiteral("Shared slide"));
    EXPECT_FALSE(slides[0].notes);
    const auto links = test::awaitTask(LinksRepository(owner).fetchLinks(scene.deck.id));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].title, QStringLiteral("Shared link"));
    EXPECT_TRUE(test::awaitTask(ScriptsRepository(owner).fetchScriptsForPresentation(scene.deck.id)).isEmpty());
    EXPECT_EQ(test::awaitTask(owner.storage().from(QStringLiteral("presentation-assets")).download(scene.slideImage)), "slide image");
    EXPECT_EQ(test::awaitTask(owner.storage().from(QStringLiteral("presentation-assets")).download(scene.thumbnail)), "thumbnail");
}

INSTANTIATE_TEST_SUITE_P(States, SharedDeckAccessTest, testing::ValuesIn(kMatrixCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
