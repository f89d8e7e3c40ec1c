// The presentations and slides repositories against the running stand-in.
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/StorageCleanupService.h"
#include "TamveloData/UUIDString.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"

#include "DataTestSupport.h"
#include "LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

QStringList names(const QList<PresentationDTO>& rows) {
    QStringList result;
    for (const PresentationDTO& row : rows) result << row.name;
    return result;
}

TEST(PresentationsBackendTest, ListsPagesStarsTrashesAndRestoresTheOwnersPresentations) {
    test::TestUser owner = test::makeSignedInUser("Owner");
    PresentationsRepository repository(*owner.client);
    LogCapture log;
    EXPECT_TRUE(test::awaitTask(repository.fetchAll()).isEmpty());
    EXPECT_EQ(log.messages("PresentationsRepo"), QStringList{"Fetched 0 presentations"});

    const PresentationDTO first = test::makeDeck(*owner.client, owner.id(), "First");
    const PresentationDTO second = test::makeDeck(*owner.client, owner.id(), "Second", "About things");
    const PresentationDTO third = test::makeDeck(*owner.client, owner.id(), "Third");
    EXPECT_EQ(first.userId, owner.id());
    EXPECT_EQ(first.slideCount, 0);
    EXPECT_FALSE(first.isStarred);
    EXPECT_EQ(second.description, "About things");

    // Opening the first makes it the most recent; touching changes no other column.
    test::awaitTask(repository.touch(first.id));
    const auto all = test::awaitTask(repository.fetchAll());
    EXPECT_EQ(names(all).first(), "First");
    EXPECT_EQ(all.first().updatedAt, first.updatedAt);
    EXPECT_EQ(names(test::awaitTask(repository.fetchPage(0, 2))).size(), 2);
    EXPECT_EQ(test::awaitTask(repository.fetchPage(1, 2)), all.mid(1, 2));
    EXPECT_TRUE(test::awaitTask(repository.fetchPage(10, 5)).isEmpty());
    EXPECT_EQ(test::awaitTask(repository.fetchRecent(1)), all.mid(0, 1));

    EXPECT_TRUE(test::awaitTask(repository.toggleStar(second.id)));
    EXPECT_EQ(names(test::awaitTask(repository.fetchStarred())), QStringList{"Second"});
    EXPECT_FALSE(test::awaitTask(repository.toggleStar(second.id)));
    EXPECT_TRUE(test::awaitTask(repository.fetchStarred()).isEmpty());

    test::awaitTask(repository.softDelete(third.id));
    EXPECT_FALSE(names(test::awaitTask(repository.fetchAll())).contains("Third"));
    EXPECT_FALSE(test::awaitTask(repository.fetchActive(third.id)));
    const auto trashed = test::awaitTask(repository.fetchOne(third.id));
    ASSERT_TRUE(trashed);
    EXPECT_TRUE(trashed->deletedAt);
    test::awaitTask(repository.restore(third.id));
    EXPECT_TRUE(names(test::awaitTask(repository.fetchAll())).contains("Third"));

    PresentationDTO::Update rename;
    rename.name = "Renamed";
    const PresentationDTO renamed = test::awaitTask(repository.update(first.id, rename));
    EXPECT_EQ(renamed.name, "Renamed");
    EXPECT_EQ(renamed.sourceFormat, first.sourceFormat);
    EXPECT_THROW(test::awaitTask(repository.update(QUuid::createUuid(), rename)), BackendError);
}

