#pragma once
// One I/O thread of the HTTP server: owns the connections handed to it and sweeps them for
// time limits every second. Everything but the constructor, destructor, adopt(), evict(),
// deliver(), sweep() and the counts runs on the thread itself.
#include "GatewayRequest.h"
#include "RateLimiter.h"

#include <QHash>
#include <QThread>
#include <atomic>

namespace tamvelo::backend {

class HttpConnection;
class HttpServer;

class HttpIoThread {
public:
    explicit HttpIoThread(HttpServer& server);
    ~HttpIoThread();
    HttpIoThread(const HttpIoThread&) = delete;
    HttpIoThread& operator=(const HttpIoThread&) = delete;

    // Takes connection `id` from `address`, which the server counted against that address already.
    void adopt(qintptr descriptor, quint64 id, const QByteArray& address);
    // Closes connection `id` to make room for a new one, if it is still open.
    void evict(quint64 id);
    // From a worker thread: the reply for connection `id` (dropped when it has closed since).
    void deliver(quint64 id, HttpReply reply);
    // From the body disk's thread: what connection `id` wrote of its body is on disk.
    void bodySynced(quint64 id);
    // Closes the connections whose time ran out; waits until done.
    void sweep();
    int count() const { return m_count.load(); }
    int unprovenCount() const { return m_unproven.load(); }

    // On the thread: a connection carried a signed-in user's request.
    void proven() { --m_unproven; }
    // On the thread: takes one of the refusal answers the thread gives in a second; false when
    // none is left. Only an address refused little lately may take the part kept for such, so
    // that others' refusals never leave it unanswered.
    bool mayAnswerRefusal(bool refusedLittle) { return m_refusalAnswers.take({}, 1, refusedLittle ? 0 : m_refusalReserve) == 0; }
    // On the thread: a connection has closed and deletes itself.
    void forget(quint64 id);

private:
    void sweepHere();

    HttpServer& m_server;
    QThread m_thread;
    QObject* m_host = nullptr;  // lives on m_thread; the context of every posted call
    QHash<quint64, HttpConnection*> m_connections;
    std::atomic<int> m_count{0};
    std::atomic<int> m_unproven{0};
    RateLimiter m_refusalAnswers;  // one bucket, for all the thread's connections
    double m_refusalReserve;       // of it, kept for addresses refused little
};

}  // namespace tamvelo::backend
