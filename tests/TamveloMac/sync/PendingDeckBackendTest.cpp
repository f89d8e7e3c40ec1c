// A deck whose work is still going up, against the running backend stand-in: a copy made while
// its slides go up ends whole or failed, never with blank slides shown as whole; a lost source
// keeps the deck failed; a rename before the record exists goes up with it; and an upload cut
// short goes on at the next start from the first slide not stored.
#include "IngestionBackendFixture.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"
#include "TamveloMac/sync/LocalLibraryCache.h"
#include "support/RunUntil.h"

#include <QDir>
#include <QImage>

namespace tamvelo {
namespace {

using test::HoldingNetwork;
using test::pdfDeck;

// The library of `owner` over the fixture's cache and queue.
struct OwnLibrary {
    OwnLibrary(test::TestUser& owner, LocalCacheManager& cache, PendingOperationsQueue& queue)
        : bundle(*owner.client),
          cache(cache, &queue, [id = owner.id()] { return std::optional<QUuid>(id); }),
          view(LibraryRepositories::over(bundle, *owner.client), this->cache) {
        test::awaitTask(view.lists().loadLibrary());
    }
    LibraryLists& lists() { return view.lists(); }
    // The copy the library makes of `id` (none when it failed).
    std::optional<QUuid> duplicate(const QUuid& id) {
        test::awaitTask(lists().duplicatePresentation(id));
        EXPECT_FALSE(lists().hasError()) << lists().errorText().toStdString();
        const std::optional<QUuid> copy = lists().selectedPresentationId();
        if (copy == id) return std::nullopt;
        return copy;
    }

    PresentationDTO listed(const QUuid& id) {
        const QList<PresentationDTO>& all = lists().presentations();
        const auto found = std::find_if(all.cbegin(), all.cend(), [&](const PresentationDTO& p) { return p.id == id; });
        return found == all.cend() ? PresentationDTO() : *found;
    }

