#include "RealtimeChangeFanOut.h"

#include "RealtimeConnection.h"
#include "RealtimeDatabase.h"
#include "RealtimeVisibility.h"

#include <QJsonDocument>
#include <algorithm>

namespace tamvelo::backend {

namespace {

// Changes of one table decided in one query per caller, and the threads that decide them.
constexpr qsizetype kChangesPerBatch = 256;
constexpr int kVisibilityThreads = 2;

}  // namespace

struct RealtimeChangeFanOut::PendingDelivery {
    struct Target {
        std::weak_ptr<RealtimeMember> member;
        QJsonArray ids;
        QString key;
    };
    RealtimeChange change;
    QList<Target> targets;
    QHash<QString, Caller> callers;  // by key
};

struct RealtimeChangeFanOut::PendingBatch {
    QString table;
    QList<std::shared_ptr<PendingDelivery>> deliveries;
};

RealtimeChangeFanOut::RealtimeChangeFanOut(qsizetype maxWaitingChanges)
    : m_maxWaiting(maxWaitingChanges), m_subscribedTables(std::make_shared<SubscribedTables>()) {}

RealtimeChangeFanOut::~RealtimeChangeFanOut() = default;

std::shared_ptr<const SubscribedTables> RealtimeChangeFanOut::subscribedTables() const { return m_subscribedTables; }

void RealtimeChangeFanOut::start(const std::shared_ptr<GatewayShared>& shared, QObject* host) {
    for (int i = 0; i < kVisibilityThreads; ++i) {
        m_workers.add(new RealtimeVisibility(shared,
                                             [this, host](quint64 batch, QList<QSet<QString>> visible) {
                                                 QMetaObject::invokeMethod(host, [this, batch, visible = std::move(visible)] {
                                                     visibilityDecided(batch, visible);
                                                 });
                                             }),
                      QStringLiteral("realtime-visibility"));
    }
}

void RealtimeChangeFanOut::stop() {
    m_stopping = true;
    m_waiting.clear();
    m_batches.clear();
}

void RealtimeChangeFanOut::endWorkers() { m_workers.end(); }

void RealtimeChangeFanOut::clear() {
    m_waiting.clear();
    m_batches.clear();
    m_members.clear();
}

void RealtimeChangeFanOut::add(const std::shared_ptr<RealtimeMember>& member) {
    if (!member->bindings.isEmpty()) m_members.append(member);
    m_subscribedTables->add(member->bindings);
}

void RealtimeChangeFanOut::remove(const RealtimeMember& member) {
    if (!member.bindings.isEmpty()) m_members.removeIf([&](const auto& m) { return m.get() == &member; });
    m_subscribedTables->remove(member.bindings);
}

void RealtimeChangeFanOut::changeArrived(const RealtimeChange& change) {
    auto pending = std::make_shared<PendingDelivery>();
    for (const auto& member : std::as_const(m_members)) {
        QJsonArray ids;
        for (const ChangeBinding& binding : member->bindings)
            if (realtime::matches(binding, change)) ids.append(binding.id);
        if (ids.isEmpty()) continue;
        const QString key = realtime::callerKey(member->caller);
        pending->callers.insert(key, member->caller);
        pending->targets.append({member, ids, key});
    }
    if (pending->targets.isEmpty()) return;
    if (m_waitingCount >= m_maxWaiting) return tellDropped(*pending);
    pending->change = change;
    const QString table = change.schema + QLatin1Char('.') + change.table;
    m_waiting[table].append(std::move(pending));
    ++m_waitingCount;
    checkNext(table);
}

void RealtimeChangeFanOut::checkNext(const QString& table) {
    if (m_stopping || m_tablesInCheck.contains(table)) return;
    const auto waiting = m_waiting.find(table);
    if (waiting == m_waiting.end()) return;
    auto batch = std::make_shared<PendingBatch>();
    batch->table = table;
    const qsizetype taken = std::min(kChangesPerBatch, waiting->size());
    batch->deliveries = waiting->mid(0, taken);
    waiting->remove(0, taken);
    if (waiting->isEmpty()) m_waiting.erase(waiting);
    QList<RealtimeChange> changes;
    QHash<QString, Caller> callers;
    for (const auto& pending : std::as_const(batch->deliveries)) {
        changes.append(pending->change);
        callers.insert(pending->callers);
    }
    const quint64 id = ++m_nextBatch;
    m_batches.insert(id, batch);
    m_tablesInCheck.insert(table);
    RealtimeVisibility* visibility = m_workers[m_nextWorker++ % m_workers.size()];
    QMetaObject::invokeMethod(visibility, [visibility, id, changes = std::move(changes), callers = std::move(callers)] {
        visibility->check(id, changes, callers);
    });
}

void RealtimeChangeFanOut::visibilityDecided(quint64 id, const QList<QSet<QString>>& visible) {
    const std::shared_ptr<PendingBatch> batch = m_batches.take(id);
    if (!batch) return;
    m_tablesInCheck.remove(batch->table);
    m_waitingCount -= batch->deliveries.size();
    for (qsizetype i = 0; i < batch->deliveries.size(); ++i) deliver(*batch->deliveries[i], visible.value(i));
    checkNext(batch->table);
}

void RealtimeChangeFanOut::deliver(const PendingDelivery& pending, const QSet<QString>& visible) {
    if (visible.isEmpty()) return;
    // The row is encoded once; each subscriber's message differs only in topic and ids.
    const QByteArray data = QJsonDocument(realtime::changeData(pending.change)).toJson(QJsonDocument::Compact);
    for (const auto& target : pending.targets) {
        const std::shared_ptr<RealtimeMember> member = target.member.lock();
        if (!member || !visible.contains(target.key)) continue;
        if (member->connection->members.value(member->topic) != member) continue;  // left since
        member->toldOfDroppedChanges = false;
        member->connection->sendFrame(realtime::changeFrame(member->connection->version, member->topic, target.ids, data));
    }
}

void RealtimeChangeFanOut::tellDropped(const PendingDelivery& pending) {
    for (const auto& target : pending.targets) {
        const std::shared_ptr<RealtimeMember> member = target.member.lock();
        if (!member || member->toldOfDroppedChanges) continue;
        if (member->connection->members.value(member->topic) != member) continue;
        member->toldOfDroppedChanges = true;
        member->connection->sendFrame(realtime::system(
            member->topic, QStringLiteral("postgres_changes"), QStringLiteral("error"),
            QStringLiteral("Too many changes at once: some were not delivered; read the table again to catch up")));
    }
}

}  // namespace tamvelo::backend
