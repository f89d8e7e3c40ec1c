// Ingestion and replay against the running backend stand-in: an online import, the rehearsal
// of a deck just imported, the offline import of a 20-page PDF that ends complete and
// unduplicated, an online import whose uploads fail after its record exists, uploads stopped
// part-way, every queued operation type, and a switch of users with work still queued.
#include "BackendClient/BackendClient.h"
#include "IngestionBackendFixture.h"
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "Platform/ManualNetworkPathSource.h"
#include "Platform/MemoryKeychain.h"
#include "Platform/NetworkPath.h"
#include "Platform/SystemClock.h"
#include "LibraryTestSupport.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloCore/NetworkMonitor.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/UUIDString.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/ScriptsRepository.h"
#include "TamveloData/SessionsRepository.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloData/StorageURLBuilder.h"
#include "TamveloData/TeleprompterSettingsDTO.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"
#include "TamveloMac/rehearsal/MacRehearsalState.h"
#include "TamveloMac/rehearsal/RehearsalRecording.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/LocalLibraryCache.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"
#include "TamveloServices/PresentViewerService.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/RunUntil.h"
#include "support/TestPdf.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

using test::DroppingNetwork;
using test::HoldingNetwork;
using test::path;
using test::pdfDeck;

class CloudIngestionBackendTest : public test::IngestionBackendFixture {};

// The program's quit deletes the service with the import's record still being created: that
// request is aborted, and an answer that arrives all the same (already on its way, or sent
// after the stop) resumes nothing of the service. (Before, the create went on into the freed
// service and wrote the answered row into the cache.)
struct StopCase {
    const char* name;
    bool answered;  // the held request is answered right after the stop
};
TAMVELO_PRINT_CASE_BY_NAME(StopCase)

class CloudIngestionStopTest : public CloudIngestionBackendTest, public testing::WithParamInterface<StopCase> {};

TEST_P(CloudIngestionStopTest, AServiceDeletedWithItsCreateInFlightIsResumedByNothing) {
    HoldingNetwork transport;
    ASSERT_TRUE(transport.silent.isListening());
    test::TestUser quitter = userThrough(transport, QStringLiteral("Quitter"));
    transport.held.setPattern(QStringLiteral("^/rest/v1/presentations$"));
    const QString file = writePdf(2);
    const TamveloPresentation deck = pdfDeck(file, 2);
    const int bodiesBefore = TaskHandle::runningBodies();
    auto service = makeService(*quitter.client);
    service->ingest(deck, QUrl::fromLocalFile(file));

    // The whole create request has reached the listener.
    QTcpSocket* held = nullptr;
    QByteArray received;
    const auto requestComplete = [&] {
        if (!held && transport.silent.hasPendingConnections()) held = transport.silent.nextPendingConnection();
        if (!held) return false;
        received += held->readAll();
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0) return false;
        const QRegularExpression length(QStringLiteral("content-length: *(\\d+)"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = length.match(QString::fromLatin1(received.left(headEnd)));
        return match.hasMatch() && received.size() - headEnd - 4 >= match.captured(1).toLongLong();
    };
    ASSERT_TRUE(QTest::qWaitFor(requestComplete, 120000));
    ASSERT_TRUE(received.startsWith("POST "));

    service.reset();
    if (GetParam().answered) {
        PresentationDTO answered = *cache.loadCachedPresentation(deck.id);
        answered.name = QStringLiteral("Answered after the stop");
        const QByteArray body = sharedJSONEncoder().encode(answered);
        held->write("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
        held->flush();
    } else {
        // Nothing but the service's stop can end the request now.
        EXPECT_TRUE(QTest::qWaitFor([&] { return held->state() == QAbstractSocket::UnconnectedState; }, 20000))
            << "the create request outlived its service";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return TaskHandle::runningBodies() == bodiesBefore; }, 20000))
        << "the service's tasks did not end";
    EXPECT_EQ(cache.loadCachedPresentation(deck.id)->name.toStdString(), deck.name.toStdString());
    // The import stays queued for the next start's replay.
    QStringList types;
    for (const PendingOperation& op : queue.pendingOperations()) types << pendingOperationTypeName(op.type);
    EXPECT_EQ(types, (QStringList{"createPresentation", "uploadSource", "uploadAssets"}));
}

INSTANTIATE_TEST_SUITE_P(Stops, CloudIngestionStopTest,
                         testing::Values(StopCase{"Unanswered", false}, StopCase{"AnsweredAfterTheStop", true}),
                         testing::PrintToStringParamName());

