// The gateway's HTTP server on its own (no database): heads are parsed strictly, query
// strings decode as forms, and connections whose time is up are closed on the next sweep,
// with the clock under the test's control.
#include "HttpConnection.h"
#include "HttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <tuple>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace tamvelo::backend;

namespace {

constexpr qsizetype kBigAnswerBytes = 16 * 1024 * 1024;

// Echoes the body; "/slow" counts itself started, then waits until the test lets it go; "/big"
// answers 16 MB; "/missing" is refused (404). A request with an "X-Hold" header holds its I/O
// thread in the gate likewise.
class TestHandler final : public HttpHandler {
public:
    TestHandler(std::shared_future<void> slowGoes, std::atomic<int>& slowStarted)
        : m_slowGoes(std::move(slowGoes)), m_slowStarted(slowStarted) {}
    HttpReply handle(GatewayRequest& request) override {
        if (request.segments.value(0) == QStringLiteral("slow")) {
            ++m_slowStarted;
            m_slowGoes.wait_for(std::chrono::seconds(20));
        }
        if (request.segments.value(0) == QStringLiteral("big")) return HttpReply(200, {}, QByteArray(kBigAnswerBytes, 'b'));
        if (request.segments.value(0) == QStringLiteral("missing")) return HttpReply(404, {}, "missing");
        return HttpReply(200, {}, "ok:" + request.body);
    }

private:
    std::shared_future<void> m_slowGoes;
    std::atomic<int>& m_slowStarted;
};

// Runs `work` on another thread while this one serves events, and gives its result.
template <typename Work>
auto whileServing(Work work) {
    auto future = std::async(std::launch::async, std::move(work));
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.get();
}

// Serves events until `done` holds, for at most ten seconds; false when it never did.
template <typename Done>
bool servingUntil(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.hasExpired(10'000)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Polls, on a client thread, until `done` holds, for at most ten seconds; false when it never did.
template <typename Done>
bool pollUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A connection from loopback address 127.0.0.<source>, for a client thread.
std::unique_ptr<QTcpSocket> openFrom(int source, quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(source)));
    socket->connectToHost(QHostAddress::LocalHost, port);
    socket->waitForConnected(3000);
    return socket;
}

// The same, once it has sent `bytes`.
std::unique_ptr<QTcpSocket> sentFrom(int source, quint16 port, const QByteArray& bytes) {
    auto socket = openFrom(source, port);
    socket->write(bytes);
    socket->waitForBytesWritten(3000);
    return socket;
}

// What the socket brings until `marker` has come, or until it brings nothing for `waitMs`.
QByteArray readUntil(QTcpSocket& socket, const QByteArray& marker, int waitMs = 3000) {
    QByteArray got;
    while (!got.contains(marker) && socket.waitForReadyRead(waitMs)) got += socket.readAll();
    return got;
}

// Sends a request (a signed-in user's unless `user` is empty) and waits for its answer.
bool servedOn(QTcpSocket& socket, const QByteArray& user) {
    socket.write("GET / HTTP/1.1\r\n" + (user.isEmpty() ? QByteArray() : "X-User: " + user + "\r\n") + "\r\n");
    return readUntil(socket, "ok:").contains("ok:");
}

class HttpServerTest : public testing::Test {
protected:
    void SetUp() override {
        HttpLimits limits;
        limits.headMs = 1000;
        limits.idleMs = 5000;
        limits.requestMs = 20000;
        limits.firstRequestMs = 2000;
        limits.writeStallMs = 2000;
        limits.minRateGraceMs = 3000;
        limits.minRateWindowMs = 1500;
        limits.minBytesPerSecond = 100;
        start(limits);
    }
    void TearDown() override { letSlowGo(); }
    void letSlowGo() {
        if (!slowGone.exchange(true)) slowGoes.set_value();
    }
    // A request with an "X-User" header counts as a signed-in user's; one to "/to-file" has its
    // body written to a file; one to "/refused" the gate refuses (404), one to "/forbidden"
    // 403, and each with an "X-Counted" header is counted there. The server before, if any,
    // ends first, its slow requests let go.
    void start(HttpLimits limits, int ioThreads = 2) {
        limits.ioThreads = ioThreads;
        // Four workers: one user's lane takes two, and its address leaves one more to the
        // others there.
        limits.workers = 4;
        // As on a machine of eight cores or more, so that the workers' shares below hold on any.
        if (limits.processorCores == 0) limits.processorCores = 8;
        letSlowGo();
        server.reset();
        slowGoes = std::promise<void>();
        slowGoesSignal = slowGoes.get_future().share();
        slowGone = false;
        slowStarted = 0;
        gated.clear();
        onRefused = {};
        server = std::make_unique<HttpServer>(
            [this](GatewayRequest& request, BodyPolicy& policy) -> std::optional<HttpReply> {
                {
                    std::lock_guard lock(gatedMutex);
                    gated.push_back(request.segments.value(0));
                }
                if (request.segments.value(0) == QStringLiteral("refused")) {
                    if (onRefused) onRefused();
                    return HttpReply::restError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
                }
                policy.maxBytes = 1024;
                if (request.segments.value(0) == QStringLiteral("to-file")) policy.fileFolder = uploads.path();
                if (!request.header("x-counted").isEmpty()) ++gateCounted;
                if (request.segments.value(0) == QStringLiteral("forbidden"))
                    return HttpReply::restError(403, QStringLiteral("403"), QStringLiteral("Not yours"));
                // Holds the I/O thread that reads it, as a slow gate would.
                if (!request.header("x-hold").isEmpty()) {
                    gateHeld = true;
                    slowGoesSignal.wait_for(std::chrono::seconds(10));
                    gateHeld = false;
                }
                if (!request.header("x-user").isEmpty()) {
                    request.caller.role = QStringLiteral("authenticated");
                    request.caller.userId = QString::fromLatin1(request.header("x-user"));
                }
                return std::nullopt;
            },
            [this] { return std::make_unique<TestHandler>(slowGoesSignal, slowStarted); }, limits,
            [this] { return now.load(); });
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }
    std::promise<void> slowGoes;
    std::shared_future<void> slowGoesSignal = slowGoes.get_future().share();
    std::atomic<bool> slowGone{false};
    std::atomic<int> slowStarted{0};
    std::atomic<bool> gateHeld{false};
    // The first path segment of each request the gate saw, in order; called, on its I/O
    // thread, for each it refuses.
    std::mutex gatedMutex;
    QStringList gated;
    std::function<void()> onRefused;
    std::atomic<int> gateCounted{0};
    std::atomic<qint64> now{1'000'000};
    QTemporaryDir uploads;
    std::unique_ptr<HttpServer> server;
};

TEST_F(HttpServerTest, ConnectionsWhoseTimeIsUpAreClosed) {
    struct Case {
        const char* name;
        QByteArray sent;
        qint64 advanceMs;
        bool closed;
        bool afterAnAnswer = false;  // sent once a first request on the connection was answered
    };
    const std::vector<Case> cases{
        {"HalfHeadInTime", "GET / HTTP/1.1\r\nHost: x\r\n", 500, false},
        {"HalfHeadTooLong", "GET / HTTP/1.1\r\nHost: x\r\n", 1500, true},
        {"StalledBody", "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc", 6000, true},
        {"IdleAfterAnswer", "GET / HTTP/1.1\r\n\r\n", 6000, true},
        {"SilentConnection", "", 6000, true},
        // Until a first whole request, idle and slow connections get little time; a user's
        // request, once its head is in, gets the usual limits.
        {"SilentPastFirstRequestTime", "", 2500, true},
        {"SlowBodyPastFirstRequestTime", "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc", 2500, true},
        {"UsersSlowBody", "POST / HTTP/1.1\r\nX-User: u\r\nContent-Length: 100\r\n\r\nabc", 2500, false},
        {"AnsweredThenQuiet", "GET / HTTP/1.1\r\n\r\n", 2500, false},
        // Every request, not only a connection's first, keeps the minimum rate past its grace
        // (100 bytes a second past 3 s here).
        {"SlowBodyAfterAnAnswer", "POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\nabc", 3500, true, true},
        {"SteadyBodyAfterAnAnswer", "POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + QByteArray(400, 'b'), 3500, false, true},
        // Bytes sent early buy no stall: once a whole window (1.5 s) lies past the grace, a body
        // that brought nothing in it is over, however much it sent before.
        {"FrontLoadedBodyAfterAnAnswer", "POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + QByteArray(990, 'b'), 4800, true, true},
        {"FrontLoadedBodyWithinItsWindow", "POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + QByteArray(990, 'b'), 4400, false, true},
    };
    const quint16 port = server->serverPort();
    for (const Case& c : cases) {
        std::promise<void> sent, swept;
        std::future<void> sweptSignal = swept.get_future();
        // The client lives on a thread of its own; this one serves, moves the clock and sweeps.
        auto client = std::async(std::launch::async, [&] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            socket.waitForConnected(3000);
            if (c.afterAnAnswer) servedOn(socket, {});
            socket.write(c.sent);
            socket.waitForBytesWritten(3000);
            if (c.sent.endsWith("\r\n\r\n")) socket.waitForReadyRead(3000);  // the answer
            socket.readAll();
            sent.set_value();
            sweptSignal.wait();
            if (socket.state() == QAbstractSocket::ConnectedState) socket.waitForDisconnected(1000);
            return socket.state() != QAbstractSocket::ConnectedState;
        });
        whileServing([f = sent.get_future()]() mutable { f.wait(); return 0; });
        // The server takes the connection, then what was sent, before the clock moves. The
        // previous case's connection may still be closing on a busy machine, so count this one
        // only once that one is gone.
        ASSERT_TRUE(servingUntil([&] { return server->connectionCount() == 1; })) << c.name;
        // What was sent is read before the clock moves: a body under way with what came of it,
        // a head begun, or a request answered and its connection waiting for the next one.
        const qsizetype headEnd = c.sent.indexOf("\r\n\r\n");
        const qsizetype bodySent = c.sent.size() - headEnd - 4;
        ASSERT_TRUE(servingUntil([&] {
            if (c.sent.isEmpty()) return true;
            if (headEnd < 0) return server->halfHeadsOf("127.0.0.1") == 1;
            if (bodySent == 0) return server->busyCount() == 0;
            return server->admission().requestsInFlight() == 1 &&
                   server->admission().bodyBytesHeld(HttpAdmission::Body::Memory) == bodySent;
        })) << c.name;
        for (int i = 0; i < 3; ++i) server->sweep();
        now += c.advanceMs;
        server->sweep();
        swept.set_value();
        const bool closed = whileServing([&] { return client.get(); });
        EXPECT_EQ(closed, c.closed) << c.name;
        ASSERT_TRUE(servingUntil([&] { return server->connectionCount() == 0; })) << c.name;
    }
}

// Connections that never carried a signed-in user's request cannot take the slots kept for
// those that did, and one signed-in user holding every connection it can open keeps only its
// share proven: a newcomer, signed in or not, is served, one of the others makes room, and a
// user's connection from before is never closed for it. Every client is at one address.
TEST_F(HttpServerTest, ConnectionsBeyondTheProvenShareMakeRoomForOthers) {
    struct Case {
        const char* name;
        int maxConnectionsPerUser;
        QByteArray earlier;  // the user served before the flood and after it on the same connection
        QByteArray flood;    // the user of the twelve connections that fill the slots; none: they stay idle
        std::vector<QByteArray> newcomers;  // served after the flood; an empty one is not signed in
    };
    const std::vector<Case> cases{
        {"IdleConnectionsLeaveRoomForSignedInUsers", HttpLimits().maxConnectionsPerUser, "u0", {}, {"late"}},
        {"OneUsersConnectionsLeaveRoomForOthers", 2, "hog", "hog", {"other", {}}},
    };
    for (const Case& c : cases) {
        HttpLimits limits;
        limits.maxConnections = 8;
        limits.reservedConnections = 3;
        limits.maxConnectionsPerUser = c.maxConnectionsPerUser;
        start(limits);
        const quint16 port = server->serverPort();
        const std::vector<bool> answered = whileServing([&] {
            auto earlier = openFrom(1, port);
            std::vector<bool> out{servedOn(*earlier, c.earlier)};
            std::vector<std::unique_ptr<QTcpSocket>> flood, newcomers;
            for (int i = 0; i < 12; ++i) {
                flood.push_back(openFrom(1, port));
                if (!c.flood.isEmpty()) servedOn(*flood.back(), c.flood);
            }
            for (size_t i = 0; i < c.newcomers.size(); ++i) newcomers.push_back(openFrom(1, port));
            for (size_t i = 0; i < c.newcomers.size(); ++i) out.push_back(servedOn(*newcomers[i], c.newcomers[i]));
            // The connections without a proven user keep to the five slots not kept for users.
            out.push_back(pollUntil([&] { return server->unprovenCount() <= 5; }));
            out.push_back(servedOn(*earlier, c.earlier));
            return out;
        });
        EXPECT_EQ(answered, std::vector<bool>(c.newcomers.size() + 3, true)) << c.name;
        EXPECT_LE(server->connectionCount(), 8) << c.name;
    }
}

// Connections count against their client address as well as their account: neither many
// accounts from one address nor one account (or none) from many holds more than its share of
// the slots, or of the proven ones, and a new client at another address, signed in or not, is
// served, as is a user already there.
TEST_F(HttpServerTest, ConnectionsAreSharedByAddressAndByAccount) {
    struct Flood {
        const char* name;
        int connections;
        int accounts;   // taking turns over the connections; 0: none signed in
        int addresses;  // 127.0.0.10 and on, taking turns
        int mostHeld;   // connections of the flood open at its end, at most
        int mostProven;
    };
    // Of twelve slots, an address holds six, and three of them proven; an account two proven.
    const std::vector<Flood> floods{
        {"ManyAccountsFromOneAddress", 24, 12, 1, 6, 3},
        {"OneAccountFromManyAddresses", 24, 1, 24, 11, 2},
        {"NoAccountFromOneAddress", 24, 0, 1, 6, 0},
    };
    HttpLimits limits;
    limits.maxConnections = 12;
    limits.reservedConnections = 4;
    limits.maxConnectionsPerAddress = 6;
    limits.maxConnectionsPerUser = 2;
    limits.maxProvenPerAddress = 3;
    for (const Flood& flood : floods) {
        start(limits);
        const quint16 port = server->serverPort();
        const std::vector<bool> served = whileServing([&] {
            auto before = openFrom(5, port);
            std::vector<bool> out{servedOn(*before, "before")};
            std::vector<std::unique_ptr<QTcpSocket>> held;
            for (int i = 0; i < flood.connections; ++i) {
                held.push_back(openFrom(10 + i % flood.addresses, port));
                servedOn(*held.back(), flood.accounts ? "flood-" + QByteArray::number(i % flood.accounts) : QByteArray());
            }
            // Beside the user that came before.
            EXPECT_LE(server->connectionCount() - 1, flood.mostHeld) << flood.name;
            EXPECT_LE(server->connectionCount() - server->unprovenCount() - 1, flood.mostProven) << flood.name;
            auto signedIn = openFrom(3, port);
            auto signingIn = openFrom(4, port);
            out.push_back(servedOn(*signedIn, "newcomer"));
            out.push_back(servedOn(*signingIn, {}));
            out.push_back(servedOn(*before, "before"));
            return out;
        });
        EXPECT_EQ(served, std::vector<bool>(4, true)) << flood.name;
        EXPECT_LE(server->connectionCount(), limits.maxConnections) << flood.name;
    }
}

// A request head of a kind: "slow" (a GET the handler holds), "body" (a POST of 1000 bytes) or
// "upload" (the same, written to a file); a signed-in user's unless `user` is empty.
QByteArray headOf(const QByteArray& kind, const QByteArray& user) {
    const QByteArray who = user.isEmpty() ? QByteArray() : "X-User: " + user + "\r\n";
    if (kind == "slow") return "GET /slow HTTP/1.1\r\n" + who + "\r\n";
    return "POST /" + (kind == "upload" ? "to-file" : kind) + " HTTP/1.1\r\n" + who + "Content-Length: 1000\r\n\r\n";
}

// The head of the first answer on the socket, empty when none came.
QByteArray answerHeadOn(QTcpSocket& socket) {
    const QByteArray got = readUntil(socket, "\r\n\r\n");
    return got.left(got.indexOf("\r\n\r\n"));
}

// Each request is admitted, before its body is read, against places among the requests under
// way, and its body's bytes as they arrive against bytes for bodies (in memory or in upload
// files), per client address, per account, and for work without a user over all addresses:
// past a client's share its request is refused with 429, past everyone's with 503, while
// another user's request is admitted and answered. Bodies under way hold what they sent
// (600 bytes of the 1,000 each announces), not what they announced.
TEST_F(HttpServerTest, RequestsAreAdmittedAgainstBudgetsAndBodiesAsTheyArrive) {
    struct Sent {
        int source;  // 127.0.0.<source>
        QByteArray user;
        QByteArray kind;
    };
    struct Case {
        const char* name;
        std::function<void(HttpLimits&)> limit;
        std::vector<Sent> held;  // under way: held by the handler, or their bodies sent in part
        Sent refused;
        int status;
        Sent admitted;  // sent whole, and answered
    };
    const std::vector<Case> cases{
        {"PlacesOfOneAddress", [](HttpLimits& l) { l.maxRequestsPerAddress = 3; },
         {{10, {}, "slow"}, {10, {}, "slow"}, {10, {}, "slow"}}, {10, {}, "slow"}, 429, {11, "owner", "body"}},
        // Signed-in users at an address are not refused for the work without a user from there.
        {"PlacesOfOneAddressBesideAUser", [](HttpLimits& l) { l.maxRequestsPerAddress = 3; },
         {{10, {}, "slow"}, {10, {}, "slow"}, {10, {}, "slow"}}, {10, {}, "slow"}, 429, {10, "owner", "body"}},
        {"PlacesOfOneAccount", [](HttpLimits& l) { l.maxRequestsPerAccount = 3; },
         {{10, "hog", "slow"}, {11, "hog", "slow"}, {12, "hog", "slow"}}, {13, "hog", "slow"}, 429, {13, "owner", "body"}},
        {"PlacesWithoutAUser", [](HttpLimits& l) { l.maxUnprovenRequests = 4; },
         {{10, {}, "slow"}, {11, {}, "slow"}, {12, {}, "slow"}, {13, {}, "slow"}}, {14, {}, "slow"}, 503, {14, "owner", "body"}},
        {"BodyBytesOfOneAddress", [](HttpLimits& l) { l.bodyMemoryBytesPerAddress = 2000; },
         {{10, {}, "body"}, {10, {}, "body"}}, {10, {}, "body"}, 429, {11, "owner", "body"}},
        {"BodyBytesOfOneAccount", [](HttpLimits& l) { l.bodyMemoryBytesPerAccount = 2000; },
         {{10, "hog", "body"}, {11, "hog", "body"}}, {12, "hog", "body"}, 429, {12, "owner", "body"}},
        {"BodyBytesWithoutAUser", [](HttpLimits& l) { l.unprovenBodyMemoryBytes = 2000; },
         {{10, {}, "body"}, {11, {}, "body"}}, {12, {}, "body"}, 503, {12, "owner", "body"}},
        {"UploadBytesOfOneAccount", [](HttpLimits& l) { l.uploadBytesPerAccount = 2000; },
         {{10, "hog", "upload"}, {11, "hog", "upload"}}, {12, "hog", "upload"}, 429, {12, "owner", "upload"}},
        // The last of a room is kept for clients holding little of it: one holding much is refused
        // there, another holding nothing is admitted.
        {"ReservedPlacesWithoutAUser",
         [](HttpLimits& l) {
             l.maxUnprovenRequests = 6;
             l.reservedRequests = 2;
             l.lightRequests = 1;
         },
         {{10, {}, "body"}, {10, {}, "body"}, {10, {}, "body"}, {10, {}, "body"}}, {10, {}, "body"}, 503, {14, {}, "body"}},
        {"ReservedBodyBytesWithoutAUser",
         [](HttpLimits& l) {
             l.unprovenBodyMemoryBytes = 3000;
             l.reservedBodyMemoryBytes = 1500;
             l.lightBodyMemoryBytes = 1000;
         },
         {{10, {}, "body"}, {10, {}, "body"}}, {10, {}, "body"}, 503, {11, {}, "body"}},
        {"ReservedUploadBytes",
         [](HttpLimits& l) {
             l.uploadBytes = 3000;
             l.reservedUploadBytes = 1500;
             l.lightUploadBytes = 1000;
         },
         {{10, "hog", "upload"}, {11, "hog", "upload"}}, {12, "hog", "upload"}, 503, {12, "owner", "upload"}},
    };
    for (const Case& c : cases) {
        HttpLimits limits;
        c.limit(limits);
        start(limits);
        const quint16 port = server->serverPort();
        const auto [refusal, answered] = whileServing([&] {
            std::vector<std::unique_ptr<QTcpSocket>> held;
            qint64 heldBytes = 0;
            for (const Sent& sent : c.held) {
                const QByteArray part = sent.kind == "slow" ? QByteArray() : QByteArray(600, 'p');
                held.push_back(sentFrom(sent.source, port, headOf(sent.kind, sent.user) + part));
                heldBytes += part.size();
            }
            EXPECT_TRUE(pollUntil([&] {
                const HttpAdmission& books = server->admission();
                return books.requestsInFlight() == int(c.held.size()) &&
                       books.bodyBytesHeld(HttpAdmission::Body::Memory) + books.bodyBytesHeld(HttpAdmission::Body::File) == heldBytes;
            }));
            auto refused = openFrom(c.refused.source, port);
            refused->write(headOf(c.refused.kind, c.refused.user) + (c.refused.kind == "slow" ? QByteArray() : QByteArray(1000, 'r')));
            const QByteArray refusal = answerHeadOn(*refused);
            auto admitted = openFrom(c.admitted.source, port);
            admitted->write(headOf(c.admitted.kind, c.admitted.user) + QByteArray(1000, 'b'));
            return std::pair(refusal, readUntil(*admitted, "ok:").contains("ok:"));
        });
        EXPECT_TRUE(refusal.startsWith("HTTP/1.1 " + QByteArray::number(c.status))) << c.name << ": " << refusal.constData();
        EXPECT_TRUE(refusal.contains("Retry-After: ")) << c.name;
        EXPECT_TRUE(answered) << c.name;
    }
}

// A request waiting for a worker whose client has gone is dropped before it runs, and what it
// held (its place, its body's bytes) goes back at once.
TEST_F(HttpServerTest, RequestsOfAGoneClientAreDroppedBeforeTheyRun) {
    const quint16 port = server->serverPort();
    whileServing([&] {
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < 6; ++i) {
            flood.push_back(sentFrom(10, port, "POST /slow HTTP/1.1\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, 'x')));
        }
        // Work without a user runs on one of the four workers: one request runs, five wait.
        EXPECT_TRUE(pollUntil([&] { return server->admission().requestsInFlight() == 6 && slowStarted == 1; }));
        for (auto& socket : flood) socket->close();
        EXPECT_TRUE(pollUntil([&] { return server->admission().requestsInFlight() == 1; }));
        EXPECT_EQ(server->admission().bodyBytesHeld(HttpAdmission::Body::Memory), 1000);
        letSlowGo();
        EXPECT_TRUE(pollUntil([&] { return server->admission().requestsInFlight() == 0; }));
        return 0;
    });
    EXPECT_EQ(slowStarted.load(), 1);
}

// The kernel's TCP state of a client socket.
int tcpStateOf(const QTcpSocket& socket) {
    tcp_info info{};
    socklen_t size = sizeof info;
    ::getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_INFO, &info, &size);
    return info.tcpi_state;
}

// A request whose client has gone (here: ended its side, which the server's system has
// acknowledged) before the server read its head, or its body, is dropped there: no worker
// runs it, and for one gone before its head is read not even the gate looks at it. The I/O
// thread that reads it is held meanwhile, so that it reads only once the client has gone.
TEST_F(HttpServerTest, ARequestWhoseClientHasGoneIsDroppedBeforeItRuns) {
    struct Case {
        const char* name;
        bool headReadFirst;  // the head is read while the client is there, the body after it went
    };
    const std::vector<Case> cases{{"GoneBeforeItsHeadIsRead", false}, {"GoneBeforeItsBodyIsRead", true}};
    for (const Case& c : cases) {
        start(HttpLimits());
        const quint16 port = server->serverPort();
        const QByteArray head = "POST /slow HTTP/1.1\r\nX-Counted: 1\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n";
        const auto [counted, settled] = whileServing([&] {
            // Connections take turns over the two I/O threads: the first and third share one.
            std::unique_ptr<QTcpSocket> gone, other, holder;
            if (c.headReadFirst) {
                gone = sentFrom(10, port, head);
                EXPECT_TRUE(readUntil(*gone, "100 Continue").contains("100 Continue"));
                other = openFrom(11, port);
                holder = sentFrom(12, port, "GET / HTTP/1.1\r\nX-Hold: 1\r\n\r\n");
            } else {
                holder = sentFrom(12, port, "GET / HTTP/1.1\r\nX-Hold: 1\r\n\r\n");
                other = openFrom(11, port);
                EXPECT_TRUE(pollUntil([&] { return gateHeld.load(); }));
                gone = sentFrom(10, port, head);
            }
            EXPECT_TRUE(pollUntil([&] { return gateHeld.load(); }));
            const int countedBefore = gateCounted.load();
            gone->write("0123456789");
            gone->waitForBytesWritten(3000);
            ::shutdown(int(gone->socketDescriptor()), SHUT_WR);
            EXPECT_TRUE(pollUntil([&] { return tcpStateOf(*gone) == TCP_FIN_WAIT2; }));
            letSlowGo();
            const bool answered = readUntil(*holder, "ok:").contains("ok:");
            const bool settled = answered && pollUntil([&] {
                return server->connectionCount() == 2 && server->admission().requestsInFlight() == 0;
            });
            return std::pair(gateCounted.load() - countedBefore, settled);
        });
        EXPECT_TRUE(settled) << c.name;
        EXPECT_EQ(counted, 0) << c.name;
        EXPECT_EQ(slowStarted.load(), 0) << c.name;
        EXPECT_EQ(server->admission().bodyBytesHeld(HttpAdmission::Body::Memory), 0) << c.name;
    }
}

// A request refused at the gate with its body unread still gets its answer in a client that
// goes on sending its body meanwhile, as the application's own network client does: the
// connection reads and drops the rest, then closes, and the client reads the refusal, not a
// reset.
TEST_F(HttpServerTest, ARefusedUploadGetsItsAnswer) {
    const quint16 port = server->serverPort();
    QNetworkAccessManager manager;
    for (const qsizetype size : {qsizetype(256) << 10, qsizetype(1) << 20, qsizetype(4) << 20}) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/forbidden").arg(port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
        QNetworkReply* reply = manager.post(request, QByteArray(size, 'u'));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403)
            << size << " bytes: " << reply->errorString().toStdString();
        reply->deleteLater();
    }
}

// A client of plain system calls, from 127.0.0.<source>: unlike a QTcpSocket, it keeps its side
// open when the server ends its own, as a client still sending does.
class PlainClient {
public:
    PlainClient(int source, quint16 port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        const timeval wait{3, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + quint32(source) - 1);
        ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~PlainClient() { ::close(m_fd); }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;
    // Sends what the server takes of `bytes`, until it ends the connection.
    void send(const QByteArray& bytes) {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += n;
        }
    }
    // The head of the first answer, empty when none came.
    QByteArray answerHead() {
        QByteArray got;
        char piece[4096];
        while (!got.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(m_fd, piece, sizeof piece, 0);
            if (n <= 0) return {};
            got.append(piece, n);
        }
        return got.left(got.indexOf("\r\n\r\n"));
    }

private:
    int m_fd;
};

// A refused request's connection lingers only within its bounds: it closes once it has
// dropped its share of bytes, once its time is up, and at once (when the client has the
// answer) while as many others linger as may.
TEST_F(HttpServerTest, LingeringAfterARefusalIsBounded) {
    struct Case {
        const char* name;
        std::function<void(HttpLimits&)> limit;
        bool anotherLingers;  // a refused connection lingering already
        QByteArray sentAfter;  // what the refused client sends once it has the answer
        qint64 advanceMs;
    };
    const std::vector<Case> cases{
        {"BytesOfOneConnection", [](HttpLimits& l) { l.lingerBytes = 64 * 1024; }, false, QByteArray(1 << 20, 'x'), 0},
        {"TimeOfOneConnection", [](HttpLimits& l) { l.lingerMs = 1000; }, false, "abc", 1500},
        {"ConnectionsAtOnce", [](HttpLimits& l) { l.maxLingering = 1; }, true, "abc", 0},
    };
    const QByteArray refused = "POST /forbidden HTTP/1.1\r\nContent-Length: 100000\r\n\r\n";
    for (const Case& c : cases) {
        HttpLimits limits;
        c.limit(limits);
        start(limits);
        const quint16 port = server->serverPort();
        const bool closed = whileServing([&] {
            std::unique_ptr<PlainClient> other;
            if (c.anotherLingers) {
                other = std::make_unique<PlainClient>(10, port);
                other->send(refused);
                EXPECT_TRUE(other->answerHead().startsWith("HTTP/1.1 403")) << c.name;
            }
            PlainClient probe(11, port);
            probe.send(refused);
            EXPECT_TRUE(probe.answerHead().startsWith("HTTP/1.1 403")) << c.name;
            probe.send(c.sentAfter);
            // The clock moves only once the server has begun the probe's lingering, its start
            // recorded; its answer is out a moment before that.
            if (c.advanceMs > 0) {
                EXPECT_TRUE(pollUntil([&] { return server->lingeringCount() == 1; })) << c.name;
            }
            now += c.advanceMs;
            server->sweep();
            return pollUntil([&] { return server->connectionCount() == (c.anotherLingers ? 1 : 0); });
        });
        EXPECT_TRUE(closed) << c.name;
    }
}

// Serves events until one of the sockets has an answer, for at most ten seconds; which one, or -1.
int firstAnswered(std::vector<std::unique_ptr<QTcpSocket>>& sockets) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
        for (size_t i = 0; i < sockets.size(); ++i)
            if (sockets[i]->bytesAvailable() > 0 || sockets[i]->waitForReadyRead(20)) return int(i);
    return -1;
}

