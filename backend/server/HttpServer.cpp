#include "HttpServer.h"

#include "HttpIoThread.h"
#include "HttpWorkerPool.h"

#include <QDateTime>
#include <QHostAddress>
#include <QThread>

#include <optional>
#include <tuple>

#include <sys/socket.h>
#include <unistd.h>

namespace tamvelo::backend {

namespace {

QByteArray peerAddressOf(qintptr descriptor) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &size) != 0) return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&peer)).toString().toLatin1();
}

void lower(QHash<QByteArray, int>& counts, const QByteArray& key) {
    const auto it = counts.find(key);
    if (it != counts.end() && --*it <= 0) counts.erase(it);
}

}  // namespace

int processorCoresOf(const HttpLimits& limits) {
    return limits.processorCores > 0 ? limits.processorCores : QThread::idealThreadCount();
}

HttpServer::HttpServer(HttpGate gate, HttpHandlerFactory makeHandler, HttpLimits limits,
                       std::function<qint64()> nowMs, QObject* parent)
    : QTcpServer(parent),
      m_gate(std::move(gate)),
      m_limits(limits),
      m_nowMs(nowMs ? std::move(nowMs) : [] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_refusalAnswers(m_nowMs, limits.refusalsPerSecondPerAddress, limits.refusalsPerSecondPerAddress),
      m_admission(m_limits),
      m_workers(std::make_unique<HttpWorkerPool>(
          limits.workers,
          WorkerShares{limits.maxWorkersPerLane, limits.maxWorkersPerAddress, processorCoresOf(limits), limits.unprovenWorkerDivisor},
          std::move(makeHandler))) {
    for (int i = 0; i < std::max(1, limits.ioThreads); ++i) m_io.push_back(std::make_unique<HttpIoThread>(*this));
}

HttpServer::~HttpServer() {
    close();
    // Workers stop first, so a job under way still delivers its reply to a live I/O thread;
    // the pool itself outlives the I/O threads, which may still hand it a request meanwhile.
    m_workers->stop();
    m_io.clear();
    m_workers.reset();
}

void HttpServer::incomingConnection(qintptr descriptor) {
    const QByteArray address = peerAddressOf(descriptor);
    if (!admitAddress(address)) {
        ::close(int(descriptor));
        return;
    }
    // The connection to close for room is chosen from what the I/O threads have told, so a new
    // connection never waits for a busy one of them; the chosen one closes on its thread soon after.
    const bool unprovenFull = unprovenCount() >= m_limits.maxConnections - m_limits.reservedConnections;
    const bool full = unprovenFull || connectionCount() >= m_limits.maxConnections;
    HttpIoThread* io = m_io[m_next++ % m_io.size()].get();
    quint64 id = 0;
    quint64 leaving = 0;
    HttpIoThread* leavingIo = nullptr;
    {
        std::lock_guard lock(m_sharesMutex);
        if (full) {
            leaving = fittestToCloseLocked(unprovenFull);
            if (leaving) {
                Seat& seat = m_seats[leaving];
                seat.leaving = true;
                leavingIo = seat.io;
            }
        }
        if (!full || leaving) {
            id = ++m_nextConnectionId;
            Seat seat;
            seat.io = io;
            seat.address = address;
            m_seats.insert(id, seat);
        }
    }
    if (!id) {
        release(0, address, {}, false);
        ::close(int(descriptor));
        return;
    }
    if (leavingIo) leavingIo->evict(leaving);
    io->adopt(descriptor, id, address);
}

namespace {

// How fit a connection is to be closed to make room, the fittest first: one not proven before
// a proven one; then one of the address or user holding the most connections, so that a client
// opening connections again and again pays with its own, newcomers among them, before another
// client's served one; within that, one that has been served before one still to send its first
// request (a newcomer gets its chance), one waiting for a request before one reading a body or
// being answered, then the oldest.
struct CloseRank {
    bool proven = false;
    int held = 0;
    bool proving = false;
    bool busy = false;
    quint64 id = 0;
    bool operator<(const CloseRank& other) const {
        return std::tuple(proven, -held, proving, busy, id) < std::tuple(other.proven, -other.held, other.proving, other.busy, other.id);
    }
};

}  // namespace

quint64 HttpServer::fittestToCloseLocked(bool unprovenOnly) const {
    std::optional<CloseRank> best;
    for (auto it = m_seats.cbegin(); it != m_seats.cend(); ++it) {
        const Seat& seat = it.value();
        if (seat.leaving || (unprovenOnly && seat.proven)) continue;
        const int held = std::max(m_addresses.held.value(seat.address),
                                  seat.owner.isEmpty() ? 0 : m_users.held.value(seat.owner.toUtf8()));
        const CloseRank rank{seat.proven, held, seat.proving, seat.busy, it.key()};
        if (!best || rank < *best) best = rank;
    }
    return best ? best->id : 0;
}

WorkerLane HttpServer::laneOf(const GatewayRequest& request) {
    if (request.caller.isUser()) return {"user:" + request.caller.userId.toUtf8(), request.peerAddress, true};
    return unprovenLaneOf(request.peerAddress);
}

WorkerLane HttpServer::unprovenLaneOf(const QByteArray& address) { return {"address:" + address, address, false}; }

bool HttpServer::admitAddress(const QByteArray& address) {
    std::lock_guard lock(m_sharesMutex);
    int& held = m_addresses.held[address];
    if (held >= m_limits.maxConnectionsPerAddress) return false;
    ++held;
    return true;
}

void HttpServer::joinUser(quint64 connection, const QString& userId) {
    std::lock_guard lock(m_sharesMutex);
    ++m_users.held[userId.toUtf8()];
    if (const auto seat = m_seats.find(connection); seat != m_seats.end()) seat->owner = userId;
}

bool HttpServer::claimProven(quint64 connection, const QString& userId, const QByteArray& address) {
    const QByteArray user = userId.toUtf8();
    std::lock_guard lock(m_sharesMutex);
    if (m_users.proven.value(user) >= m_limits.maxConnectionsPerUser ||
        m_addresses.proven.value(address) >= m_limits.maxProvenPerAddress)
        return false;
    ++m_users.proven[user];
    ++m_addresses.proven[address];
    if (const auto seat = m_seats.find(connection); seat != m_seats.end()) seat->proven = true;
    return true;
}

void HttpServer::describe(quint64 connection, bool busy, bool proving) {
    std::lock_guard lock(m_sharesMutex);
    if (const auto seat = m_seats.find(connection); seat != m_seats.end()) {
        seat->busy = busy;
        seat->proving = proving;
    }
}

bool HttpServer::beginHead(const QByteArray& address) {
    std::lock_guard lock(m_sharesMutex);
    int& begun = m_halfHeads[address];
    if (begun >= m_limits.maxHalfHeadsPerAddress) {
        if (begun == 0) m_halfHeads.remove(address);
        return false;
    }
    ++begun;
    return true;
}

void HttpServer::endHead(const QByteArray& address) {
    std::lock_guard lock(m_sharesMutex);
    lower(m_halfHeads, address);
}

bool HttpServer::beginLinger() {
    if (m_lingering.fetch_add(1) < m_limits.maxLingering) return true;
    --m_lingering;
    return false;
}

void HttpServer::endLinger() { --m_lingering; }

void HttpServer::release(quint64 connection, const QByteArray& address, const QString& userId, bool proven) {
    std::lock_guard lock(m_sharesMutex);
    m_seats.remove(connection);
    lower(m_addresses.held, address);
    if (proven) lower(m_addresses.proven, address);
    if (userId.isEmpty()) return;
    lower(m_users.held, userId.toUtf8());
    if (proven) lower(m_users.proven, userId.toUtf8());
}

void HttpServer::sweep() {
    for (const auto& io : m_io) io->sweep();
}

int HttpServer::connectionCount() const {
    int total = 0;
    for (const auto& io : m_io) total += io->count();
    return total;
}

int HttpServer::unprovenCount() const {
    int total = 0;
    for (const auto& io : m_io) total += io->unprovenCount();
    return total;
}

}  // namespace tamvelo::backend