    Repositories bundle;
    LocalLibraryCache cache;
    LibraryViewModel view;
};

class PendingDeckBackendTest : public test::IngestionBackendFixture {
protected:
    // Removes the cached pictures of deck `id` from slide `first` on, as a quit part-way through
    // drawing them leaves the cache.
    void forgetPicturesFrom(const QUuid& id, int first) {
        for (const char* folder : {"Slides", "Thumbnails"}) {
            QDir pictures(*cache.cacheDirectory() + u'/' + QLatin1String(folder) + u'/' + upperUUIDString(id));
            for (const QFileInfo& file : pictures.entryInfoList(QDir::Files))
                if (file.baseName().toInt() >= first) {
                    ASSERT_TRUE(QFile::remove(file.filePath()));
                }
        }
        ASSERT_FALSE(cache.loadSlideImage(id, first));
    }
    void clearQueue() {
        for (const PendingOperation& op : queue.pendingOperations()) queue.remove(op);
    }
    static bool heldArrived(HoldingNetwork& transport) { return transport.holding && transport.silent.hasPendingConnections(); }
};

// Every slide of deck `id` has its picture and thumbnail stored, the last one a real picture.
void expectWhole(test::TestUser& owner, const QUuid& id, int pages) {
    const QList<SlideDTO> stored = test::awaitTask(SlidesRepository(*owner.client).fetchSlides(id));
    ASSERT_EQ(stored.size(), pages);
    for (const SlideDTO& slide : stored) ASSERT_TRUE(slide.fullImagePath && slide.thumbnailPath) << slide.slideNumber;
    const QByteArray last =
        test::awaitTask(owner.client->storage().from(QString(Bucket::presentationAssets)).download(*stored.last().fullImagePath));
    EXPECT_EQ(QImage::fromData(last).size(), QSize(1920, 1080));
}

// A copy made while the original's slides still go up (during the import, during the replay,
// or between starts with the source stored, or with the source gone as well) carries the
// pictures drawn so far and a source to draw the rest, and its work goes up at once, not at the
// next start: it ends with every slide's picture, or, with nothing left to draw from, failed
// with Retry, never shown as whole with blank slides.
TEST_F(PendingDeckBackendTest, ACopyMadeWhileTheSlidesGoUpEndsWholeOrFailed) {
    constexpr int kPages = 6;
    enum class During { importsSlides, replaysSlides, sourceStored, sourceGone };
    const struct {
        const char* name;
        During during;
    } cases[] = {
        {"the import's slides", During::importsSlides},
        {"the replay's slides", During::replaysSlides},
        {"slides waiting, source stored", During::sourceStored},
        {"slides waiting, source gone too", During::sourceGone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HoldingNetwork transport;
        ASSERT_TRUE(transport.silent.isListening());
        test::TestUser owner = userThrough(transport, QStringLiteral("Copier"));
        auto service = makeService(*owner.client);
        const QString file = writePdf(kPages);
        const TamveloPresentation deck = pdfDeck(file, kPages);
        std::optional<QUuid> copy;
        switch (c.during) {
        case During::importsSlides: {
            transport.held.setPattern(QStringLiteral("/slides/003\\.jpg$"));
            service->ingest(deck, QUrl::fromLocalFile(file));
            ASSERT_TRUE(QTest::qWaitFor([&] { return heldArrived(transport); }, 120000));
            OwnLibrary library(owner, cache, queue);
            copy = library.duplicate(deck.id);
            // Listed at once as a deck whose slides still go up, with its own slides' count.
            ASSERT_TRUE(copy);
            EXPECT_TRUE(library.lists().isWaitingForUpload(upperUUIDString(*copy)));
            EXPECT_EQ(library.listed(*copy).slideCount, kPages);
            break;
        }
        case During::replaysSlides: {
            setConnected(*service, false);
            service->ingest(deck, QUrl::fromLocalFile(file));
            test::awaitTask(service->activeTask(deck.id).finished());
            forgetPicturesFrom(deck.id, 3);
            transport.held.setPattern(QStringLiteral("/slides/004\\.jpg$"));
            setConnected(*service, true);  // the replay starts
            ASSERT_TRUE(QTest::qWaitFor([&] { return heldArrived(transport); }, 120000));
            OwnLibrary library(owner, cache, queue);
            copy = library.duplicate(deck.id);
            break;
        }
        case During::sourceStored:
        case During::sourceGone: {
            // The slides from the fourth on did not get up, and a quit left them undrawn.
            transport.held.setPattern(QStringLiteral("/slides/004\\.jpg$"));
            service->ingest(deck, QUrl::fromLocalFile(file));
            ASSERT_TRUE(QTest::qWaitFor([&] { return heldArrived(transport); }, 120000));
            ASSERT_TRUE(stopCuttingHeld(*service, transport));
            forgetPicturesFrom(deck.id, 4);
            if (c.during == During::sourceGone) {
                ASSERT_TRUE(QFile::remove(cache.cachedSourceFileURL(deck.id, QStringLiteral("pdf"))->toLocalFile()));
            }
            {
                OwnLibrary library(owner, cache, queue);
                copy = library.duplicate(deck.id);
            }
            service = makeService(*owner.client);  // the next start replays both
            break;
        }
        }
        ASSERT_TRUE(copy);
        // The held upload fails; the copy's work goes up without anyone asking for a replay.
        const auto settled = [&](const QUuid& id) { return !queue.hasUploadsFor(id) || queue.failedUploads().contains(id); };
        ASSERT_TRUE(QTest::qWaitFor([&] {
            transport.cutHeld();
            return service->activeTask(deck.id).isFinished() && settled(*copy);
        }, 120000));
        test::awaitTask(service->processPendingOperations());  // what of the original is left
        OwnLibrary library(owner, cache, queue);
        if (c.during != During::sourceGone) {
            EXPECT_EQ(queue.pendingCount(), 0);
            {
                SCOPED_TRACE("the original");
                expectWhole(owner, deck.id, kPages);
            }
            {
                SCOPED_TRACE("the copy");
                expectWhole(owner, *copy, kPages);
            }
            EXPECT_FALSE(library.lists().isWaitingForUpload(upperUUIDString(*copy)));
        } else {
            EXPECT_EQ(queue.failedUploads(), (QSet<QUuid>{deck.id, *copy}));
            EXPECT_TRUE(library.lists().hasFailedUpload(upperUUIDString(*copy)));
            // A Retry cannot draw what nothing is left to draw from: the copy stays failed.
            library.lists().retryUpload(upperUUIDString(*copy));
            test::awaitTask(service->processPendingOperations());
            EXPECT_TRUE(queue.failedUploads().contains(*copy));
            test::awaitTask(library.lists().deletePresentation(*copy));
            EXPECT_FALSE(queue.hasOperationsFor(*copy));
        }
        test::awaitTask(service->shutDown());
        clearQueue();
    }
}

// The stored PDF of a pending deck is gone: its slides still go up, but the deck stays failed,
// with Retry, and a Retry without a source fails again, saying so, until the deck is deleted.
TEST_F(PendingDeckBackendTest, APendingDeckWhoseSourceIsLostStaysFailedUntilDeleted) {
    auto service = makeService(*user.client);
    setConnected(*service, false);
    const TamveloPresentation deck = importPdf(*service, 3);
    ASSERT_TRUE(QFile::remove(cache.cachedSourceFileURL(deck.id, QStringLiteral("pdf"))->toLocalFile()));

    reconnectAndReplay(*service);
    OwnLibrary library(user, cache, queue);
    EXPECT_EQ(queue.failedUploads(), QSet<QUuid>{deck.id});
    EXPECT_TRUE(library.lists().hasFailedUpload(upperUUIDString(deck.id)));
    EXPECT_EQ(backendSlides(deck.id).size(), 3);
    EXPECT_FALSE(test::awaitTask(PresentationsRepository(*user.client).fetchOne(deck.id))->sourceStoragePath);

    library.lists().retryUpload(upperUUIDString(deck.id));
    test::awaitTask(service->processPendingOperations());
    ASSERT_EQ(queue.pendingCount(), 1);
    const PendingOperation left = queue.pendingOperations().first();
    EXPECT_TRUE(queue.isGivenUp(left));
    EXPECT_EQ(left.lastError, L10n::localized(QStringLiteral("error.import.fileNotFound")));

    test::awaitTask(library.lists().deletePresentation(deck.id));
    EXPECT_EQ(queue.pendingCount(), 0);
    test::awaitTask(service->shutDown());
}

// A deck renamed before its record is in the backend keeps the new name, which goes up with it:
// by its queued create, or, when a create's answer was lost with the record made under the old
// name, by the replay that finds that record.
TEST_F(PendingDeckBackendTest, ADeckRenamedBeforeItsRecordExistsGoesUpUnderItsNewName) {
    const struct {
        const char* name;
        bool recordMadeUnderTheOldName;
    } cases[] = {{"its create is queued", false}, {"its create landed, its answer was lost", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestUser owner = test::makeSignedInUser(QStringLiteral("Renamer"));
        auto service = makeService(*owner.client);
        setConnected(*service, false);
        const TamveloPresentation deck = importPdf(*service, 2);
        if (c.recordMadeUnderTheOldName) {
            PresentationDTO::Insert insert;
            insert.id = deck.id;
            insert.userId = owner.id();
            insert.name = deck.name;
            test::awaitTask(PresentationsRepository(*owner.client).create(insert));
        }
        OwnLibrary library(owner, cache, queue);
        const QString renamed = QStringLiteral("Renamed before it went up");
        test::awaitTask(library.lists().renamePresentation(deck.id, renamed));
        EXPECT_FALSE(library.lists().hasError()) << library.lists().errorText().toStdString();
        EXPECT_EQ(library.listed(deck.id).name.toStdString(), renamed.toStdString());

        reconnectAndReplay(*service);
        EXPECT_EQ(queue.pendingCount(), 0);
        EXPECT_EQ(test::awaitTask(PresentationsRepository(*owner.client).fetchOne(deck.id))->name.toStdString(),
                  renamed.toStdString());
        EXPECT_EQ(cache.loadCachedPresentation(deck.id)->name.toStdString(), renamed.toStdString());
        test::awaitTask(service->shutDown());
        clearQueue();
    }
}

// An import stopped while its fourth slide goes up leaves three slides stored: the next start
// sends only the pictures of the fourth slide on, and the deck ends whole.
TEST_F(PendingDeckBackendTest, AnUploadCutShortGoesOnFromTheFirstSlideNotStored) {
    HoldingNetwork transport;
    ASSERT_TRUE(transport.silent.isListening());
    test::TestUser owner = userThrough(transport, QStringLiteral("Resumer"));
    transport.held.setPattern(QStringLiteral("/slides/004\\.jpg$"));
    const QString file = writePdf(5);
    const TamveloPresentation deck = pdfDeck(file, 5);
    auto service = makeService(*owner.client);
    service->ingest(deck, QUrl::fromLocalFile(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldArrived(transport); }, 120000));
    ASSERT_TRUE(stopCuttingHeld(*service, transport));
    transport.held.setPattern(QString());
    const qsizetype before = transport.requested.size();

    service = makeService(*owner.client);  // the next start replays the queued work
    ASSERT_TRUE(test::runUntil([&] { return queue.pendingCount() == 0; }, 120000)) << queue.pendingCount();
    QStringList sent;
    const QRegularExpression picture(QStringLiteral("/object/presentation-assets/.*/((slides|thumbnails)/\\d+\\.jpg)$"));
    for (const QString& requested : transport.requested.mid(before))
        if (const QRegularExpressionMatch match = picture.match(requested); match.hasMatch()) sent << match.captured(1);
    sent.sort();
    EXPECT_EQ(sent.join(u' ').toStdString(), "slides/004.jpg slides/005.jpg thumbnails/004.jpg thumbnails/005.jpg");
    expectWhole(owner, deck.id, 5);
    test::awaitTask(service->shutDown());
}

}  // namespace
}  // namespace tamvelo