// A new connection is placed, and room made for it, without waiting for an I/O thread that is
// busy: while one is held up, a newcomer on the other is served.
TEST_F(HttpServerTest, NewConnectionsDoNotWaitForABusyIoThread) {
    HttpLimits limits;
    limits.maxConnections = 4;
    limits.reservedConnections = 1;
    start(limits);
    const quint16 port = server->serverPort();
    const bool servedWhileHeld = whileServing([&] {
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 3; ++i) {
            idle.push_back(openFrom(10, port));
            servedOn(*idle.back(), {});
        }
        auto holding = sentFrom(11, port, "GET / HTTP/1.1\r\nX-Hold: 1\r\n\r\n");
        EXPECT_TRUE(pollUntil([&] { return gateHeld.load(); }));
        // Two in a row: one of them goes to the I/O thread that is not held.
        std::vector<std::unique_ptr<QTcpSocket>> newcomers;
        for (int i = 0; i < 2; ++i) {
            newcomers.push_back(sentFrom(12 + i, port, "GET / HTTP/1.1\r\nX-User: newcomer\r\n\r\n"));
        }
        const bool answered = firstAnswered(newcomers) >= 0;
        const bool held = gateHeld.load();
        letSlowGo();
        return answered && held;
    });
    EXPECT_TRUE(servedWhileHeld);
}

