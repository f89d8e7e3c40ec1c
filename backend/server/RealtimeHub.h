#pragma once
// The realtime hub of the gateway: WebSocket channels in the hosted service's Phoenix protocol
// (protocol "1.0.0" or "2.0.0") on the gateway's own port. The HTTP server hands over a socket whose request
// asks for /realtime/v1/websocket; the hub answers the upgrade and serves it on its own thread:
// joins (with broadcast options, row-change subscriptions and private topics), broadcasts to
// the topic's other members in send order, captured row changes to the subscribers whose
// row-level security lets them read the row, heartbeats and token updates, within the bounds
// of RealtimeLimits. Database work runs on other threads: listening for changes on one
// (RealtimeDatabase), joins on a few checkers (RealtimeJoinChecks), and the visibility of
// changes on a few more (RealtimeChangeFanOut). What each client address and user holds is
// counted in RealtimeShares, and what an address and all of them may read in RealtimeReadBudget;
// refused handshakes are answered within budgets of their own.
#include "GatewayRequest.h"
#include "RealtimeChangeFanOut.h"
#include "RealtimeJoinChecks.h"
#include "RealtimeProtocol.h"
#include "RealtimeReadBudget.h"
#include "RealtimeShares.h"
#include "RealtimeWorkers.h"
#include "RateLimiter.h"

#include <QHash>
#include <QThread>
#include <atomic>
#include <memory>

namespace tamvelo::backend {

class RealtimeConnection;
class RealtimeDatabase;
struct GatewayShared;

class RealtimeHub {
public:
    RealtimeHub(std::shared_ptr<GatewayShared> shared, RealtimeLimits limits);
    ~RealtimeHub();
    RealtimeHub(const RealtimeHub&) = delete;
    RealtimeHub& operator=(const RealtimeHub&) = delete;

    static bool isRealtimeRequest(const GatewayRequest& request);
    // From an I/O thread: takes over the socket `descriptor` (the hub closes it), whose request
    // head is `request` and which already sent `early` bytes after it.
    void adopt(GatewayRequest request, int descriptor, QByteArray early);
    int connectionCount() const { return m_count.load(); }
    // From any thread: a broadcast that did not come from a socket (sent over HTTP, its
    // rights already checked) to every member of its topic.
    void publish(const RealtimeInbound& message, bool isPrivate, const QString& senderUserId);

private:
    void adoptHere(const GatewayRequest& request, int descriptor, const QByteArray& early);
    void onText(RealtimeConnection& connection, const QByteArray& text);
    void onBinary(RealtimeConnection& connection, const QByteArray& bytes);
    void onMessage(RealtimeConnection& connection, const RealtimeInbound& message);
    void onOverflow(RealtimeConnection& connection);
    void onClosed(RealtimeConnection& connection);
    bool takeToken(RealtimeConnection& connection, qint64 nowMs);
    // The bytes the socket may read, by its address's budget and the hub's; at 0 the socket is
    // held and read again once it may.
    qint64 mayRead(RealtimeConnection& connection);
    void wakeReaders(const QString& address);
    // Whether a refused handshake of `address` is answered: within its address's budget and the
    // hub's, whose reserve only an address refused hardly at all may use.
    bool mayAnswerRefusal(const QString& address);
    // Whether `arriving` may stay: when the sockets without a signed-in user's channel reach
    // their share, or every slot is taken, the oldest of them from the client address holding
    // the most sockets is closed; false when none is.
    bool makeRoom(const RealtimeConnection& arriving);

    void join(RealtimeConnection& connection, const QString& topic, const QJsonObject& payload, const QJsonValue& ref,
              const QJsonValue& joinRef);
    void joinDecided(const RealtimeJoinChecks::Attempt& attempt, const QString& error, bool canWrite);
    // Adds a join's membership and answers it, unless `error` refuses it or the shares are used
    // up meanwhile.
    void acceptJoin(RealtimeConnection& connection, const std::shared_ptr<RealtimeMember>& member, const QJsonValue& ref,
                    const QString& error, bool canWrite);
    void broadcast(RealtimeMember& member, const RealtimeInbound& message);
    // Sends a broadcast to the members of a topic (`key`: private or public), but not back to
    // `sender` unless it asked for its own messages.
    void deliverBroadcast(const QString& key, const RealtimeMember* sender, const RealtimeInbound& message,
                          const QString& senderUserId);
    void updateToken(RealtimeMember& member, const QJsonObject& payload);
    void addMember(const std::shared_ptr<RealtimeMember>& member);
    void removeMember(RealtimeMember& member);
    // Ends a membership the hub decided to end: a system message, then phx_close.
    void endMember(RealtimeMember& member, const QString& message);

    void sessionEnded(const QString& sessionId);
    void topicRightsChanged(const QString& name);
    // Every signed-in or private membership, after notices may have been missed.
    void decideAllAgain();
    void sweep();

    std::shared_ptr<GatewayShared> m_shared;
    RealtimeLimits m_limits;
    QThread m_thread;
    QObject* m_host = nullptr;  // on m_thread: the context of every posted call
    RealtimeWorkers<RealtimeDatabase> m_database;
    bool m_stopping = false;  // hub thread only: set before the workers go
    std::atomic<int> m_count{0};

    // On m_thread only.
    quint64 m_nextConnection = 0;
    qint64 m_nextBindingId = 0;
    QHash<quint64, RealtimeConnection*> m_connections;
    QHash<QString, QList<std::shared_ptr<RealtimeMember>>> m_topics;  // private and public apart
    RealtimeShares m_shares;
    RealtimeJoinChecks m_joinChecks;
    RealtimeChangeFanOut m_changes;
    RealtimeReadBudget m_readBudget;
    RateLimiter m_addressRefusals;  // per client address
    RateLimiter m_refusals;         // one bucket, for the whole hub
};

}  // namespace tamvelo::backend
