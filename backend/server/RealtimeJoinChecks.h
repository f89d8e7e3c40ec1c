#pragma once
// The realtime hub's joins that need the database, on the hub's thread: each join (or joined
// channel decided again) is an attempt that waits on its socket, one socket's attempts go to a
// checker one at a time, sockets and client addresses take their turns in RealtimeJoinQueue,
// and the checkers (RealtimeJoinChecker, each on a thread of its own) decide them beside the
// row changes. A replaced attempt is dropped, never checked; a decided one that still matters
// goes back to the hub.
#include "RealtimeJoinQueue.h"
#include "RealtimeProtocol.h"
#include "RealtimeWorkers.h"

#include <QHash>
#include <QJsonValue>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo::backend {

class RealtimeConnection;
class RealtimeJoinChecker;
struct GatewayShared;
struct RealtimeJoinCheck;
struct RealtimeJoinVerdict;

class RealtimeJoinChecks {
public:
    struct Attempt {
        std::shared_ptr<RealtimeMember> member;   // a join: the membership it would add
        std::weak_ptr<RealtimeMember> recheckOf;  // or a joined membership decided again
        quint64 connection = 0;
        QJsonValue ref;
        // A join counts against the bounds of pending checks of its address and user until decided.
        QString address;
        QString userId;
        bool counted = false;
        bool running = false;  // with a checker
    };
    // On the hub's thread, for a verdict that still matters: the join's socket is open and
    // the join not replaced, or the channel decided again is still joined.
    using Decided = std::function<void(const Attempt& attempt, const QString& error, bool canWrite)>;

    // `connections` are the hub's sockets by id, read on the hub's thread.
    RealtimeJoinChecks(const RealtimeLimits& limits, const QHash<quint64, RealtimeConnection*>& connections);
    RealtimeJoinChecks(const RealtimeJoinChecks&) = delete;
    RealtimeJoinChecks& operator=(const RealtimeJoinChecks&) = delete;
    ~RealtimeJoinChecks();

    // Starts the checkers; their verdicts are posted to `host`'s thread, the hub's.
    void start(std::shared_ptr<GatewayShared> shared, QObject* host, Decided decided);
    // On the hub's thread: no attempt goes to a checker from now on.
    void stop();
    // From the hub's owner, after stop(): the checkers are deleted and their threads ended.
    void endCheckers();
    // On the hub's thread, once the checkers are gone.
    void clear();

    // Lines up a join of `member` on its socket behind the socket's earlier attempts, or
    // says why it is refused at once (too many waiting).
    std::optional<QString> queueJoin(const std::shared_ptr<RealtimeMember>& member, const QJsonValue& ref);
    // Decides a joined membership's rights again; one waiting decision of a channel is enough.
    void queueRecheck(const std::shared_ptr<RealtimeMember>& member);
    // Drops the socket's attempts for `topic` (a join of it again replaces them).
    void dropTopic(RealtimeConnection& connection, const QString& topic);
    // Forgets every attempt of a socket that closed.
    void forget(RealtimeConnection& connection);

private:
    void waitForCheck(RealtimeConnection& connection, quint64 attempt);
    // Hands the next sockets' attempts to idle checkers, addresses taking turns.
    void dispatch();
    // The socket's first waiting attempt that still matters, marked as running.
    std::optional<RealtimeJoinCheck> takeCheck(RealtimeConnection& connection);
    void checkerDone(size_t checker, const RealtimeJoinVerdict& verdict);
    // Whether a decided attempt still matters; its socket forgets it.
    bool stillMatters(const Attempt& attempt, quint64 id);
    // Forgets an attempt: a waiting one never runs, a running one's verdict is ignored.
    void dropAttempt(RealtimeConnection& connection, quint64 attempt);
    std::shared_ptr<Attempt> forgetAttempt(quint64 attempt);

    const QHash<quint64, RealtimeConnection*>& m_connections;
    int m_checkerCount;
    RealtimeJoinQueue m_queue;
    Decided m_decided;
    RealtimeWorkers<RealtimeJoinChecker> m_checkers;
    std::vector<quint64> m_checkerConnection;  // the socket whose attempt a checker has, 0 idle
    QHash<quint64, std::shared_ptr<Attempt>> m_attempts;
    quint64 m_nextAttempt = 0;
    bool m_stopping = false;
};

}  // namespace tamvelo::backend