// When connections kept busy by clients that are not signed in fill the slots, a newcomer is
// not the first closed for the next one: one of theirs is, and the newcomer is served.
TEST_F(HttpServerTest, ANewcomerIsNotTheFirstClosedForRoom) {
    HttpLimits limits;
    limits.maxConnections = 6;
    limits.reservedConnections = 2;
    start(limits);
    const quint16 port = server->serverPort();
    const bool served = whileServing([&] {
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < 4; ++i) {
            flood.push_back(sentFrom(10 + i, port, "GET /slow HTTP/1.1\r\n\r\n"));
        }
        EXPECT_TRUE(pollUntil([&] { return server->admission().requestsInFlight() == 4; }));
        flood.push_back(openFrom(20, port));  // the owner's, not sending yet
        for (int i = 0; i < 2; ++i) {
            flood.push_back(sentFrom(10 + i, port, "GET /slow HTTP/1.1\r\n\r\n"));
        }
        // Each of the three newcomers made room by closing one connection.
        EXPECT_TRUE(pollUntil([&] {
            int closed = 0;
            for (auto& socket : flood) {
                if (socket->state() == QAbstractSocket::ConnectedState) socket->waitForReadyRead(5);
                closed += socket->state() != QAbstractSocket::ConnectedState;
            }
            return closed == 3;
        }));
        return servedOn(*flood[4], "owner");
    });
    EXPECT_TRUE(served);
}

