#include "HttpServer.h"

#include "HttpIoThread.h"
#include "HttpWorkerPool.h"

#include <QDateTime>

namespace tamvelo::backend {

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
    const bool full = connectionCount() >= m_limits.maxConnections ||
                      unprovenCount() >= m_limits.maxConnections - m_limits.reservedConnections;
    if (!full) {
        m_io[m_next++ % m_io.size()]->adopt(descriptor, false);
        return;
    }
    // The I/O thread with the most unproven connections makes room by closing the oldest of
    // them that waits for a request, or refuses the new one.
    HttpIoThread* io = m_io.front().get();
    for (const auto& candidate : m_io)
        if (candidate->unprovenCount() > io->unprovenCount()) io = candidate.get();
    io->adopt(descriptor, true);
}

WorkerLane HttpServer::laneOf(const GatewayRequest& request) {
    if (request.caller.isUser()) return {"user:" + request.caller.userId.toUtf8(), request.peerAddress, true};
    return {"address:" + request.peerAddress, request.peerAddress, false};
}

bool HttpServer::claimUserConnection(const QString& userId) {
    std::lock_guard lock(m_usersMutex);
    int& held = m_userConnections[userId];
    if (held >= m_limits.maxConnectionsPerUser) return false;
    ++held;
    return true;
}

void HttpServer::releaseUserConnection(const QString& userId) {
    std::lock_guard lock(m_usersMutex);
    const auto it = m_userConnections.find(userId);
    if (it != m_userConnections.end() && --*it <= 0) m_userConnections.erase(it);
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