TEST_F(CloudIngestionBackendTest, AnOnlineImportStoresRecordSourceSlidesAndThumbnails) {
    auto service = makeService(*user.client);
    QStringList states;
    QObject::connect(service.get(), &CloudIngestionService::stateChanged, [&] {
        if (states.isEmpty() || states.last() != service->stateName()) states << service->stateName();
    });
    const TamveloPresentation deck = importPdf(*service, 3);
    ASSERT_EQ(service->stateName(), QStringLiteral("synced")) << qPrintable(service->failureMessage());
    EXPECT_EQ(states, (QStringList{"creatingRecord", "uploadingSource", "uploadingAssets", "insertingSlides", "synced"}));
    const QUuid id = *service->lastSyncedPresentationId();
    EXPECT_EQ(id, deck.id);  // the row keeps the id the viewer shows the deck under
    const QList<PresentationDTO> decks = backendDecks();
    ASSERT_EQ(decks.size(), 1);
    ASSERT_TRUE(decks[0].sourceStoragePath);
    EXPECT_TRUE(decks[0].sourceStoragePath->endsWith("/source.pdf"));
    const QList<SlideDTO> slides = backendSlides(id);
    ASSERT_EQ(slides.size(), 3);
    EXPECT_EQ(slides[1].notes, QStringLiteral("Mention the numbers"));
    for (const SlideDTO& slide : slides) {
        ASSERT_TRUE(slide.fullImagePath && slide.thumbnailPath);
        const QByteArray jpeg = test::awaitTask(user.client->storage().from(QString(Bucket::presentationAssets)).download(*slide.fullImagePath));
        EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(1920, 1080));
        EXPECT_TRUE(cache.loadThumbnail(id, slide.slideNumber));
    }
    EXPECT_TRUE(cache.cachedSourceFileURL(id, QStringLiteral("pdf")));
    EXPECT_EQ(queue.pendingCount(), 0);
}

// The deck the viewer shows after an import is rehearsed at once, before anyone opens it from
// the library: the rehearsal lands in the history of the deck's backend row.
TEST_F(CloudIngestionBackendTest, ARehearsalOfAJustImportedDeckIsRecordedUnderItsBackendRow) {
    auto service = makeService(*user.client);
    const QUrl file = QUrl::fromLocalFile(writePdf(2));
    const TamveloPresentation imported = test::awaitTask(PresentViewerService::readPresentation(file));
    service->ingest(imported, file);
    test::awaitTask(service->activeTask(imported.id).finished());
    ASSERT_EQ(service->stateName(), QStringLiteral("synced")) << qPrintable(service->failureMessage());
    const QList<PresentationDTO> decks = backendDecks();
    ASSERT_EQ(decks.size(), 1);

    ManualClock clock{QDateTime::currentDateTimeUtc()};
    auto sessions = std::make_shared<SessionsRepository>(*user.client, &clock);
    MacRehearsalState rehearsal(MacRehearsalState::Services{sessions, &clock, [] {}});
    rehearsal.setPresentationId(imported.id);
    rehearsal.setTotalSlides(int(imported.slideCount()));
    rehearsal.start();
    const std::shared_ptr<RehearsalRecording> recording = rehearsal.recording();
    ASSERT_TRUE(recording);
    ASSERT_TRUE(test::runUntil([&] { return !recording->isBusy(); }));
    clock.advance(std::chrono::seconds(12));
    rehearsal.stop();
    ASSERT_TRUE(test::runUntil([&] { return !recording->isBusy(); }));

    const QList<PresentationSessionDTO> recorded = test::awaitTask(sessions->fetchSessions(decks[0].id));
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].durationSeconds, 12);
    EXPECT_TRUE(recorded[0].endedAt);
}