// A client that keeps opening connections pays with its own, its newest among them, before
// another client's served connection is closed for room.
TEST_F(HttpServerTest, AFloodsNewConnectionsGoBeforeAnotherClientsServedOne) {
    HttpLimits limits;
    limits.maxConnections = 6;
    limits.reservedConnections = 2;
    start(limits);
    const quint16 port = server->serverPort();
    const bool kept = whileServing([&] {
        auto owner = openFrom(20, port);
        const bool first = servedOn(*owner, {});
        // Three fill the slots without a user; each of the next two makes room.
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < 5; ++i) flood.push_back(openFrom(10, port));
        EXPECT_TRUE(pollUntil([&] {
            int closed = owner->state() != QAbstractSocket::ConnectedState;
            for (auto& socket : flood) {
                if (socket->state() == QAbstractSocket::ConnectedState) socket->waitForReadyRead(5);
                closed += socket->state() != QAbstractSocket::ConnectedState;
            }
            return closed == 2;
        }));
        return first && servedOn(*owner, {});
    });
    EXPECT_TRUE(kept);
}

// One client address may have only so many heads half sent at once: its further ones are
// refused, another address's are not, and its own finish once whole.
TEST_F(HttpServerTest, HalfSentHeadsAreBoundedPerAddress) {
    HttpLimits limits;
    limits.maxHalfHeadsPerAddress = 3;
    start(limits);
    const quint16 port = server->serverPort();
    const auto [refused, finished] = whileServing([&] {
        std::vector<std::unique_ptr<QTcpSocket>> halves;
        for (int i = 0; i < 6; ++i) {
            halves.push_back(sentFrom(i < 5 ? 10 : 11, port, "GET / HTTP/1.1\r\nHost: x\r\n"));
        }
        // A refusal needs three heads begun already, so after two every half head is counted.
        std::vector<bool> answered(halves.size(), false);
        int refusals = 0;
        pollUntil([&] {
            for (size_t i = 0; i < halves.size(); ++i)
                if (!answered[i] && (halves[i]->bytesAvailable() > 0 || halves[i]->waitForReadyRead(5))) {
                    answered[i] = true;
                    refusals += halves[i]->readAll().startsWith("HTTP/1.1 429");
                }
            return refusals == 2;
        });
        int finished = 0;
        for (size_t i = 0; i < halves.size(); ++i) {
            if (answered[i]) continue;
            halves[i]->write("\r\n");
            finished += readUntil(*halves[i], "ok:").contains("ok:");
        }
        return std::pair(refusals, finished);
    });
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(finished, 4);
}

