#include "RealtimeJoinChecks.h"

#include "RealtimeConnection.h"
#include "RealtimeDatabase.h"
#include "RealtimeJoinChecker.h"

#include <algorithm>
#include <utility>

namespace tamvelo::backend {

RealtimeJoinChecks::RealtimeJoinChecks(const RealtimeLimits& limits, const QHash<quint64, RealtimeConnection*>& connections)
    : m_connections(connections), m_checkerCount(std::max(1, limits.joinCheckers)), m_queue(limits) {}

RealtimeJoinChecks::~RealtimeJoinChecks() = default;

void RealtimeJoinChecks::start(std::shared_ptr<GatewayShared> shared, QObject* host, Decided decided) {
    m_decided = std::move(decided);
    for (int i = 0; i < m_checkerCount; ++i) {
        m_checkers.add(new RealtimeJoinChecker(shared,
                                               [this, host, i](RealtimeJoinVerdict verdict) {
                                                   QMetaObject::invokeMethod(
                                                       host, [this, i, verdict] { checkerDone(size_t(i), verdict); });
                                               }),
                       QStringLiteral("realtime-joins"));
    }
    m_checkerConnection.assign(m_checkers.size(), 0);
}

void RealtimeJoinChecks::stop() {
    m_stopping = true;
    m_queue.clear();
}

void RealtimeJoinChecks::endCheckers() { m_checkers.end(); }

void RealtimeJoinChecks::clear() { m_attempts.clear(); }

std::optional<QString> RealtimeJoinChecks::queueJoin(const std::shared_ptr<RealtimeMember>& member, const QJsonValue& ref) {
    RealtimeConnection& connection = *member->connection;
    const QString userId = member->caller.isUser() ? member->caller.userId : QString();
    if (const auto refusal = m_queue.admit(connection.address, userId)) return refusal;
    const quint64 attempt = ++m_nextAttempt;
    m_attempts.insert(attempt, std::make_shared<Attempt>(Attempt{member, {}, connection.id(), ref, connection.address, userId, true}));
    connection.pendingJoins.insert(member->topic, attempt);
    waitForCheck(connection, attempt);
    return std::nullopt;
}

void RealtimeJoinChecks::queueRecheck(const std::shared_ptr<RealtimeMember>& member) {
    if (!member) return;
    RealtimeConnection& connection = *member->connection;
    // One waiting decision of a channel is enough: it reads the rights when it runs. One that
    // runs already may have read them before the change.
    const quint64 earlier = connection.pendingRechecks.value(member->topic);
    const std::shared_ptr<Attempt> waiting = m_attempts.value(earlier);
    if (waiting && !waiting->running) return;
    if (earlier) dropAttempt(connection, earlier);
    const quint64 attempt = ++m_nextAttempt;
    auto recheck = std::make_shared<Attempt>();
    recheck->recheckOf = member;
    recheck->connection = connection.id();
    m_attempts.insert(attempt, std::move(recheck));
    connection.pendingRechecks.insert(member->topic, attempt);
    waitForCheck(connection, attempt);
}

void RealtimeJoinChecks::dropTopic(RealtimeConnection& connection, const QString& topic) {
    if (const quint64 attempt = connection.pendingJoins.take(topic)) dropAttempt(connection, attempt);
    if (const quint64 attempt = connection.pendingRechecks.take(topic)) dropAttempt(connection, attempt);
}

void RealtimeJoinChecks::forget(RealtimeConnection& connection) {
    for (const quint64 attempt : std::as_const(connection.pendingJoins)) forgetAttempt(attempt);
    for (const quint64 attempt : std::as_const(connection.pendingRechecks)) forgetAttempt(attempt);
    connection.pendingJoins.clear();
    connection.pendingRechecks.clear();
    connection.waitingChecks.clear();
    if (std::exchange(connection.inJoinLine, false)) m_queue.remove(connection.address, connection.id());
}

void RealtimeJoinChecks::waitForCheck(RealtimeConnection& connection, quint64 attempt) {
    connection.waitingChecks.append(attempt);
    if (!connection.inJoinLine && !connection.checkRunning) {
        m_queue.enqueue(connection.address, connection.id());
        connection.inJoinLine = true;
    }
    dispatch();
}

std::optional<RealtimeJoinCheck> RealtimeJoinChecks::takeCheck(RealtimeConnection& connection) {
    while (!connection.waitingChecks.isEmpty()) {
        const quint64 attempt = connection.waitingChecks.takeFirst();
        const std::shared_ptr<Attempt> pending = m_attempts.value(attempt);
        if (!pending) continue;
        std::shared_ptr<RealtimeMember> member = pending->member;
        if (!member) {
            // A decision again is made with the rights the channel has when its turn comes.
            member = pending->recheckOf.lock();
            if (!member || connection.members.value(member->topic) != member) {
                forgetAttempt(attempt);
                continue;
            }
        }
        pending->running = true;
        return RealtimeJoinCheck{attempt, member->caller, member->name, member->isPrivate,
                                 pending->member ? member->bindings : QList<ChangeBinding>()};
    }
    return std::nullopt;
}

void RealtimeJoinChecks::dispatch() {
    if (m_stopping) return;
    for (size_t i = 0; i < m_checkers.size(); ++i) {
        while (m_checkerConnection[i] == 0) {
            const std::optional<quint64> next = m_queue.next();
            if (!next) return;
            RealtimeConnection* connection = m_connections.value(*next);
            if (!connection) continue;
            connection->inJoinLine = false;
            if (connection->dropped || !connection->isOpen()) continue;  // its attempts go when it closes
            std::optional<RealtimeJoinCheck> check = takeCheck(*connection);
            if (!check) continue;
            connection->checkRunning = true;
            m_checkerConnection[i] = connection->id();
            RealtimeJoinChecker* checker = m_checkers[i];
            QMetaObject::invokeMethod(checker, [checker, check = std::move(*check)] { checker->check(check); });
        }
    }
}

void RealtimeJoinChecks::checkerDone(size_t checker, const RealtimeJoinVerdict& verdict) {
    const quint64 id = std::exchange(m_checkerConnection[checker], 0);
    if (RealtimeConnection* connection = m_connections.value(id)) {
        connection->checkRunning = false;
        // The socket's next attempt waits behind the other sockets of its address.
        if (!connection->waitingChecks.isEmpty() && !connection->inJoinLine) {
            m_queue.enqueue(connection->address, connection->id());
            connection->inJoinLine = true;
        }
    }
    if (const std::shared_ptr<Attempt> decided = forgetAttempt(verdict.attempt);
        decided && stillMatters(*decided, verdict.attempt))
        m_decided(*decided, verdict.error, verdict.canWrite);
    dispatch();
}

bool RealtimeJoinChecks::stillMatters(const Attempt& attempt, quint64 id) {
    if (const auto member = attempt.recheckOf.lock()) {
        RealtimeConnection& connection = *member->connection;
        if (connection.pendingRechecks.value(member->topic) == id) connection.pendingRechecks.remove(member->topic);
        return connection.members.value(member->topic) == member;
    }
    RealtimeConnection* connection = m_connections.value(attempt.connection);
    const std::shared_ptr<RealtimeMember>& member = attempt.member;
    if (!member || !connection || !connection->isOpen() || connection->dropped) return false;
    if (connection->pendingJoins.value(member->topic, id) != id) return false;  // replaced by a later join
    connection->pendingJoins.remove(member->topic);
    return true;
}

std::shared_ptr<RealtimeJoinChecks::Attempt> RealtimeJoinChecks::forgetAttempt(quint64 attempt) {
    std::shared_ptr<Attempt> pending = m_attempts.take(attempt);
    if (pending && pending->counted) m_queue.release(pending->address, pending->userId);
    return pending;
}

void RealtimeJoinChecks::dropAttempt(RealtimeConnection& connection, quint64 attempt) {
    forgetAttempt(attempt);
    connection.waitingChecks.removeOne(attempt);
    if (connection.waitingChecks.isEmpty() && connection.inJoinLine) {
        m_queue.remove(connection.address, connection.id());
        connection.inJoinLine = false;
    }
}

}  // namespace tamvelo::backend
