// A deck's work belongs to the deck and to its owner, against the running stand-in. Deleting a
// deck ends its import, replay or downloads at whatever step they are, and nothing of it is
// asked of the backend or written here afterwards (a delete of its record excepted); a replay
// pass across a change of session leaves the previous user's work to them, untried and uncounted.
#include "BackendClient/AuthClient.h"
#include "LibraryTestSupport.h"
#include "Platform/SystemClock.h"
#include "TamveloData/Bucket.h"
#include "TamveloData/PresentationFoldersRepository.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/StorageURLBuilder.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/library/folders/LibraryFolders.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "TamveloMac/sync/LocalLibraryCache.h"
#include "support/RunUntil.h"
#include "sync/IngestionBackendFixture.h"

#include <QDirIterator>

namespace tamvelo {
namespace {

using test::HoldingNetwork;
using test::pdfDeck;
using test::path;

class DeckWorkOwnershipTest : public test::IngestionBackendFixture {
protected:
    // The files of the cache that belong to deck `id`.
    QStringList cachedFilesOf(const QUuid& id) const {
        QStringList found;
        const QString name = upperUUIDString(id);
        QDirIterator files(*cache.cacheDirectory(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(name, Qt::CaseInsensitive)) found << path;
        }
        return found;
    }
    // What a program killed now would find of deck `id`'s work at its next start.
    QStringList queuedOnDiskFor(const QUuid& id) {
        PendingOperationsQueue reloaded(queue.filePath(), queueClock);
        QStringList types;
        for (const PendingOperation& op : reloaded.pendingOperations())
            if (op.entityId == id) types << pendingOperationTypeName(op.type);
        return types;
    }
};

// The moments of a deck's work at which it is deleted: in its import (before its record is
// asked for, while the record is made, while its source or a slide goes up), in the replay of
// its queued work after an offline import (while its record is made, while a slide goes up) and
// in the replay of a copy the backend made, whose record this computer has not kept (while that
// record is read); and its folder deleted with its decks while its slides go up.
// A record whose create was on its way when the deck was deleted lands after the delete, and
// is deleted there after it; any other request of the deck's is given up at once.
TEST_F(DeckWorkOwnershipTest, ADeleteEndsTheDecksWorkAtEveryMoment) {
    enum class Work { import, replay, replayOfCopy };
    const struct {
        const char* name;
        Work work;
        const char* held;  // the request the delete comes during; none: before the record is asked for
        bool landsLate;    // the held request reaches the backend after the delete
        bool itsFolder = false;  // its folder is deleted with its decks
    } moments[] = {
        {"before its record", Work::import, nullptr, false},
        {"while its record is created", Work::import, "^/rest/v1/presentations$", true},
        {"while its source goes up", Work::import, "/presentation-sources/", false},
        {"while its slides go up", Work::import, "/slides/002\\.jpg$", false},
        {"while the replay creates its record", Work::replay, "^/rest/v1/presentations$", true},
        {"while the replay's slides go up", Work::replay, "/slides/002\\.jpg$", false},
        {"while the replay reads a copy's record", Work::replayOfCopy, "^/rest/v1/presentations$", false},
        {"its folder, while its slides go up", Work::import, "/slides/002\\.jpg$", false, true},
    };
    // Nothing of a deleted deck is asked of the backend but a read or a delete of its record.
    const QRegularExpression written(QStringLiteral("/storage/v1/object/|/rest/v1/slides|^(POST|PATCH) /rest/v1/presentations"));
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        HoldingNetwork transport;
        ASSERT_TRUE(transport.silent.isListening());
        test::TestUser owner = userThrough(transport, QStringLiteral("Deleting owner"));
        auto service = makeService(*owner.client);
        test::OwnersLibrary window(owner, cache, queue);
        LibraryViewModel& library = window.view;
        const QString file = writePdf(4);
        const TamveloPresentation deck = pdfDeck(file, 4);
        // The deck deleted: the imported one, or its copy.
        QUuid going = deck.id;

        qsizetype callsAtDelete = -1;
        QStringList onDiskRightAfter;
        std::optional<FolderDTO> folder;
        std::optional<QCoro::Task<>> folderDeleting;
        // The row's Delete (or the folder's, with its decks), as the library's menus start it;
        // a kill right after finds on disk what this reads.
        const auto deleteIt = [&] {
            callsAtDelete = transport.calls.size();
            if (folder)
                folderDeleting.emplace(library.folderManagement().deleteFolder(*folder, PresentationFolderDeleteMode::deletePresentations));
            else
                library.lists().deletePresentation(upperUUIDString(going));
            onDiskRightAfter = queuedOnDiskFor(going);
            onDiskRightAfter << cachedFilesOf(going);
        };
        std::optional<QCoro::Task<>> replaying;
        if (moment.work == Work::replay) {
            setConnected(*service, false);
            service->ingest(deck, QUrl::fromLocalFile(file));
            test::awaitTask(service->activeTask(deck.id).finished());
            ASSERT_EQ(queue.pendingCount(), 3);
        }
        if (moment.work == Work::replayOfCopy) {
            // The deck went up whole; the backend copied it, and the copy's slides go up from
            // this computer's files, as a copy made while the library was not read leaves them.
            service->ingest(deck, QUrl::fromLocalFile(file));
            test::awaitTask(service->activeTask(deck.id).finished());
            ASSERT_EQ(queue.pendingCount(), 0);
            going = test::awaitTask(PresentationsRepository(*owner.client).duplicate(deck.id));
            cache.copyCachedSlides(deck.id, going);
            queue.enqueue(PendingOperation::make(PendingOperationType::uploadAssets, going, std::nullopt, owner.id()));
            ASSERT_FALSE(cache.loadCachedPresentation(going));
        }
        transport.held.setPattern(QString::fromLatin1(moment.held ? moment.held : ""));
        QMetaObject::Connection beforeTheRecord;
        if (!moment.held)
            beforeTheRecord = QObject::connect(service.get(), &CloudIngestionService::queuedForLater, [&] {
                QObject::disconnect(beforeTheRecord);
                deleteIt();
            });
        if (moment.work == Work::import) service->ingest(deck, QUrl::fromLocalFile(file));
        else replaying.emplace(service->processPendingOperations());
        if (moment.held) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return transport.holding && transport.heldArrived(); }, 120000));
            if (moment.itsFolder) {
                PresentationFoldersRepository folders(*owner.client);
                folder = test::awaitTask(folders.createFolder(QStringLiteral("Going"), std::nullopt, QStringLiteral("folder")));
                test::awaitTask(folders.movePresentation(deck.id, folder->id));
                test::awaitTask(library.lists().loadLibrary());
                ASSERT_EQ(library.lists().presentationCount(upperUUIDString(folder->id)), 1);
            }
            deleteIt();
            if (moment.landsLate) {
                transport.passHeldOn();
            } else {
                EXPECT_TRUE(test::runUntil([&] { return transport.heldDropped(); }, 20000)) << "the held request outlived the delete";
                transport.cutHeld();
            }
        }
        ASSERT_GE(callsAtDelete, 0) << "the deck was never deleted";
        // Its record's delete only, and no file of it.
        EXPECT_EQ(onDiskRightAfter.join(u' ').toStdString(), "deletePresentation") << "what a kill right after the delete leaves";

        if (replaying) test::awaitTask(std::move(*replaying));
        if (folderDeleting) test::awaitTask(std::move(*folderDeleting));
        EXPECT_TRUE(test::runUntil([&] { return service->activeTask(going).isFinished() && queue.pendingCount() == 0; }, 120000))
            << queue.pendingCount();
        EXPECT_EQ(transport.calls.mid(callsAtDelete).filter(written).join(u' ').toStdString(), "") << "asked after the delete";
        for (const PresentationDTO& listed : test::awaitTask(PresentationsRepository(*owner.client).fetchAll()))
            EXPECT_NE(listed.id, going) << "the deck is still in the backend's library";
        EXPECT_EQ(cachedFilesOf(going).join(u' ').toStdString(), "") << "kept in the cache";
        EXPECT_FALSE(library.lists().isWaitingForUpload(upperUUIDString(going)));
        test::awaitTask(service->shutDown());
        for (const PendingOperation& op : queue.pendingOperations()) queue.remove(op);
    }
}