TEST_F(CloudIngestionBackendTest, AnOfflineImportOfTwentyPagesEndsCompleteAndUnduplicated) {
    auto service = makeService(*user.client);
    setConnected(*service, false);
    const TamveloPresentation deck = importPdf(*service, 20);
    EXPECT_EQ(service->stateName(), QStringLiteral("offline"));
    QStringList types;
    for (const PendingOperation& op : queue.pendingOperations()) {
        types << pendingOperationTypeName(op.type);
        EXPECT_EQ(op.entityId, deck.id);
        EXPECT_EQ(op.ownerId, user.id());
    }
    EXPECT_EQ(types, (QStringList{"createPresentation", "uploadSource", "uploadAssets"}));
    EXPECT_EQ(cache.loadCachedPresentation(deck.id)->slideCount, 20);
    EXPECT_TRUE(cache.loadSlideImage(deck.id, 20));
    EXPECT_TRUE(backendDecks().isEmpty());

    reconnectAndReplay(*service);
    EXPECT_EQ(queue.pendingCount(), 0);
    QList<PresentationDTO> decks = backendDecks();
    ASSERT_EQ(decks.size(), 1);
    const QUuid id = decks[0].id;
    ASSERT_TRUE(decks[0].sourceStoragePath);
    const QByteArray source = test::awaitTask(user.client->storage().from(QString(Bucket::presentationSources)).download(*decks[0].sourceStoragePath));
    EXPECT_TRUE(source.startsWith("%PDF"));
    QList<SlideDTO> slides = backendSlides(id);
    ASSERT_EQ(slides.size(), 20);
    EXPECT_EQ(slides[1].notes, QStringLiteral("Mention the numbers"));
    for (const SlideDTO& slide : slides) EXPECT_TRUE(slide.fullImagePath && slide.thumbnailPath) << slide.slideNumber;
    const QByteArray thumbnail = test::awaitTask(user.client->storage().from(QString(Bucket::presentationAssets)).download(*slides[19].thumbnailPath));
    EXPECT_LE(QImage::fromData(thumbnail).width(), 240);
    EXPECT_EQ(cache.loadCachedSlides(id).size(), 20);

    // The create's answer was lost and everything is replayed again: still one deck, 20 slides.
    queued(PendingOperationType::createPresentation, id);
    queued(PendingOperationType::uploadAssets, id);
    test::awaitTask(service->processPendingOperations());
    EXPECT_EQ(queue.pendingCount(), 0);
    EXPECT_EQ(backendDecks().size(), 1);
    EXPECT_EQ(backendSlides(id).size(), 20);
}

// A deck whose create fails is left alone for the rest of the pass: nothing is uploaded for a
// record that does not exist, and its uploads stay queued untried until the create gets through.
TEST_F(CloudIngestionBackendTest, AfterAFailedCreateNothingIsUploadedForThatDeckInThePass) {
    auto service = makeService(*user.client);
    setConnected(*service, false);
    const TamveloPresentation deck = importPdf(*service, 3);
    ASSERT_EQ(queue.pendingCount(), 3);
    // A name the backend refuses makes the create fail.
    PresentationDTO cached = *cache.loadCachedPresentation(deck.id);
    const QString name = cached.name;
    cached.name = QString(501, QLatin1Char('x'));
    cache.cachePresentation(cached);

    const auto storedFiles = [&] {
        const auto folderOf = [](const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/'))); };
        const QString sources = folderOf(StorageURLBuilder::sourcePath(user.id(), deck.id, QStringLiteral("pdf")));
        const QString slides = folderOf(StorageURLBuilder::slidePath(user.id(), deck.id, 1, SlideImageExtension::jpg));
        return test::awaitTask(user.client->storage().from(QString(Bucket::presentationSources)).list(sources)).size() +
               test::awaitTask(user.client->storage().from(QString(Bucket::presentationAssets)).list(slides)).size();
    };
    reconnectAndReplay(*service);
    QStringList tries;
    for (const PendingOperation& op : queue.pendingOperations())
        tries << QStringLiteral("%1 %2").arg(pendingOperationTypeName(op.type)).arg(op.retryCount);
    EXPECT_EQ(tries, (QStringList{"createPresentation 1", "uploadSource 0", "uploadAssets 0"}));
    EXPECT_EQ(storedFiles(), 0);
    EXPECT_TRUE(backendDecks().isEmpty());

    // Once the create gets through, the same queue completes the deck.
    cached.name = name;
    cache.cachePresentation(cached);
    test::awaitTask(service->processPendingOperations());
    EXPECT_EQ(queue.pendingCount(), 0);
    ASSERT_EQ(backendDecks().size(), 1);
    EXPECT_EQ(backendSlides(deck.id).size(), 3);
    for (const SlideDTO& slide : backendSlides(deck.id)) EXPECT_TRUE(slide.fullImagePath && slide.thumbnailPath);
    EXPECT_GT(storedFiles(), 0);
}

// Queued work waits for the user who queued it: another user's replay neither uploads nor
// drops it, sign-out keeps its files, the other user's library never lists it, and its owner's
// next sign-in (connected) uploads it.
TEST_F(CloudIngestionBackendTest, QueuedWorkOutlivesSignOutAndWaitsForItsOwner) {
    cache.setEvictionGuard([this](const QUuid& id) { return queue.hasOperationsFor(id); });
    TamveloPresentation deck;
    const PresentationDTO kept = test::deck(QStringLiteral("Uploaded earlier"));
    {
        auto service = makeService(*user.client);
        setConnected(*service, false);
        deck = importPdf(*service, 2);
        ASSERT_EQ(queue.pendingCount(), 3);
        test::awaitTask(service->shutDown());
    }
    cache.cachePresentation(kept);
    const auto libraryOf = [&](const QUuid& owner) {
        return LocalLibraryCache(cache, &queue, [owner] { return std::optional<QUuid>(owner); });
    };
    ASSERT_EQ(libraryOf(user.id()).waitingForUpload().size(), 1);

    cache.clearAll();  // sign-out
    EXPECT_FALSE(cache.loadCachedPresentation(kept.id));
    EXPECT_TRUE(cache.loadCachedPresentation(deck.id));
    EXPECT_TRUE(cache.loadSlideImage(deck.id, 2));
    EXPECT_TRUE(cache.cachedSourceFileURL(deck.id, QStringLiteral("pdf")));

    test::TestUser other = test::makeSignedInUser(QStringLiteral("Second User"));
    {
        auto service = makeService(*other.client);
        test::awaitTask(service->processPendingOperations());
        test::awaitTask(service->shutDown());
    }
    EXPECT_EQ(queue.pendingCount(), 3);
    EXPECT_TRUE(test::awaitTask(PresentationsRepository(*other.client).fetchAll()).isEmpty());
    EXPECT_TRUE(libraryOf(other.id()).waitingForUpload().isEmpty());
    EXPECT_TRUE(libraryOf(other.id()).loadAllCachedPresentations().isEmpty());
    EXPECT_EQ(libraryOf(user.id()).loadAllCachedPresentations().size(), 1);

    // The owner signs in again with the network there: no reconnection is needed.
    auto service = makeService(*user.client);
    QSignalSpy replayed(service.get(), &CloudIngestionService::replayFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return replayed.count() == 1; }, 120000));
    EXPECT_EQ(queue.pendingCount(), 0);
    ASSERT_EQ(backendDecks().size(), 1);
    EXPECT_EQ(backendSlides(deck.id).size(), 2);
    EXPECT_TRUE(libraryOf(user.id()).waitingForUpload().isEmpty());
}