// Making room closes a connection that waits for a request before one that is reading a body
// or being answered: both of those end with their answers.
TEST_F(HttpServerTest, ConnectionsUnderWayAreNotClosedWhileIdleOnesCanMakeRoom) {
    HttpLimits limits;
    limits.maxConnections = 6;
    limits.reservedConnections = 2;
    limits.maxConnectionsPerUser = 1;
    start(limits);
    const quint16 port = server->serverPort();
    const std::vector<bool> served = whileServing([&] {
        // The user's first connection is theirs; the others are beyond their share.
        auto own = openFrom(2, port);
        std::vector<bool> out{servedOn(*own, "hog")};
        auto uploading = openFrom(2, port);
        uploading->write("POST /upload HTTP/1.1\r\nX-User: hog\r\nExpect: 100-continue\r\nContent-Length: 8\r\n\r\nhalf");
        uploading->waitForReadyRead(3000);  // "100 Continue": the body is being read
        uploading->readAll();
        auto answering = sentFrom(2, port, "GET /slow HTTP/1.1\r\nX-User: hog\r\n\r\n");
        QElapsedTimer started;
        started.start();
        while (slowStarted == 0 && !started.hasExpired(5000)) std::this_thread::yield();
        // Not signed in, so that their requests do not wait behind the user's slow one.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 2; ++i) {
            idle.push_back(openFrom(2, port));
            out.push_back(servedOn(*idle.back(), {}));
        }
        auto newcomer = openFrom(3, port);
        out.push_back(servedOn(*newcomer, "newcomer"));
        uploading->write("rest");
        letSlowGo();
        out.push_back(readUntil(*uploading, "ok:halfrest").contains("ok:halfrest"));
        out.push_back(readUntil(*answering, "ok:").contains("ok:"));
        return out;
    });
    EXPECT_EQ(served, std::vector<bool>(6, true));
}