TEST(PresentationsBackendTest, SearchMatchesTheTextLiterallyWhateverWildcardsOrQuotesItHolds) {
    test::TestUser owner = test::makeSignedInUser("Searcher");
    for (const char* name : {"100% sure", "under_score", "it's mine", "back\\slash", "plain words"})
        test::makeDeck(*owner.client, owner.id(), name);
    test::makeDeck(*owner.client, owner.id(), "Described", "contains 50% off");
    PresentationsRepository repository(*owner.client);
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"%", {"100% sure", "Described"}},
        {"_", {"under_score"}},
        {"'", {"it's mine"}},
        {"\\", {"back\\slash"}},
        {"PLAIN", {"plain words"}},
        {"p%n", {}},
        {"u_der", {}},
        {"'; DROP TABLE presentations; --", {}},
    };
    for (const auto& c : cases) {
        QStringList found = names(test::awaitTask(repository.search(c.query)));
        found.sort();
        EXPECT_EQ(found, c.expected) << c.query;
    }
    EXPECT_EQ(test::awaitTask(repository.fetchAll()).size(), 6);
}

TEST(PresentationsBackendTest, DuplicateCopiesTheDeckItsSlidesLinksAndStoredFiles) {
    test::TestUser owner = test::makeSignedInUser("Copier");
    PresentationsRepository repository(*owner.client);
    SlidesRepository slides(*owner.client);
    const PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Deck", "Words");
    test::awaitTask(slides.createSlides({{deck.id, 1, "One", "Notes", "a/thumb.jpg", "a/full.jpg", 30},
                                         {deck.id, 2, "Two", std::nullopt, std::nullopt, std::nullopt, std::nullopt}}));

    const QUuid copyId = test::awaitTask(repository.duplicate(deck.id));
    const auto copy = test::awaitTask(repository.fetchOne(copyId));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Deck (Copy)");
    EXPECT_EQ(copy->description, "Words");
    EXPECT_EQ(copy->slideCount, 2);
    const auto copied = test::awaitTask(slides.fetchSlides(copyId));
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0].notes, "Notes");
    EXPECT_EQ(copied[0].thumbnailPath, "a/thumb.jpg");  // a path outside the deck's folder is kept
    EXPECT_FALSE(copied[1].thumbnailPath);
    const QUuid blank = test::awaitTask(repository.duplicate(deck.id, " "));
    EXPECT_EQ(test::awaitTask(repository.fetchOne(blank))->name, "Deck (Copy)");
    const QUuid named = test::awaitTask(repository.duplicate(deck.id, "Second take"));
    EXPECT_EQ(test::awaitTask(repository.fetchOne(named))->name, "Second take");
}

TEST(PresentationsBackendTest, HardDeleteRemovesTheRowAndThenEveryPageOfItsFiles) {
    test::TestUser owner = test::makeSignedInUser("Deleter");
    PresentationsRepository repository(*owner.client);
    const PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Doomed");
    const QString folder = upperUUIDString(owner.id()) + u'/' + upperUUIDString(deck.id);
    const StorageBucket assets = owner.client->storage().from("presentation-assets");
    const StorageBucket sources = owner.client->storage().from("presentation-sources");
    for (int i = 0; i < 5; ++i) test::awaitTask(assets.upload(folder + QString("/slides/%1.jpg").arg(i), "image"));
    test::awaitTask(sources.upload(folder + "/source.pdf", "%PDF"));

    StorageCleanupService cleanup(*owner.client, 2);  // pages of two: every page must go
    LogCapture log;
    test::awaitTask(repository.hardDelete(deck.id, cleanup));
    EXPECT_FALSE(test::awaitTask(repository.fetchOne(deck.id)));
    EXPECT_TRUE(test::awaitTask(assets.list(folder + "/slides")).isEmpty());
    EXPECT_TRUE(test::awaitTask(sources.list(folder)).isEmpty());
    EXPECT_EQ(log.messages("PresentationsRepo"), QStringList{"Hard-deleted presentation <private>"});

    log.clear();
    test::awaitTask(repository.hardDelete(deck.id, cleanup));
    EXPECT_EQ(log.messages("PresentationsRepo"), QStringList{"Hard delete: presentation <private> not found"});
}