// Once the record exists, what does not get up is queued under the record's id, from pictures
// kept in the cache, and the state says what is missing; the next replay completes the deck.
TEST_F(CloudIngestionBackendTest, AnOnlineImportWhoseUploadsFailAfterItsRecordExistsIsQueuedUnderIt) {
    struct Case {
        const char* name;
        const char* dropped;  // request paths that get no answer
        QString message;
        QStringList queued;
        int slidesWithoutImages;
    };
    const Case cases[] = {
        {"two slides and the source", "presentation-sources|/slides/00[34]\\.jpg", L10n::Sync::slidesUploadPending(2, 4),
         {"uploadSource", "uploadAssets"}, 2},
        {"the source only", "presentation-sources", L10n::Sync::sourceUploadPending(), {"uploadSource"}, 0},
        {"the slide rows", "/rest/v1/slides", L10n::Sync::slidesUploadPending(4, 4), {"uploadAssets"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DroppingNetwork network;
        test::TestUser dropping = userThrough(network, QStringLiteral("Dropping"));
        auto service = makeService(*dropping.client);
        network.dropped.setPattern(QString::fromLatin1(c.dropped));
        importPdf(*service, 4);
        EXPECT_EQ(service->stateName(), QStringLiteral("failed"));
        EXPECT_EQ(service->failureMessage(), c.message);
        ASSERT_TRUE(service->lastSyncedPresentationId());
        const QUuid id = *service->lastSyncedPresentationId();
        QStringList types;
        for (const PendingOperation& op : queue.pendingOperations()) {
            types << pendingOperationTypeName(op.type);
            EXPECT_EQ(op.entityId, id);
        }
        EXPECT_EQ(types, c.queued);
        for (int n = 1; n <= 4; ++n) EXPECT_TRUE(cache.loadSlideImage(id, n)) << n;
        SlidesRepository slides(*dropping.client);
        network.dropped.setPattern(QString());
        if (c.slidesWithoutImages >= 0) {
            int withoutImages = 0;
            for (const SlideDTO& slide : test::awaitTask(slides.fetchSlides(id))) withoutImages += !slide.fullImagePath;
            EXPECT_EQ(withoutImages, c.slidesWithoutImages);
        }

        test::awaitTask(service->processPendingOperations());
        EXPECT_EQ(queue.pendingCount(), 0);
        const QList<SlideDTO> stored = test::awaitTask(slides.fetchSlides(id));
        ASSERT_EQ(stored.size(), 4);
        for (const SlideDTO& slide : stored) EXPECT_TRUE(slide.fullImagePath && slide.thumbnailPath) << slide.slideNumber;
        EXPECT_TRUE(test::awaitTask(PresentationsRepository(*dropping.client).fetchOne(id))->sourceStoragePath);
        test::awaitTask(service->shutDown());
    }
}

// Stopping the service (sign-out, quit) while a slide picture is on its way up ends the import,
// or the replay of its queued work at the next start, there: no further upload, slide row or any
// other request goes after the stop, even once the request in flight fails. The deck's work stays
// queued, and a start that is not stopped finishes it.
TEST_F(CloudIngestionBackendTest, AnUploadStoppedPartWaySendsNothingMoreAndALaterStartFinishesIt) {
    HoldingNetwork transport;
    ASSERT_TRUE(transport.silent.isListening());
    test::TestUser stopper = userThrough(transport, QStringLiteral("Stopper"));
    transport.held.setPattern(QStringLiteral("/slides/002\\.jpg$"));
    const QString file = writePdf(5);
    const TamveloPresentation deck = pdfDeck(file, 5);
    // Stops `service` once its held request has reached the listener, then fails that request.
    const auto stopWhileHeld = [&](std::unique_ptr<CloudIngestionService> service) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return transport.holding && transport.silent.hasPendingConnections(); }, 120000));
        const qsizetype requestsBeforeStop = transport.requested.size();
        EXPECT_TRUE(stopCuttingHeld(*service, transport));
        EXPECT_EQ(transport.requested.mid(requestsBeforeStop).join(u' ').toStdString(), "") << "requested after the stop";
        EXPECT_TRUE(service->activeTask(deck.id).isFinished());
        QStringList types;
        for (const PendingOperation& op : queue.pendingOperations()) types << pendingOperationTypeName(op.type);
        EXPECT_TRUE(types.contains(QStringLiteral("uploadAssets"))) << types.join(u' ').toStdString();
    };

    {
        SCOPED_TRACE("the import");
        auto importing = makeService(*stopper.client);
        importing->ingest(deck, QUrl::fromLocalFile(file));
        stopWhileHeld(std::move(importing));
    }
    {
        SCOPED_TRACE("the replay at the next start");
        transport.holding = false;
        auto replaying = makeService(*stopper.client);
        setConnected(*replaying, false);
        network->deliver(path(true));  // the replay starts
        stopWhileHeld(std::move(replaying));
    }

    transport.held.setPattern(QString());
    // The start replays the queued work on its own, the network being there; a second replay
    // asked for beside it would race it for the same work.
    auto finishing = makeService(*stopper.client);
    EXPECT_TRUE(test::runUntil([&] { return queue.pendingCount() == 0; }, 120000)) << queue.pendingCount();
    const QList<SlideDTO> stored = test::awaitTask(SlidesRepository(*stopper.client).fetchSlides(deck.id));
    ASSERT_EQ(stored.size(), 5);
    for (const SlideDTO& slide : stored) EXPECT_TRUE(slide.fullImagePath && slide.thumbnailPath) << slide.slideNumber;
    test::awaitTask(finishing->shutDown());
}