// A deck whose files are only in the backend is deleted while they come down: the thumbnails
// its page brings, or the source and pictures it opens with. The download in flight is dropped
// at once, its answer (let through after the delete) is written nowhere, and nothing of the
// deck is asked for or kept here afterwards.
TEST_F(DeckWorkOwnershipTest, ADeleteEndsTheDecksDownloads) {
    const struct {
        const char* name;
        const char* held;  // the download the delete comes during
        bool opening;      // the files it opens with; else its page's thumbnails
    } downloads[] = {
        {"its page's thumbnails", "/authenticated/presentation-assets/.*/thumbnails/002\\.", false},
        {"its source, as it opens", "/authenticated/presentation-sources/", true},
        {"its pictures, as it opens", "/authenticated/presentation-assets/.*/slides/002\\.", true},
    };
    const QRegularExpression fetched(QStringLiteral("^GET /storage/v1/object/"));
    for (const auto& download : downloads) {
        SCOPED_TRACE(download.name);
        HoldingNetwork transport;
        ASSERT_TRUE(transport.silent.isListening());
        test::TestUser owner = userThrough(transport, QStringLiteral("Downloading owner"));
        auto service = makeService(*owner.client);
        const TamveloPresentation deck = importPdf(*service, 4);
        ASSERT_EQ(queue.pendingCount(), 0);
        cache.deleteCache(deck.id);  // as on another computer of the owner's
        test::OwnersLibrary window(owner, cache, queue);
        LibraryViewModel& library = window.view;
        test::awaitTask(library.lists().loadLibrary());
        ASSERT_EQ(library.lists().presentations().size(), 1);
        const PresentationDTO row = library.lists().presentations().at(0);
        const QList<SlideDTO> slides = test::awaitTask(SlidesRepository(*owner.client).fetchSlides(deck.id));
        ASSERT_EQ(slides.size(), 4);

        transport.held.setPattern(QString::fromLatin1(download.held));
        SystemClock clock;
        AssetDownloader downloader(*owner.client, cache, clock);
        std::optional<QCoro::Task<>> opening;
        if (download.opening) opening.emplace(downloader.downloadAssets(row, slides, window.cache.deckWork(deck.id)));
        else library.lists().setSelectedPresentationId(deck.id);  // its page shows
        ASSERT_TRUE(QTest::qWaitFor([&] { return transport.holding && transport.heldArrived(); }, 120000));
        const qsizetype callsAtDelete = transport.calls.size();
        library.lists().deletePresentation(upperUUIDString(deck.id));
        transport.passHeldOn();
        // Either the client gives the held download up, or its answer comes and is kept.
        EXPECT_TRUE(QTest::qWaitFor([&] { return transport.heldDropped() || !cachedFilesOf(deck.id).isEmpty(); }, 120000));
        EXPECT_TRUE(transport.heldDropped()) << "the download went on";
        if (opening) {
            EXPECT_THROW(test::awaitTask(std::move(*opening)), CancellationError);
        }
        EXPECT_TRUE(test::runUntil([&] { return queue.pendingCount() == 0; }, 120000)) << "its delete never landed";
        EXPECT_EQ(cachedFilesOf(deck.id).join(u' ').toStdString(), "") << "kept in the cache";
        EXPECT_EQ(transport.calls.mid(callsAtDelete).filter(fetched).join(u' ').toStdString(), "") << "asked after the delete";
        test::awaitTask(service->shutDown());
        for (const PendingOperation& op : queue.pendingOperations()) queue.remove(op);
    }
}

