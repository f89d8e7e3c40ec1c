#include "HttpServer.h"

#include "HttpIoThread.h"
#include "HttpWorkerPool.h"

#include <QDateTime>
#include <QHostAddress>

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

HttpServer::HttpServer(HttpGate gate, HttpHandlerFactory makeHandler, int ioThreads, int workers, HttpLimits limits,
                       std::function<qint64()> nowMs, QObject* parent)
    : QTcpServer(parent),
      m_gate(std::move(gate)),
      m_limits(limits),
      m_nowMs(nowMs ? std::move(nowMs) : [] { return QDateTime::currentMSecsSinceEpoch(); }),
      m_workers(std::make_unique<HttpWorkerPool>(
          workers, WorkerShares{limits.maxWorkersPerLane, limits.maxWorkersPerAddress}, std::move(makeHandler))) {
    for (int i = 0; i < std::max(1, ioThreads); ++i) m_io.push_back(std::make_unique<HttpIoThread>(*this));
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
    const bool unprovenFull = unprovenCount() >= m_limits.maxConnections - m_limits.reservedConnections;
    if (!unprovenFull && connectionCount() < m_limits.maxConnections) {
        m_io[m_next++ % m_io.size()]->adopt(descriptor, address, HttpIoThread::Room::Free);
        return;
    }
    // The I/O thread holding the connection most fit to close makes room; with none, the new
    // connection is refused.
    HttpIoThread* chosen = nullptr;
    std::optional<HttpCloseRank> best;
    for (const auto& io : m_io) {
        const std::optional<HttpCloseRank> rank = io->bestToClose(unprovenFull);
        if (rank && (!best || *rank < *best)) {
            best = rank;
            chosen = io.get();
        }
    }
    if (!chosen) {
        release(address, {}, false);
        ::close(int(descriptor));
        return;
    }
    chosen->adopt(descriptor, address, unprovenFull ? HttpIoThread::Room::FromUnproven : HttpIoThread::Room::FromAny);
}

WorkerLane HttpServer::laneOf(const GatewayRequest& request) {
    if (request.caller.isUser()) return {"user:" + request.caller.userId.toUtf8(), request.peerAddress, true};
    return {"address:" + request.peerAddress, request.peerAddress, false};
}

bool HttpServer::admitAddress(const QByteArray& address) {
    std::lock_guard lock(m_sharesMutex);
    int& held = m_addresses.held[address];
    if (held >= m_limits.maxConnectionsPerAddress) return false;
    ++held;
    return true;
}

void HttpServer::joinUser(const QString& userId) {
    std::lock_guard lock(m_sharesMutex);
    ++m_users.held[userId.toUtf8()];
}

bool HttpServer::claimProven(const QString& userId, const QByteArray& address) {
    const QByteArray user = userId.toUtf8();
    std::lock_guard lock(m_sharesMutex);
    if (m_users.proven.value(user) >= m_limits.maxConnectionsPerUser ||
        m_addresses.proven.value(address) >= m_limits.maxProvenPerAddress)
        return false;
    ++m_users.proven[user];
    ++m_addresses.proven[address];
    return true;
}

void HttpServer::release(const QByteArray& address, const QString& userId, bool proven) {
    std::lock_guard lock(m_sharesMutex);
    lower(m_addresses.held, address);
    if (proven) lower(m_addresses.proven, address);
    if (userId.isEmpty()) return;
    lower(m_users.held, userId.toUtf8());
    if (proven) lower(m_users.proven, userId.toUtf8());
}

int HttpServer::heldBy(const QByteArray& address, const QString& userId) {
    std::lock_guard lock(m_sharesMutex);
    return std::max(m_addresses.held.value(address), userId.isEmpty() ? 0 : m_users.held.value(userId.toUtf8()));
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