// A copy made in the library while the deck's slide pictures and source still wait to go up
// gets that work too: once the replay lands it, both decks have every slide's pictures and the
// source under their own folders, so neither depends on the other.
TEST_F(CloudIngestionBackendTest, ACopyMadeWhileTheDecksUploadsWaitIsWholeOnceTheyLand) {
    DroppingNetwork network;
    test::TestUser copier = userThrough(network, QStringLiteral("Copier"));
    auto service = makeService(*copier.client);
    network.dropped.setPattern(QStringLiteral("presentation-sources|/slides/00[34]\\.jpg"));
    const TamveloPresentation deck = importPdf(*service, 4);
    ASSERT_EQ(queue.pendingCount(), 2);
    network.dropped.setPattern(QString());

    test::OwnersLibrary window(copier, cache, queue);
    LibraryViewModel& library = window.view;
    test::awaitTask(library.lists().loadLibrary());
    test::awaitTask(library.lists().duplicatePresentation(deck.id));
    const std::optional<QUuid> copy = library.lists().selectedPresentationId();
    ASSERT_TRUE(copy && *copy != deck.id) << library.lists().errorText().toStdString();

    test::awaitTask(service->processPendingOperations());
    EXPECT_EQ(queue.pendingCount(), 0);
    SlidesRepository slides(*copier.client);
    for (const QUuid& id : {deck.id, *copy}) {
        SCOPED_TRACE(id == deck.id ? "the original" : "the copy");
        const QString folder = QLatin1Char('/') + upperUUIDString(id) + QLatin1Char('/');
        const QList<SlideDTO> stored = test::awaitTask(slides.fetchSlides(id));
        ASSERT_EQ(stored.size(), 4);
        for (const SlideDTO& slide : stored) {
            ASSERT_TRUE(slide.fullImagePath && slide.thumbnailPath) << slide.slideNumber;
            EXPECT_TRUE(slide.fullImagePath->contains(folder, Qt::CaseInsensitive)) << slide.fullImagePath->toStdString();
            EXPECT_TRUE(slide.thumbnailPath->contains(folder, Qt::CaseInsensitive)) << slide.thumbnailPath->toStdString();
        }
        const std::optional<QString> source = test::awaitTask(PresentationsRepository(*copier.client).fetchOne(id))->sourceStoragePath;
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->contains(folder, Qt::CaseInsensitive)) << source->toStdString();
    }
    test::awaitTask(service->shutDown());
}

