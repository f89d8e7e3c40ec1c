#pragma once
// One I/O thread of the HTTP server: owns the connections handed to it and sweeps them for
// time limits every second. Everything but the constructor, destructor, adopt(), deliver(),
// sweep() and the counts runs on the thread itself.
#include "GatewayRequest.h"

#include <QHash>
#include <QThread>
#include <atomic>
#include <optional>
#include <tuple>

namespace tamvelo::backend {

class HttpConnection;
class HttpServer;

// How fit a connection is to be closed to make room, the fittest first: one waiting for a
// request before one that is reading a body or answering, then one of the address or user
// holding the most connections, then an unproven one, then the oldest.
struct HttpCloseRank {
    bool busy = false;
    int held = 0;
    bool proven = false;
    quint64 id = 0;
    bool operator<(const HttpCloseRank& other) const {
        return std::tuple(busy, -held, proven, id) < std::tuple(other.busy, -other.held, other.proven, other.id);
    }
};

class HttpIoThread {
public:
    explicit HttpIoThread(HttpServer& server);
    ~HttpIoThread();
    HttpIoThread(const HttpIoThread&) = delete;
    HttpIoThread& operator=(const HttpIoThread&) = delete;

    // Whether a new connection first closes the fittest other (of all, or of the unproven);
    // when there is none, the new connection is closed instead.
    enum class Room { Free, FromAny, FromUnproven };
    // Takes a connection from `address`, which the server counted against that address already.
    void adopt(qintptr descriptor, const QByteArray& address, Room room);
    // The rank of the connection that adopt() would close now, if any; waits for the thread.
    std::optional<HttpCloseRank> bestToClose(bool unprovenOnly);
    // From a worker thread: the reply for connection `id` (dropped when it has closed since).
    void deliver(quint64 id, HttpReply reply);
    // Closes the connections whose time ran out; waits until done.
    void sweep();
    int count() const { return m_count.load(); }
    int unprovenCount() const { return m_unproven.load(); }

    // On the thread: a connection carried a signed-in user's request.
    void proven() { --m_unproven; }
    // On the thread: a connection has closed and deletes itself.
    void forget(quint64 id);

private:
    void sweepHere();
    HttpConnection* fittestToClose(bool unprovenOnly, HttpCloseRank* rank = nullptr);

    HttpServer& m_server;
    QThread m_thread;
    QObject* m_host = nullptr;  // lives on m_thread; the context of every posted call
    QHash<quint64, HttpConnection*> m_connections;
    std::atomic<int> m_count{0};
    std::atomic<int> m_unproven{0};
};

}  // namespace tamvelo::backend
