#pragma once
// What the tests of the ingestion and the replay against the running stand-in share: decks of
// generated PDFs, networks that drop or hold chosen requests, and a fixture with a cache and a
// queue of its own and a signed-in user.
#include "BackendClient/BackendClient.h"
#include "Platform/ManualClock.h"
#include "Platform/ManualNetworkPathSource.h"
#include "Platform/MemoryKeychain.h"
#include "Platform/NetworkPath.h"
#include "TamveloCore/NetworkMonitor.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/SlidesRepository.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/LocalLibraryCache.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/HoldingNetwork.h"
#include "support/TestPdf.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace tamvelo::test {

inline TamveloPresentation pdfDeck(const QString& path, int pages) {
    TamveloPresentation deck;
    deck.id = QUuid::createUuid();
    deck.name = QStringLiteral("Quarterly review");
    deck.sourceFormat = SourceFormat::pdf;
    deck.sourceURL = QUrl::fromLocalFile(path);
    deck.createdAt = QDateTime::currentDateTimeUtc();
    for (int n = 1; n <= pages; ++n) deck.slides.push_back(TamveloSlide{QUuid::createUuid(), n, {}, {}, {}, {}});
    deck.notes[2] = QStringLiteral("Mention the numbers");
    return deck;
}

inline NetworkPath path(bool connected) {
    NetworkPath p;
    p.status = connected ? NetworkPath::Status::Satisfied : NetworkPath::Status::Unsatisfied;
    return p;
}

// The network of a client whose requests to matching addresses never get an answer, as when
// the connection drops: they go to a port nothing listens on.
class DroppingNetwork final : public QNetworkAccessManager {
public:
    QRegularExpression dropped;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        if (dropped.pattern().isEmpty() || !dropped.match(request.url().path()).hasMatch())
            return QNetworkAccessManager::createRequest(op, request, data);
        QNetworkRequest refused(request);
        QUrl url = request.url();
        url.setPort(1);
        refused.setUrl(url);
        return QNetworkAccessManager::createRequest(op, refused, data);
    }
};

// The library window of `owner`, over a cache and queue of the test's, as the program makes it.
struct OwnersLibrary {
    OwnersLibrary(test::TestUser& owner, LocalCacheManager& files, PendingOperationsQueue& queue)
        : bundle{*owner.client},
          cache(files, &queue, [id = owner.id()] { return std::optional<QUuid>(id); }),
          view{LibraryRepositories::over(bundle, *owner.client), cache} {}
    Repositories bundle;
    LocalLibraryCache cache;
    LibraryViewModel view;
};

class IngestionBackendFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MemoryKeychain keychain;
    ManualClock queueClock;
    LocalCacheManager cache{dir.path() + QStringLiteral("/Tamvelo/Cache"), keychain};
    PendingOperationsQueue queue{dir.path() + QStringLiteral("/Tamvelo/pending_operations.json"), queueClock};
    test::TestUser user = test::makeSignedInUser();
    ManualNetworkPathSource* network = nullptr;

    // A signed-in user of its own whose requests go through `network`.
    static test::TestUser userThrough(QNetworkAccessManager& network, const QString& name) {
        BackendClientOptions options;
        options.network = &network;
        return test::makeSignedInUser(name, options);
    }
    // Stops `service` while its held request waits, cutting that request until the stop has
    // ended; false when it never did.
    static bool stopCuttingHeld(CloudIngestionService& service, HoldingNetwork& transport) {
        bool stopped = false;
        const auto stop = [&]() -> QCoro::Task<> {
            co_await service.shutDown();
            stopped = true;
        };
        const QCoro::Task<> stopping = stop();
        return QTest::qWaitFor([&] {
            transport.cutHeld();
            return stopped;
        }, 120000);
    }
    std::unique_ptr<CloudIngestionService> makeService(BackendClient& client) {
        auto source = std::make_unique<ManualNetworkPathSource>();
        network = source.get();
        auto monitor = std::make_unique<NetworkMonitor>(std::move(source));
        return std::make_unique<CloudIngestionService>(client, cache, queue, std::move(monitor));
    }
    QString writePdf(int pages) {
        const QString file = dir.path() + QStringLiteral("/Deck %1.PDF").arg(pages);
        EXPECT_TRUE(test::writeSlideDeckPdf(file, pages));
        return file;
    }
    // Imports a PDF of `pages` pages and waits until the import has done what it can.
    TamveloPresentation importPdf(CloudIngestionService& service, int pages) {
        const QString file = writePdf(pages);
        const TamveloPresentation deck = pdfDeck(file, pages);
        service.ingest(deck, QUrl::fromLocalFile(file));
        test::awaitTask(service.activeTask(deck.id).finished());
        return deck;
    }
    void setConnected(CloudIngestionService& service, bool connected) {
        network->deliver(path(connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.networkMonitor().isConnected() == connected; }, 5000));
    }
    // Loses and regains the network, and waits for the replay that follows.
    void reconnectAndReplay(CloudIngestionService& service) {
        QSignalSpy replayed(&service, &CloudIngestionService::replayFinished);
        if (service.networkMonitor().isConnected()) setConnected(service, false);
        setConnected(service, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return replayed.count() == 1; }, 120000));
    }
    PendingOperation queued(PendingOperationType type, std::optional<QUuid> entity, std::optional<QByteArray> payload = {}) {
        auto op = PendingOperation::make(type, entity, std::move(payload), user.id());
        queue.enqueue(op);
        return op;
    }
    QList<PresentationDTO> backendDecks() { return test::awaitTask(PresentationsRepository(*user.client).fetchAll()); }
    QList<SlideDTO> backendSlides(const QUuid& id) { return test::awaitTask(SlidesRepository(*user.client).fetchSlides(id)); }
};

}  // namespace tamvelo::test