// While a deck has work still to go up, its local copy is the truth: its page opened before
// the replay shows and keeps its slides, a copy made then (the backend has no record to copy)
// and the original deleted after, a slide list emptied by an earlier fault, all end with every
// slide in the backend; with neither slides nor source left, the deck is kept, failed, and a
// Retry makes it due again.
TEST_F(CloudIngestionBackendTest, APendingDecksLocalCopyHoldsUntilItsWorkLands) {
    constexpr int kPages = 5;
    enum class Before { openItsPage, copyItThenDeleteIt, emptyItsSlideList, loseSlidesAndSource };
    const struct {
        const char* name;
        Before before;
        bool lands;
    } cases[] = {
        {"its page is opened", Before::openItsPage, true},
        {"it is copied, then deleted", Before::copyItThenDeleteIt, true},
        {"its slide list was emptied", Before::emptyItsSlideList, true},
        {"its slides and source are gone", Before::loseSlidesAndSource, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestUser owner = test::makeSignedInUser(QStringLiteral("Pending owner"));
        auto service = makeService(*owner.client);
        setConnected(*service, false);
        const TamveloPresentation deck = importPdf(*service, kPages);
        ASSERT_EQ(queue.pendingCount(), 3);
        // The monitor still says offline, so no replay starts by itself: the test runs it.

        test::OwnersLibrary window(owner, cache, queue);
        LibraryViewModel& library = window.view;
        test::awaitTask(library.lists().loadLibrary());
        QUuid expected = deck.id;
        switch (c.before) {
        case Before::openItsPage:
            library.lists().setSelectedPresentationId(deck.id);
            test::awaitTask(library.detail().loadPresentationDetail(deck.id));
            EXPECT_EQ(library.detail().selectedPresentationSlides().size(), kPages);
            break;
        case Before::copyItThenDeleteIt: {
            test::awaitTask(library.lists().duplicatePresentation(deck.id));
            ASSERT_FALSE(library.lists().hasError()) << library.lists().errorText().toStdString();
            expected = *library.lists().selectedPresentationId();
            ASSERT_NE(expected, deck.id);
            test::awaitTask(library.detail().loadPresentationDetail(expected));
            EXPECT_EQ(library.detail().selectedPresentationSlides().size(), kPages);
            test::awaitTask(library.lists().deletePresentation(deck.id));
            ASSERT_FALSE(library.lists().hasError()) << library.lists().errorText().toStdString();
            break;
        }
        case Before::emptyItsSlideList: cache.cacheSlides({}, deck.id); break;
        case Before::loseSlidesAndSource:
            cache.cacheSlides({}, deck.id);
            QFile::remove(cache.cachedSourceFileURL(deck.id, QStringLiteral("pdf"))->toLocalFile());
            break;
        }
        EXPECT_EQ(cache.loadCachedSlides(expected).size(), c.before == Before::openItsPage || c.before == Before::copyItThenDeleteIt ? kPages : 0);

        test::awaitTask(service->processPendingOperations());
        test::awaitTask(library.lists().loadLibrary());
        const std::optional<PresentationDTO> stored = test::awaitTask(PresentationsRepository(*owner.client).fetchOne(expected));
        if (c.lands) {
            EXPECT_EQ(queue.pendingCount(), 0);
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->slideCount, kPages);
            EXPECT_EQ(test::awaitTask(SlidesRepository(*owner.client).fetchSlides(expected)).size(), kPages);
            EXPECT_FALSE(library.lists().isWaitingForUpload(upperUUIDString(expected)));
        } else {
            // The record went up, the slides could not: the deck stays listed, failed, not emptied.
            EXPECT_EQ(queue.failedUploads(), QSet<QUuid>{deck.id});
            EXPECT_TRUE(library.lists().hasFailedUpload(upperUUIDString(deck.id)));
            // A Retry replays it at once; with still nothing to redo it from, it fails again.
            QSignalSpy asked(&queue, &PendingOperationsQueue::replayAsked);
            library.lists().retryUpload(upperUUIDString(deck.id));
            EXPECT_EQ(asked.count(), 1);
            test::awaitTask(service->processPendingOperations());
            EXPECT_EQ(queue.failedUploads(), QSet<QUuid>{deck.id});
            test::awaitTask(library.lists().deletePresentation(deck.id));
            EXPECT_EQ(queue.pendingCount(), 0);
        }
        for (const PendingOperation& op : queue.pendingOperations()) queue.remove(op);
        test::awaitTask(service->shutDown());
    }
}

