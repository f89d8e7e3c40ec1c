#pragma once
// A small HTTP/1.1 server for the gateway. Sockets are served by a few I/O threads that never
// wait for the database: a request's head is read and bounded, the gate admits or refuses it
// and the admission books (HttpAdmission) give it a place before any body byte is read and
// room for its body's bytes as they come, the body is read (into memory, or into a file for
// uploads, which a thread of its own puts on disk a part at a time and removes: HttpBodyDisk),
// and the handling runs on one of the worker threads, each with a handler of its own. Replies
// that are files are sent from disk in pieces. Idle, head and whole-request times are capped,
// every head and body keeps a minimum rate, and times are tighter for a connection that has
// not yet sent a whole request; a refused request's connection lingers a bounded while to let
// its answer be read; connections that
// never carried a signed-in user's request cannot take the slots kept for those that did, and
// each user's and each client address's connections count as theirs only up to a share, so
// neither one account from many addresses nor many accounts from one address can fill them.
// The connections of an I/O thread take turns, one request each, and what the threads refuse
// themselves costs them a bounded amount per connection, per client address and per thread.
#include "GatewayLimits.h"
#include "GatewayRequest.h"
#include "HttpAdmission.h"
#include "HttpBodyDisk.h"
#include "HttpSeats.h"
#include "HttpWorkerPool.h"
#include "RateLimiter.h"

#include <QTcpServer>
#include <atomic>
#include <functional>
#include <QHash>
#include <memory>
#include <mutex>
#include <vector>

namespace tamvelo::backend {

class HttpIoThread;

// The processor cores the limits count with.
int processorCoresOf(const HttpLimits& limits);

// How the body of an admitted request is read.
struct BodyPolicy {
    qint64 maxBytes = 0;
    QString fileFolder;  // not empty: the body goes to a new file in this folder
};

// Called on the I/O threads (concurrently) with a request whose head is complete: fills the
// body policy, or returns the refusal. Must not block.
using HttpGate = std::function<std::optional<HttpReply>(GatewayRequest& request, BodyPolicy& policy)>;

using HttpLanes = std::function<WorkerLane(const GatewayRequest& request)>;

// Handles whole requests on one worker thread; each worker makes its own.
class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    virtual HttpReply handle(GatewayRequest& request) = 0;
};
using HttpHandlerFactory = std::function<std::unique_ptr<HttpHandler>()>;

// Takes over connections whose request asks to switch protocols (WebSocket). `accepts` runs on
// an I/O thread for a request with an Upgrade header; when it says yes, `take` gets the head, a
// duplicate of the socket's descriptor (then its own to close) and the bytes read after the head.
struct HttpUpgradeHandler {
    std::function<bool(const GatewayRequest& request)> accepts;
    std::function<void(GatewayRequest request, int descriptor, QByteArray early)> take;
};

class HttpServer final : public QTcpServer {
    Q_OBJECT
public:
    HttpServer(HttpGate gate, HttpHandlerFactory makeHandler, HttpLimits limits,
               std::function<qint64()> nowMs = {}, QObject* parent = nullptr);
    ~HttpServer() override;

    const HttpLimits& limits() const { return m_limits; }
    qint64 nowMs() const { return m_nowMs(); }
    // Closes every connection whose time ran out; runs by itself every second.
    void sweep();
    // Open connections over all I/O threads, and those of them not proven a signed-in user's.
    int connectionCount() const;
    int unprovenCount() const;
    // From any thread. A connection counts against its client address from its start, and
    // against the user of its first signed-in request from then on; it is proven once both
    // have room for one more proven connection.
    void joinUser(quint64 connection, const QString& userId);
    bool claimProven(quint64 connection, const QString& userId, const QByteArray& address);
    void release(quint64 connection, const QByteArray& address, const QString& userId, bool proven);
    // From an I/O thread: whether the connection is reading a body or handling or answering a
    // request, and whether it is still to send its first whole request.
    void describe(quint64 connection, bool busy, bool proving);
    // From an I/O thread: false when the client address has as many heads half sent as it may;
    // each true is ended by endHead().
    bool beginHead(const QByteArray& address);
    void endHead(const QByteArray& address);
    // From an I/O thread: a place among the connections lingering after a refusal, or false
    // when all are taken; each true is ended by endLinger().
    bool beginLinger();
    void endLinger();
    // What the connections are doing, as the I/O threads last told: those lingering after a
    // refusal, those reading a body or handling or answering a request, and the heads half sent
    // from one client address.
    int lingeringCount() const { return m_lingering.load(); }
    int busyCount() const;
    int halfHeadsOf(const QByteArray& address) const;
    // Set before listening.
    void setUpgradeHandler(HttpUpgradeHandler handler) { m_upgrade = std::move(handler); }
    // Where a whole request queues for the workers, chosen on its I/O thread once its body has
    // arrived, from what the request proves (must not block). By default laneOf().
    void setLanes(HttpLanes lanes) { m_lanes = std::move(lanes); }
    // A signed-in user's requests share a lane, and others their client address's, whatever
    // they name (an e-mail, a token).
    static WorkerLane laneOf(const GatewayRequest& request);
    // The lane of work without a signed-in user from this client address.
    static WorkerLane unprovenLaneOf(const QByteArray& address);
    // Where large answers wait for their clients (the system's temporary folder by default).
    void setSpoolFolder(QString folder) { m_spoolFolder = std::move(folder); }
    // What the admitted requests hold now.
    const HttpAdmission& admission() const { return m_admission; }
    // Where body files are put on disk and removed, apart from the I/O threads.
    const HttpBodyDisk& bodyDisk() const { return *m_bodyDisk; }
    // From an I/O thread: takes one of the client address's refusal answers; false when it has
    // none left this second. `refusedLittle` tells whether the address is within the few
    // refusals a second that may take from the part of a thread's answers kept for such.
    bool mayAnswerRefusal(const QByteArray& address, bool& refusedLittle);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class HttpConnection;
    friend class HttpIoThread;
    // False when the address holds its share of connections already.
    bool admitAddress(const QByteArray& address);

    HttpGate m_gate;
    HttpUpgradeHandler m_upgrade;
    HttpLanes m_lanes = &HttpServer::laneOf;
    mutable std::mutex m_sharesMutex;
    HttpSeats m_seats;  // every open connection, and what each address and user holds of them
    mutable std::mutex m_headsMutex;  // apart, so that heads begun never wait for a connection's seat
    QHash<QByteArray, int> m_halfHeads;  // heads begun and not whole, per client address
    quint64 m_nextConnectionId = 0;  // in the order connections came
    QString m_spoolFolder;
    HttpLimits m_limits;
    std::function<qint64()> m_nowMs;
    RateLimiter m_refusalAnswers;  // per client address
    RateLimiter m_lightRefusals;   // per client address: its refusals that count as few
    HttpAdmission m_admission;  // outlives the jobs, which hold its tickets
    std::unique_ptr<HttpBodyDisk> m_bodyDisk = std::make_unique<HttpBodyDisk>();  // outlives the I/O threads
    std::atomic<int> m_lingering{0};  // connections lingering after a refusal
    std::unique_ptr<HttpWorkerPool> m_workers;
    std::vector<std::unique_ptr<HttpIoThread>> m_io;
    size_t m_next = 0;
};

}  // namespace tamvelo::backend
