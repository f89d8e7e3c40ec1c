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
#include "TamveloData/SlidesRepository.h"
#include "TamveloMac/sync/CloudIngestionService.h"
#include "TamveloMac/sync/LocalCacheManager.h"
#include "TamveloMac/sync/PendingOperationsQueue.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/TestPdf.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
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

// The network of a client that lists the path of every request it is given (and its method and
// path in `calls`) and holds the first one to a matching address unanswered: it goes to a
// listener that never replies, until the test cuts that connection or passes the request on.
class HoldingNetwork final : public QNetworkAccessManager {
public:
    HoldingNetwork() { silent.listen(QHostAddress::LocalHost); }
    QRegularExpression held;
    QStringList requested;
    QStringList calls;
    bool holding = false;
    QTcpServer silent;

    // Cuts every connection that reached the listener: their requests fail.
    void cutHeld() {
        while (QTcpSocket* socket = silent.nextPendingConnection()) socket->abort();
        if (m_parked) m_parked->abort();
    }
    // Whether the whole held request has reached the listener.
    bool heldArrived() {
        if (!m_parked && silent.hasPendingConnections()) m_parked = silent.nextPendingConnection();
        if (!m_parked) return false;
        m_bytes += m_parked->readAll();
        const qsizetype headEnd = m_bytes.indexOf("\r\n\r\n");
        if (headEnd < 0) return false;
        const QRegularExpression length(QStringLiteral("content-length: *(\\d+)"), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = length.match(QString::fromLatin1(m_bytes.left(headEnd)));
        const qint64 body = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        return m_bytes.size() - headEnd - 4 >= body;
    }
    // Whether the client has given the held request up: it closed that request's connection.
    bool heldDropped() {
        if (!heldArrived() && !m_parked) return false;
        m_bytes += m_parked->readAll();
        return m_parked->state() != QAbstractSocket::ConnectedState;
    }
    // Sends the held request on to where it was going and its answer back: it lands late.
    void passHeldOn() {
        ASSERT_TRUE(m_parked);
        m_upstream = std::make_unique<QTcpSocket>();
        QTcpSocket* upstream = m_upstream.get();
        QTcpSocket* parked = m_parked;
        QObject::connect(upstream, &QTcpSocket::readyRead, parked, [upstream, parked] { parked->write(upstream->readAll()); });
        QObject::connect(parked, &QTcpSocket::readyRead, upstream, [upstream, parked] { upstream->write(parked->readAll()); });
        QObject::connect(upstream, &QTcpSocket::disconnected, parked, [parked] { parked->disconnectFromHost(); });
        upstream->connectToHost(m_heldUrl.host(), quint16(m_heldUrl.port()));
        ASSERT_TRUE(upstream->waitForConnected(10000));
        upstream->write(m_bytes);
    }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override {
        requested << request.url().path();
        static const char* const methods[] = {"", "HEAD", "GET", "PUT", "POST", "DELETE", "CUSTOM"};
        const QString method = op == CustomOperation ? QString::fromLatin1(request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray())
                                                     : QString::fromLatin1(methods[op]);
        calls << method + QLatin1Char(' ') + request.url().path();
        if (holding || held.pattern().isEmpty() || !held.match(request.url().path()).hasMatch())
            return QNetworkAccessManager::createRequest(op, request, data);
        holding = true;
        m_heldUrl = request.url();
        QNetworkRequest parked(request);
        QUrl url = request.url();
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(silent.serverPort());
        parked.setUrl(url);
        return QNetworkAccessManager::createRequest(op, parked, data);
    }

private:
    QTcpSocket* m_parked = nullptr;
    QByteArray m_bytes;
    QUrl m_heldUrl;
    std::unique_ptr<QTcpSocket> m_upstream;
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