// A copy is given only the cache's own source copies to upload, as the replay reads nothing
// else: a queued upload naming any other file (the queue's file edited) carries nothing over.
TEST_F(CloudIngestionBackendTest, ACopyIsGivenOnlyTheCachesOwnSourceCopiesToUpload) {
    const QUuid original = QUuid::createUuid();
    const QUuid copy = QUuid::createUuid();
    const QString elsewhere = writePdf(1);
    cache.cacheSourceFile(QUrl::fromLocalFile(elsewhere), original);
    const std::optional<QUrl> kept = cache.cachedSourceFileURL(original, QStringLiteral("pdf"));
    ASSERT_TRUE(kept);
    const struct {
        const char* name;
        QString path;
        bool carried;
    } cases[] = {{"the cache's copy", kept->toLocalFile(), true}, {"a file elsewhere", elsewhere, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        queue.enqueue(PendingOperation::makeSourceUpload(original, QUrl::fromLocalFile(c.path), user.id()));
        LocalLibraryCache(cache, &queue).carryWaitingUploads(original, copy);
        int queuedForCopy = 0;
        for (const PendingOperation& op : queue.pendingOperations()) {
            if (op.entityId != copy) continue;
            ++queuedForCopy;
            EXPECT_EQ(op.sourceUploadPath(), cache.cachedSourceFileURL(copy, QStringLiteral("pdf"))->toLocalFile());
        }
        EXPECT_EQ(queuedForCopy, c.carried ? 1 : 0);
        EXPECT_EQ(cache.cachedSourceFileURL(copy, QStringLiteral("pdf")).has_value(), c.carried);
        for (const PendingOperation& op : queue.pendingOperations()) queue.remove(op);
        cache.deleteCache(copy);
    }
}

TEST_F(CloudIngestionBackendTest, EveryOperationTypeReplaysAsItsHandlerSays) {
    auto service = makeService(*user.client);
    PresentationDTO::Insert insert;
    insert.userId = user.id();
    insert.name = QStringLiteral("Existing");
    const PresentationDTO deck = test::awaitTask(PresentationsRepository(*user.client).create(insert));
    insert.name = QStringLiteral("Deleted here");
    const PresentationDTO deleted = test::awaitTask(PresentationsRepository(*user.client).create(insert));
    SlideDTO::Insert slide;
    slide.presentationId = deck.id;
    slide.slideNumber = 1;
    test::awaitTask(SlidesRepository(*user.client).createSlides({slide}));
    ScriptsRepository scripts(*user.client);
    const ScriptDTO script = test::awaitTask(scripts.createScript("Draft", "text", std::nullopt, TeleprompterSettingsDTO::defaultSettings()));

    ScriptDTO::Update rename;
    rename.name = QStringLiteral("Final");
    queued(PendingOperationType::touchPresentation, deck.id);
    queued(PendingOperationType::starPresentation, deck.id, R"({"isStarred":true})");
    queued(PendingOperationType::starPresentation, deck.id, R"({"isStarred":true})");  // a set, not a toggle
    queued(PendingOperationType::updateSlideNotes, deck.id, R"({"slideNumber":1,"notes":"Queued note"})");
    queued(PendingOperationType::updateScript, script.id, sharedJSONEncoder().encode(rename));
    for (auto type : {PendingOperationType::updatePresentation, PendingOperationType::createScript,
                      PendingOperationType::deleteScript})
        queued(type, deck.id);
    queued(PendingOperationType::deletePresentation, deleted.id);
    queued(PendingOperationType::deletePresentation, QUuid::createUuid());  // never reached the backend
    queued(PendingOperationType::uploadSource, deck.id, R"(["not","a","map"])");
    queued(PendingOperationType::uploadSource, deck.id, R"({"url":"/etc/passwd"})");
    queued(PendingOperationType::updateSlideNotes, deck.id, R"({"slide":1})");
    queued(PendingOperationType::createPresentation, QUuid::createUuid());
    const auto lostSlides = queued(PendingOperationType::uploadAssets, QUuid::createUuid());
    const auto brokenScript = queued(PendingOperationType::updateScript, script.id, "not json");
    PendingOperation exhausted = PendingOperation::make(PendingOperationType::touchPresentation, deck.id, {}, user.id());
    exhausted.retryCount = 5;
    queue.enqueue(exhausted);

    LogCapture log;
    reconnectAndReplay(*service);
    const QStringList lines = log.messages(QStringLiteral("CloudIngestion"));
    EXPECT_EQ(lines.filter("Unimplemented retry for operation type").size(), 3);
    EXPECT_TRUE(lines.contains("Invalid source upload operation, removing"));
    EXPECT_EQ(lines.filter("Source file outside the cache, removing").size(), 1);
    EXPECT_TRUE(lines.contains("Invalid notes payload, removing operation"));
    EXPECT_EQ(lines.filter("No cached presentation for").size(), 1);
    EXPECT_EQ(lines.filter("No cached slides found for").size(), 1);
    EXPECT_EQ(lines.filter("exceeded max retries, removing").size(), 1);

    for (const PresentationDTO& listed : backendDecks()) EXPECT_NE(listed.id, deleted.id);
    const auto row = test::awaitTask(PresentationsRepository(*user.client).fetchOne(deck.id));
    EXPECT_TRUE(row->isStarred);
    EXPECT_GT(row->lastAccessedAt, deck.lastAccessedAt);
    EXPECT_EQ(backendSlides(deck.id)[0].notes, QStringLiteral("Queued note"));
    EXPECT_EQ(test::awaitTask(scripts.fetchScript(script.id))->name, QStringLiteral("Final"));
    // Only the unreadable script update stays, counting its failed attempt, and the slides
    // that nothing is left to redo from: kept, failed, for the user's Retry or Delete.
    ASSERT_EQ(queue.pendingCount(), 2);
    const QList<PendingOperation> left = queue.pendingOperations();
    const auto scriptLeft = std::find_if(left.begin(), left.end(), [&](const PendingOperation& op) { return op.id == brokenScript.id; });
    ASSERT_NE(scriptLeft, left.end());
    EXPECT_EQ(scriptLeft->retryCount, 1);
    const auto slidesLeft = std::find_if(left.begin(), left.end(), [&](const PendingOperation& op) { return op.id == lostSlides.id; });
    ASSERT_NE(slidesLeft, left.end());
    EXPECT_TRUE(queue.isGivenUp(*slidesLeft));
    EXPECT_EQ(queue.failedUploads(), QSet<QUuid>{*lostSlides.entityId});
}

TEST_F(CloudIngestionBackendTest, ShuttingDownDuringAReplayEndsItBeforeTheServiceGoes) {
    auto service = makeService(*user.client);
    for (int i = 0; i < 10; ++i) queued(PendingOperationType::touchPresentation, QUuid::createUuid());
    setConnected(*service, false);
    network->deliver(path(true));  // the replay starts with the first request in flight
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->networkMonitor().isConnected(); }, 5000));
    test::awaitTask(service->shutDown());
    service.reset();  // no request of the replay is left to come back to it
    EXPECT_GE(queue.pendingCount(), 1);
}