// One user's requests that take long hold up neither another user's request nor more than
// part of the workers.
TEST_F(HttpServerTest, OneUsersSlowRequestsDoNotHoldUpAnother) {
    const quint16 port = server->serverPort();
    const bool otherAnswered = whileServing([&] {
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < 6; ++i) slow.push_back(sentFrom(1, port, "GET /slow HTTP/1.1\r\nX-User: hog\r\n\r\n"));
        // Another user at the hog's address, and one at an address of their own.
        bool answered = true;
        for (const int source : {1, 2}) {
            auto other = sentFrom(source, port, "GET /quick HTTP/1.1\r\nX-User: other\r\n\r\n");
            answered = answered && readUntil(*other, "ok:", 5000).contains("ok:");
        }
        return answered;
    });
    EXPECT_TRUE(otherAnswered);
    letSlowGo();
}

// A large answer waits for its client outside memory and arrives whole; a client that stops
// taking it is dropped once it has taken nothing for a while.
TEST_F(HttpServerTest, LargeAnswersArriveWholeAndNonReadersAreDropped) {
    const quint16 port = server->serverPort();
    const qsizetype received = whileServing([&] {
        QTcpSocket reader;
        reader.connectToHost(QHostAddress::LocalHost, port);
        reader.waitForConnected(3000);
        reader.write("GET /big HTTP/1.1\r\n\r\n");
        QByteArray got;
        const auto bodySize = [&] { return got.contains("\r\n\r\n") ? got.size() - got.indexOf("\r\n\r\n") - 4 : 0; };
        while (bodySize() < kBigAnswerBytes && reader.waitForReadyRead(5000)) got += reader.readAll();
        return got.endsWith(QByteArray(64, 'b')) ? bodySize() : -1;
    });
    EXPECT_EQ(received, kBigAnswerBytes);

    std::promise<void> asked, swept;
    std::future<void> sweptSignal = swept.get_future();
    auto client = std::async(std::launch::async, [&] {
        // A small receive buffer: what the client does not take stops the answer at once.
        const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        const int bufferBytes = 4096;
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        QTcpSocket idle;
        idle.setSocketDescriptor(descriptor);
        idle.setReadBufferSize(16 * 1024);  // it takes a little, then nothing
        idle.write("GET /big HTTP/1.1\r\n\r\n");
        idle.waitForBytesWritten(3000);
        idle.waitForReadyRead(20000);  // the answer has begun
        asked.set_value();
        sweptSignal.wait();
        idle.setReadBufferSize(0);
        qsizetype total = 0;
        while (idle.state() == QAbstractSocket::ConnectedState && idle.waitForReadyRead(2000)) total += idle.readAll().size();
        total += idle.readAll().size();
        return total;
    });
    whileServing([f = asked.get_future()]() mutable { f.wait(); return 0; });
    // The clock moves in steps, each after the server has had a moment to write what the
    // buffers still take (its writes count as activity at the time they happen); the usual
    // idle limit (5 s) is never reached.
    for (int step = 0; step < 6; ++step) {
        QElapsedTimer moment;
        moment.start();
        while (!moment.hasExpired(50)) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        now += 700;
        server->sweep();
    }
    swept.set_value();
    const qsizetype taken = whileServing([&] { return client.get(); });
    EXPECT_LT(taken, kBigAnswerBytes);
}