TEST(PresentationsBackendTest, OwnerScopedReadsNeedASessionWhileTouchStillGoesOut) {
    auto client = test::makeStandInClient();
    PresentationsRepository repository(*client);
    test::ReporterScope reporting;
    EXPECT_THROW(test::awaitTask(repository.fetchAll()), RepositoryError);
    // The backend decides for calls that send no owner: an anonymous caller reaches no row.
    EXPECT_THROW(test::awaitTask(repository.touch(QUuid::createUuid())), BackendError);
}

TEST(SlidesBackendTest, CreatesReadsChangesReplacesAndCountsSlides) {
    test::TestUser owner = test::makeSignedInUser("Slides");
    SlidesRepository slides(*owner.client);
    PresentationsRepository presentations(*owner.client);
    const PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Deck");

    EXPECT_TRUE(test::awaitTask(slides.createSlides({})).isEmpty());
    const auto created = test::awaitTask(slides.createSlides(
        {{deck.id, 3, "Three"}, {deck.id, 1, "One"}, {deck.id, 2, std::nullopt, "Say hello"}}));
    EXPECT_EQ(created.size(), 3);
    const auto ordered = test::awaitTask(slides.fetchSlides(deck.id));
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].slideNumber, 1);
    EXPECT_EQ(ordered[2].title, "Three");
    EXPECT_EQ(test::awaitTask(presentations.fetchOne(deck.id))->slideCount, 3);

    const SlideDTO fourth = test::awaitTask(slides.createSlide({deck.id, 4}));
    EXPECT_EQ(test::awaitTask(slides.fetchSlide(fourth.id))->slideNumber, 4);
    EXPECT_FALSE(test::awaitTask(slides.fetchSlide(QUuid::createUuid())));
    EXPECT_THROW(test::awaitTask(slides.createSlide({deck.id, 4})), BackendError);  // one slide per number

    test::awaitTask(slides.updateNotes(deck.id, 2, ""));
    test::awaitTask(slides.updateSlidePaths(deck.id, 1, "full.jpg", "thumb.jpg"));
    test::awaitTask(slides.updateNotes(deck.id, 99, "nobody"));  // no such slide: no error
    EXPECT_EQ(test::awaitTask(slides.fetchSlideByNumber(deck.id, 2))->notes, "");
    const SlideDTO one = *test::awaitTask(slides.fetchSlideByNumber(deck.id, 1));
    EXPECT_EQ(one.fullImagePath, "full.jpg");
    EXPECT_EQ(one.thumbnailPath, "thumb.jpg");
    EXPECT_EQ(one.title, "One");
    SlideDTO::Update retitle;
    retitle.title = "First";
    EXPECT_EQ(test::awaitTask(slides.updateSlide(one.id, retitle)).title, "First");

    test::awaitTask(slides.upsertSlides(deck.id, {{deck.id, 2, "Kept"}, {deck.id, 5, "New"}}));
    const auto replaced = test::awaitTask(slides.fetchSlides(deck.id));
    ASSERT_EQ(replaced.size(), 2);
    EXPECT_EQ(replaced[0].title, "Kept");
    EXPECT_EQ(replaced[1].slideNumber, 5);
    EXPECT_EQ(test::awaitTask(presentations.fetchOne(deck.id))->slideCount, 2);

    test::awaitTask(slides.deleteSlide(replaced[1].id));
    EXPECT_EQ(test::awaitTask(slides.fetchSlides(deck.id)).size(), 1);
    LogCapture log;
    test::awaitTask(slides.upsertSlides(deck.id, {}));
    EXPECT_TRUE(test::awaitTask(slides.fetchSlides(deck.id)).isEmpty());
    EXPECT_EQ(log.messages("SlidesRepo"),
              (QStringList{"Deleted all slides for presentation <private>", "Fetched 0 slides for presentation <private>"}));
    EXPECT_EQ(test::awaitTask(presentations.fetchOne(deck.id))->slideCount, 0);
}

}  // namespace