TEST_F(CloudIngestionBackendTest, TheDownloaderFillsAnEmptyCacheAndThenFetchesNothingMore) {
    auto service = makeService(*user.client);
    importPdf(*service, 3);
    const PresentationDTO row = backendDecks().at(0);
    const QList<SlideDTO> slides = backendSlides(row.id);

    QTemporaryDir other;
    LocalCacheManager fresh(other.path() + QStringLiteral("/Cache"), keychain);
    SystemClock clock;
    AssetDownloader downloader(*user.client, fresh, clock);
    QStringList texts;
    QObject::connect(&downloader, &AssetDownloader::stateChanged, [&] { texts << downloader.stateText(); });
    test::awaitTask(downloader.downloadAssets(row, slides));
    EXPECT_EQ(downloader.state().kind, DownloadState::Kind::completed);
    EXPECT_TRUE(fresh.cachedSourceFileURL(row.id, QStringLiteral("pdf")));
    for (const SlideDTO& slide : slides) {
        EXPECT_TRUE(fresh.loadSlideImage(row.id, slide.slideNumber));
        EXPECT_TRUE(fresh.loadThumbnail(row.id, slide.slideNumber));
    }
    EXPECT_EQ(texts.size(), 1 + 1 + 3 + 3 + 1);  // preparing, source, 3 slides, 3 thumbnails, done
    texts.clear();
    test::awaitTask(downloader.downloadAssets(row, slides));
    EXPECT_EQ(texts.size(), 2);  // preparing, done: everything was cached

    PresentationDTO missing = row;
    missing.id = QUuid::createUuid();
    missing.sourceStoragePath = QStringLiteral("nobody/nothing/source.pdf");
    EXPECT_ANY_THROW(test::awaitTask(downloader.downloadAssets(missing, slides)));
    EXPECT_EQ(downloader.state().kind, DownloadState::Kind::failed);
}

}  // namespace
}  // namespace tamvelo
