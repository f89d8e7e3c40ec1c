#pragma once
// The realtime hub of the gateway: WebSocket channels in the hosted service's Phoenix protocol
// (protocol "1.0.0" or "2.0.0") on the gateway's own port. The HTTP server hands over a socket whose request
// asks for /realtime/v1/websocket; the hub answers the upgrade and serves it on its own thread:
// joins (with broadcast options, row-change subscriptions and private topics), broadcasts to
// the topic's other members in send order, captured row changes to the subscribers whose
// row-level security lets them read the row, heartbeats and token updates, within the bounds
// of RealtimeLimits. Database work runs on other threads: listening for changes on one
// (RealtimeDatabase), joins on a few checkers (RealtimeJoinChecker) in the turns of
// RealtimeJoinQueue, and the visibility of changes, in batches per table with one batch of a
// table at a time, on a few more (RealtimeVisibility).
#include "GatewayRequest.h"
#include "RealtimeJoinQueue.h"
#include "RealtimeProtocol.h"
#include "RealtimeReadBudget.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace tamvelo::backend {

class RealtimeConnection;
class RealtimeDatabase;
class RealtimeJoinChecker;
struct RealtimeJoinCheck;
struct RealtimeJoinVerdict;
class SubscribedTables;
class RealtimeVisibility;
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
    struct PendingJoin;
    struct PendingDelivery;
    struct PendingBatch;

    void adoptHere(const GatewayRequest& request, int descriptor, const QByteArray& early);
    void onText(RealtimeConnection& connection, const QByteArray& text);
    void onBinary(RealtimeConnection& connection, const QByteArray& bytes);
    void onMessage(RealtimeConnection& connection, const RealtimeInbound& message);
    void onOverflow(RealtimeConnection& connection);
    void onClosed(RealtimeConnection& connection);
    bool takeToken(RealtimeConnection& connection, qint64 nowMs);
    // Whether the socket's address has budget left for reading; if not, the socket is held
    // and read again once it has.
    bool mayRead(RealtimeConnection& connection);
    void wakeReaders(const QString& address);
    // Whether `arriving` may stay: when the sockets without a signed-in user's channel reach
    // their share, or every slot is taken, the oldest of them from the client address holding
    // the most sockets is closed; false when none is.
    bool makeRoom(const RealtimeConnection& arriving);

    void join(RealtimeConnection& connection, const QString& topic, const QJsonObject& payload, const QJsonValue& ref,
              const QJsonValue& joinRef);
    void joinDecided(quint64 attempt, const QString& error, bool canWrite);
    // Lines up an attempt (registered in m_pendingJoins) behind the socket's earlier ones.
    void waitForCheck(RealtimeConnection& connection, quint64 attempt);
    // Hands the next sockets' attempts to idle checkers, addresses taking turns.
    void dispatchChecks();
    // The socket's first waiting attempt that still matters, marked as running.
    std::optional<RealtimeJoinCheck> takeCheck(RealtimeConnection& connection);
    void checkerDone(size_t checker, const RealtimeJoinVerdict& verdict);
    // Forgets an attempt: a waiting one never runs, a running one's verdict is ignored.
    void dropAttempt(RealtimeConnection& connection, quint64 attempt);
    void forgetAttempt(quint64 attempt);
    // Why a join on `connection` would pass its client address's share of channels, or a
    // user's share of sockets or channels (the user's own, or the address's), if it would.
    std::optional<QString> overShares(const RealtimeConnection& connection, const Caller& caller) const;
    std::optional<QString> overUserShare(const RealtimeConnection& connection, const Caller& caller) const;
    // Counts `connection` as the user's from now on, unless it is someone's already.
    void own(RealtimeConnection& connection, const QString& userId);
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

    void changeArrived(const RealtimeChange& change);
    // Sends the table's next waiting changes for a decision, unless a batch of it is out.
    void checkNext(const QString& table);
    void visibilityDecided(quint64 batch, const QList<QSet<QString>>& visible);
    void deliver(const PendingDelivery& pending, const QSet<QString>& visible);
    // Tells the subscribers of a change that was dropped that they miss changes.
    void tellDropped(const PendingDelivery& pending);
    void sessionEnded(const QString& sessionId);
    void topicRightsChanged(const QString& name);
    // Every signed-in or private membership, after notices may have been missed.
    void decideAllAgain();
    // Decides a joined membership's rights again (its session; for a private topic its policies).
    void recheck(const std::shared_ptr<RealtimeMember>& member);
    void sweep();

    std::shared_ptr<GatewayShared> m_shared;
    RealtimeLimits m_limits;
    QThread m_thread;
    QObject* m_host = nullptr;  // on m_thread: the context of every posted call
    QThread m_databaseThread;
    RealtimeDatabase* m_database = nullptr;
    std::shared_ptr<SubscribedTables> m_subscribedTables;  // of the members in m_changeMembers
    std::vector<std::unique_ptr<QThread>> m_checkerThreads;
    std::vector<RealtimeJoinChecker*> m_checkers;
    std::vector<quint64> m_checkerConnection;  // hub thread: the socket whose attempt a checker has, 0 idle
    std::vector<std::unique_ptr<QThread>> m_visibilityThreads;
    std::vector<RealtimeVisibility*> m_visibility;
    bool m_stopping = false;  // hub thread only: set before the visibility workers go
    std::atomic<int> m_count{0};

    // On m_thread only.
    quint64 m_nextConnection = 0;
    quint64 m_nextAttempt = 0;
    quint64 m_nextCheck = 0;
    qint64 m_nextBindingId = 0;
    QHash<quint64, RealtimeConnection*> m_connections;
    QHash<QString, int> m_userSockets;   // sockets owned per user
    QHash<QString, int> m_userChannels;  // joined channels per user
    QHash<QString, int> m_addressSockets;   // sockets per client address
    QHash<QString, int> m_addressProven;    // owned sockets per client address
    QHash<QString, int> m_addressChannels;  // joined channels per client address
    QHash<QString, QList<std::shared_ptr<RealtimeMember>>> m_topics;  // private and public apart
    QList<std::shared_ptr<RealtimeMember>> m_changeMembers;           // members with row-change bindings
    QHash<quint64, std::shared_ptr<PendingJoin>> m_pendingJoins;
    RealtimeJoinQueue m_joinQueue;
    RealtimeReadBudget m_readBudget;
    QHash<QString, QList<std::shared_ptr<PendingDelivery>>> m_waitingChanges;  // by table, not yet sent
    QHash<quint64, std::shared_ptr<PendingBatch>> m_batches;                  // sent for a decision
    QSet<QString> m_tablesInCheck;
    qsizetype m_waitingCount = 0;  // changes waiting or in a batch
    size_t m_nextVisibility = 0;
};

}  // namespace tamvelo::backend