// A's decks are queued offline and their replay is running when A's session ends there, or
// A's client is signed in as B: the pass ends, nothing of A's lands in B's account, no try of
// A's work is counted, and A's next sign-in takes all of it up into A's account.
TEST_F(DeckWorkOwnershipTest, AReplayAcrossAChangeOfSessionLeavesTheWorkToItsOwner) {
    const struct {
        const char* name;
        bool another;  // another user signs in; else the session just ends
    } changes[] = {{"another user signs in", true}, {"the session ends", false}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        HoldingNetwork transport;
        ASSERT_TRUE(transport.silent.isListening());
        test::TestUser first = userThrough(transport, QStringLiteral("First owner"));
        auto service = makeService(*first.client);
        setConnected(*service, false);
        const TamveloPresentation one = importPdf(*service, 2);
        const TamveloPresentation two = importPdf(*service, 2);
        ASSERT_EQ(queue.pendingCount(), 6);

        transport.held.setPattern(QStringLiteral("^/rest/v1/presentations$"));
        QCoro::Task<> replaying = service->processPendingOperations();
        ASSERT_TRUE(QTest::qWaitFor([&] { return transport.holding && transport.heldArrived(); }, 120000));
        // The session changes under the pass, as when it ends elsewhere (and another user signs in).
        std::optional<AuthSession> second;
        if (change.another)
            second = test::signInThroughClient(*first.client, test::uniqueEmail(QStringLiteral("second")), QStringLiteral("Second owner"));
        else
            first.client->auth().forgetSession();
        transport.passHeldOn();  // the first deck's create, sent under the first session, lands
        test::awaitTask(std::move(replaying));

        if (second) {
            ASSERT_NE(second->user.id, first.id());
            EXPECT_TRUE(test::awaitTask(PresentationsRepository(*first.client).fetchAll()).isEmpty()) << "in the second account";
            for (const TamveloPresentation& deck : {one, two}) {
                const QString folder = StorageURLBuilder::folder(second->user.id, deck.id);
                EXPECT_TRUE(test::awaitTask(first.client->storage().from(QString(Bucket::presentationSources)).list(folder)).isEmpty());
                EXPECT_TRUE(test::awaitTask(first.client->storage().from(QString(Bucket::presentationAssets)).list(folder + QStringLiteral("/slides"))).isEmpty());
            }
        }
        ASSERT_GE(queue.pendingCount(), 5);
        for (const PendingOperation& op : queue.pendingOperations()) {
            EXPECT_EQ(op.retryCount, 0) << pendingOperationTypeName(op.type).toStdString();
            EXPECT_EQ(op.ownerId, first.id());
        }
        EXPECT_TRUE(queue.failedUploads().isEmpty());

        // The owner signs in again: the work goes up, into the owner's account.
        test::signInThroughClient(*first.client, first.email, QStringLiteral("First owner"));
        transport.held.setPattern(QString());
        test::awaitTask(service->processPendingOperations());
        EXPECT_EQ(queue.pendingCount(), 0);
        const QList<PresentationDTO> decks = test::awaitTask(PresentationsRepository(*first.client).fetchAll());
        ASSERT_EQ(decks.size(), 2);
        for (const PresentationDTO& deck : decks) {
            EXPECT_EQ(deck.userId, first.id());
            EXPECT_TRUE(deck.sourceStoragePath);
            const QList<SlideDTO> slides = test::awaitTask(SlidesRepository(*first.client).fetchSlides(deck.id));
            ASSERT_EQ(slides.size(), 2);
            for (const SlideDTO& slide : slides) EXPECT_TRUE(slide.fullImagePath && slide.thumbnailPath) << slide.slideNumber;
        }
        test::awaitTask(service->shutDown());
        for (const PendingOperation& op : queue.pendingOperations()) queue.remove(op);
    }
}

}  // namespace
}  // namespace tamvelo