// Refusals the I/O thread answers itself cost it a bounded amount: a connection refused again
// and again is closed after its last answer, however many requests it sent ahead, and past the
// answers one client address, or the thread over all its connections, may have, a refusal is
// answered by closing its connection; a request that runs starts its connection's count again.
// The clock stands still, so no budget refills. Another client is served after each.
TEST_F(HttpServerTest, RefusalsCostABoundedAmount) {
    const QByteArray refused = QByteArray("GET /refused HTTP/1.1\r\n\r\n");
    struct Case {
        const char* name;
        std::function<void(HttpLimits&)> limit;
        QByteArray sent;               // pipelined at once on each connection
        std::vector<int> sources;      // one connection each, one after the other: 127.0.0.<source>
        std::vector<int> answers;      // each had before the gateway closed it
        bool closed;
    };
    const std::vector<Case> cases{
        {"RefusedAgainAndAgain", [](HttpLimits& l) { l.maxRefusalsInARow = 8; }, refused.repeated(1000), {10}, {8}, true},
        {"RefusalsBetweenServedRequests", [](HttpLimits& l) { l.maxRefusalsInARow = 8; },
         (refused.repeated(7) + "GET /ok HTTP/1.1\r\n\r\n").repeated(4), {10}, {32}, false},
        // A request a worker refuses does not start the count again: the eighth refusal here
        // ends the connection.
        {"RefusalsBetweenRequestsWorkersRefuse", [](HttpLimits& l) { l.maxRefusalsInARow = 8; },
         (refused.repeated(4) + "GET /missing HTTP/1.1\r\n\r\n").repeated(4), {10}, {9}, true},
        // The third connection has the last four of its address's answers; another address has its own.
        {"OneAddressPastItsAnswers",
         [](HttpLimits& l) {
             l.maxRefusalsInARow = 8;
             l.refusalsPerSecondPerAddress = 20;
         },
         refused.repeated(1000), {10, 10, 10, 10, 11}, {8, 8, 4, 0, 8}, true},
        {"OneThreadPastItsAnswers",
         [](HttpLimits& l) {
             l.maxRefusalsInARow = 8;
             l.refusalsPerSecondPerIoThread = 20;
         },
         refused.repeated(1000), {10, 11, 12, 13}, {8, 8, 4, 0}, true},
        // Half of the thread's answers are kept for addresses refused little this second (two
        // here): the others spend the rest, and a fresh address still has its answers.
        {"AFreshAddressPastTheThreadsAnswers",
         [](HttpLimits& l) {
             l.maxRefusalsInARow = 8;
             l.refusalsPerSecondPerIoThread = 24;
             l.refusalReserveDivisor = 2;
             l.lightRefusalsPerSecondPerAddress = 2;
         },
         refused.repeated(1000), {10, 11, 12, 20}, {8, 4, 2, 2}, true},
    };
    for (const Case& c : cases) {
        HttpLimits limits;
        c.limit(limits);
        start(limits, 1);
        const quint16 port = server->serverPort();
        const auto [answers, closed, otherServed] = whileServing([&] {
            std::vector<int> answers;
            std::vector<bool> closed;
            for (size_t i = 0; i < c.sources.size(); ++i) {
                auto socket = sentFrom(c.sources[i], port, c.sent);
                QByteArray got;
                const auto count = [&] { return int(got.count("HTTP/1.1 ")); };
                while (socket->state() == QAbstractSocket::ConnectedState && (c.closed || count() < c.answers[i]) &&
                       socket->waitForReadyRead(10000))
                    got += socket->readAll();
                got += socket->readAll();
                answers.push_back(count());
                closed.push_back(socket->state() != QAbstractSocket::ConnectedState);
                if (!c.closed) {
                    EXPECT_TRUE(servedOn(*socket, {})) << c.name;
                }
            }
            auto other = openFrom(3, port);
            return std::tuple(answers, closed, servedOn(*other, {}));
        });
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(closed, std::vector<bool>(c.sources.size(), c.closed)) << c.name;
        EXPECT_TRUE(otherServed) << c.name;
    }
}

