#include "HttpServer.h"

#include "HttpIoThread.h"
#include "HttpWorkerPool.h"

#include <QDateTime>
#include <QHostAddress>
#include <QThread>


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
      m_lightRefusals(m_nowMs, limits.lightRefusalsPerSecondPerAddress, limits.lightRefusalsPerSecondPerAddress),
      m_admission(m_limits),
      m_workers(std::make_unique<HttpWorkerPool>(
          limits.workers,
          WorkerShares{limits.maxWorkersPerLane, limits.maxWorkersPerAddress, processorCoresOf(limits),
                       limits.unprovenWorkerDivisor, limits.reservedLightWorkers, limits.lightWorkerStartsPerSecond,
                       limits.lightWorkerStartBurst, limits.lightWorkerWaitWeight},
          std::move(makeHandler), m_nowMs)) {
    for (int i = 0; i < std::max(1, limits.ioThreads); ++i) m_io.push_back(std::make_unique<HttpIoThread>(*this));
}

HttpServer::~HttpServer() {
    close();
    // Workers stop first, so a job under way still delivers its reply to a live I/O thread;
    // the pool itself outlives the I/O threads, which may still hand it a request meanwhile.
    // So do the syncs of bodies, while the disk thread outlives the I/O threads to remove the
    // files their connections leave.
    m_workers->stop();
    m_bodyDisk->stopSyncs();
    m_io.clear();
    m_workers.reset();
    m_bodyDisk.reset();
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
    std::pair<quint64, HttpIoThread*> leaving{0, nullptr};
    {
        std::lock_guard lock(m_sharesMutex);
        if (full) leaving = m_seats.takeFittestToClose(unprovenFull);
        if (!full || leaving.first) {
            id = ++m_nextConnectionId;
            m_seats.add(id, io, address);
        }
    }
    if (!id) {
        release(0, address, {}, false);
        ::close(int(descriptor));
        return;
    }
    if (leaving.second) leaving.second->evict(leaving.first);
    io->adopt(descriptor, id, address);
}

WorkerLane HttpServer::laneOf(const GatewayRequest& request) {
    if (request.caller.isUser()) return {"user:" + request.caller.userId.toUtf8(), request.peerAddress, true};
    return unprovenLaneOf(request.peerAddress);
}

WorkerLane HttpServer::unprovenLaneOf(const QByteArray& address) { return {"address:" + address, address, false}; }

bool HttpServer::admitAddress(const QByteArray& address) {
    std::lock_guard lock(m_sharesMutex);
    return m_seats.admitAddress(address, m_limits.maxConnectionsPerAddress);
}

void HttpServer::joinUser(quint64 connection, const QString& userId) {
    const QByteArray user = userId.toUtf8();
    std::lock_guard lock(m_sharesMutex);
    m_seats.joinUser(connection, user);
}

bool HttpServer::claimProven(quint64 connection, const QString& userId, const QByteArray& address) {
    const QByteArray user = userId.toUtf8();
    std::lock_guard lock(m_sharesMutex);
    return m_seats.claimProven(connection, user, address, m_limits.maxConnectionsPerUser, m_limits.maxProvenPerAddress);
}

void HttpServer::describe(quint64 connection, bool busy, bool proving) {
    std::lock_guard lock(m_sharesMutex);
    m_seats.describe(connection, busy, proving);
}

int HttpServer::busyCount() const {
    std::lock_guard lock(m_sharesMutex);
    return m_seats.busyCount();
}

int HttpServer::halfHeadsOf(const QByteArray& address) const {
    std::lock_guard lock(m_headsMutex);
    return m_halfHeads.value(address);
}

bool HttpServer::beginHead(const QByteArray& address) {
    std::lock_guard lock(m_headsMutex);
    int& begun = m_halfHeads[address];
    if (begun >= m_limits.maxHalfHeadsPerAddress) {
        if (begun == 0) m_halfHeads.remove(address);
        return false;
    }
    ++begun;
    return true;
}

void HttpServer::endHead(const QByteArray& address) {
    std::lock_guard lock(m_headsMutex);
    lowerCount(m_halfHeads, address);
}

bool HttpServer::beginLinger() {
    if (m_lingering.fetch_add(1) < m_limits.maxLingering) return true;
    --m_lingering;
    return false;
}

void HttpServer::endLinger() { --m_lingering; }

void HttpServer::release(quint64 connection, const QByteArray& address, const QString& userId, bool proven) {
    const QByteArray user = userId.toUtf8();
    std::lock_guard lock(m_sharesMutex);
    m_seats.release(connection, address, user, proven);
}

bool HttpServer::mayAnswerRefusal(const QByteArray& address, bool& refusedLittle) {
    if (m_refusalAnswers.take(address, 1) != 0) return false;
    refusedLittle = m_lightRefusals.take(address, 1) == 0;
    return true;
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