// A connection's turn on its I/O thread is one request: while two connections pipeline
// thousands of requests the gate refuses, another client's request on the same thread is taken
// after a few of theirs, not after all they had sent ahead.
TEST_F(HttpServerTest, PipelinedRefusalsTakeTurnsWithOtherConnections) {
    HttpLimits limits;
    // Refusals unbounded here: the turns alone keep the flood from holding the thread.
    limits.maxRefusalsInARow = 1'000'000;
    limits.refusalsPerSecondPerAddress = 1'000'000;
    limits.refusalsPerSecondPerIoThread = 1'000'000;
    start(limits, 1);
    const quint16 port = server->serverPort();
    // Each flooder's requests are more than one read of the thread takes.
    const QByteArray flood = QByteArray("GET /refused HTTP/1.1\r\n\r\n").repeated(3000);
    std::promise<void> underWay, otherSent;
    std::future<void> underWaySignal = underWay.get_future();
    std::shared_future<void> otherSentSignal = otherSent.get_future().share();
    std::atomic<int> refusals{0};
    qsizetype sentAt = -1;  // requests the gate had seen once the other client's was sent
    // At the flood's hundredth refusal its thread waits until the other's request is in.
    onRefused = [&] {
        if (++refusals != 100) return;
        underWay.set_value();
        otherSentSignal.wait_for(std::chrono::seconds(10));
        std::lock_guard lock(gatedMutex);
        sentAt = gated.size();
    };
    const bool answered = whileServing([&] {
        // Served once already, so that the thread has it and reads its next request when it comes.
        auto other = openFrom(3, port);
        const bool first = servedOn(*other, {});
        std::atomic<bool> done{false};
        std::vector<std::thread> flooders;
        for (const int source : {10, 11})
            flooders.emplace_back([&, source] {
                auto socket = sentFrom(source, port, flood);
                // Their answers are taken as they come, so that no answer waits for its flooder.
                while (!done && socket->state() == QAbstractSocket::ConnectedState) {
                    socket->waitForReadyRead(20);
                    socket->readAll();
                }
            });
        const bool floodUnderWay = underWaySignal.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        other->write("GET /other HTTP/1.1\r\n\r\n");
        other->waitForBytesWritten(3000);
        otherSent.set_value();
        const bool second = readUntil(*other, "ok:").contains("ok:");
        done = true;
        for (std::thread& flooder : flooders) flooder.join();
        return floodUnderWay && first && second;
    });
    server.reset();  // its thread goes before what the hook uses
    EXPECT_TRUE(answered);
    ASSERT_GE(sentAt, 0);
    const qsizetype otherAt = gated.indexOf(QStringLiteral("other"));
    EXPECT_GE(otherAt, sentAt);
    EXPECT_LT(otherAt - sentAt, 32) << "flood requests taken before the other client's";
}

TEST_F(HttpServerTest, PipelinedRequestsAnswerInOrder) {
    const quint16 port = server->serverPort();
    const QByteArray answers = whileServing([&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(3000);
        socket.write("POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\none"
                     "POST /b HTTP/1.1\r\nContent-Length: 3\r\n\r\ntwo");
        QByteArray got;
        while (got.count("ok:") < 2 && socket.waitForReadyRead(3000)) got += socket.readAll();
        return got;
    });
    EXPECT_LT(answers.indexOf("ok:one"), answers.indexOf("ok:two"));
    EXPECT_GE(answers.indexOf("ok:one"), 0);
}

struct HeadCase {
    const char* name;
    QByteArray head;
    int refusal;
};

// A head may end its lines in bare line feeds, as the standard lets a server accept; a body's
// length is digits only (leading zeros among them), else the request is refused with 400.
TEST_F(HttpServerTest, HeadLineEndsAndLengthsAreReadAsTheStandardSays) {
    struct Case {
        const char* name;
        QByteArray sent;
        QByteArray answer;  // the start of the answer's status line or body
    };
    const std::vector<Case> cases{
        {"BareLineFeeds", "POST /a HTTP/1.1\nContent-Length: 3\n\none", "ok:one"},
        {"MixedLineEnds", "POST /a HTTP/1.1\r\nContent-Length: 3\n\r\none", "ok:one"},
        {"LeadingZeros", "POST /a HTTP/1.1\r\nContent-Length: 003\r\n\r\none", "ok:one"},
        {"PlusSign", "POST /a HTTP/1.1\r\nContent-Length: +3\r\n\r\none", "HTTP/1.1 400"},
        {"SpaceInside", "POST /a HTTP/1.1\r\nContent-Length: 1 2\r\n\r\none", "HTTP/1.1 400"},
        {"Empty", "POST /a HTTP/1.1\r\nContent-Length: \r\n\r\none", "HTTP/1.1 400"},
        {"Negative", "POST /a HTTP/1.1\r\nContent-Length: -3\r\n\r\none", "HTTP/1.1 400"},
    };
    const quint16 port = server->serverPort();
    for (const Case& c : cases) {
        const QByteArray got = whileServing([&] {
            auto socket = sentFrom(10, port, c.sent);
            return readUntil(*socket, c.answer);
        });
        EXPECT_TRUE(got.contains(c.answer)) << c.name << ": " << got.constData();
    }
}

TEST(HttpHeadTest, ParsesStrictlyAndDecodesForms) {
    const std::vector<HeadCase> cases{
        {"Plain", "GET /rest/v1/x?a=1 HTTP/1.1\r\nHost: h", 0},
        {"Http10", "GET / HTTP/1.0", 0},
        {"NoTarget", "GET HTTP/1.1", 400},
        {"OtherVersion", "GET / HTTP/2.0", 505},
        {"SpaceBeforeColon", "GET / HTTP/1.1\r\nHost : h", 400},
        {"Folded", "GET / HTTP/1.1\r\nA: 1\r\n 2", 400},
        {"ControlInValue", "GET / HTTP/1.1\r\nA: 1\x01", 400},
        {"TooManyHeaders", "GET / HTTP/1.1" + QByteArray("\r\nA: 1").repeated(101), 431},
    };
    for (const HeadCase& c : cases) EXPECT_EQ(HttpConnection::parseHead(c.head, 100).refusal, c.refusal) << c.name;
    const GatewayRequest request =
        HttpConnection::toRequest(HttpConnection::parseHead("GET /rest/v1/t%20x?name=eq.a+b&tag=c%2Bd&flag HTTP/1.1", 100));
    EXPECT_EQ(request.segments, (QStringList{"rest", "v1", "t x"}));
    EXPECT_EQ(request.queryValue("name"), QStringLiteral("eq.a b"));
    EXPECT_EQ(request.queryValue("tag"), QStringLiteral("c+d"));
    EXPECT_EQ(request.queryValue("flag"), QString());
}

}  // namespace
