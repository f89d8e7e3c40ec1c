#pragma once
// The realtime hub's captured row changes on their way to subscribers, on the hub's thread:
// each change is matched to the memberships with row-change bindings, waits by table, and
// goes in batches (one batch of a table at a time, so a flood on one table does not hold up
// another) to a few visibility workers (RealtimeVisibility, each on a thread of its own). Their
// decisions deliver it to the subscribers whose row-level security lets them read the row.
// Past the bound of waiting changes a change is dropped, and its subscribers are told once.
#include "RealtimeProtocol.h"
#include "RealtimeWorkers.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <memory>

namespace tamvelo::backend {

class RealtimeVisibility;
class SubscribedTables;
struct GatewayShared;

class RealtimeChangeFanOut {
public:
    explicit RealtimeChangeFanOut(qsizetype maxWaitingChanges);
    RealtimeChangeFanOut(const RealtimeChangeFanOut&) = delete;
    RealtimeChangeFanOut& operator=(const RealtimeChangeFanOut&) = delete;
    ~RealtimeChangeFanOut();

    // The tables the members subscribed to, which the database side reads the changes of.
    std::shared_ptr<const SubscribedTables> subscribedTables() const;
    // Starts the visibility workers; their decisions are posted to `host`'s thread, the hub's.
    void start(const std::shared_ptr<GatewayShared>& shared, QObject* host);
    // On the hub's thread: no batch goes out from now on, and the waiting changes are dropped.
    void stop();
    // From the hub's owner, after stop(): the workers are deleted and their threads ended.
    void endWorkers();
    // On the hub's thread, once the workers are gone.
    void clear();

    // A membership joined or left; only those with bindings receive changes.
    void add(const std::shared_ptr<RealtimeMember>& member);
    void remove(const RealtimeMember& member);
    void changeArrived(const RealtimeChange& change);

private:
    struct PendingDelivery;
    struct PendingBatch;

    // Sends the table's next waiting changes for a decision, unless a batch of it is out.
    void checkNext(const QString& table);
    void visibilityDecided(quint64 batch, const QList<QSet<QString>>& visible);
    void deliver(const PendingDelivery& pending, const QSet<QString>& visible);
    // Tells the subscribers of a change that was dropped that they miss changes.
    void tellDropped(const PendingDelivery& pending);

    qsizetype m_maxWaiting;
    std::shared_ptr<SubscribedTables> m_subscribedTables;  // of the members in m_members
    QList<std::shared_ptr<RealtimeMember>> m_members;      // members with row-change bindings
    RealtimeWorkers<RealtimeVisibility> m_workers;
    QHash<QString, QList<std::shared_ptr<PendingDelivery>>> m_waiting;  // by table, not yet sent
    QHash<quint64, std::shared_ptr<PendingBatch>> m_batches;           // sent for a decision
    QSet<QString> m_tablesInCheck;
    qsizetype m_waitingCount = 0;  // changes waiting or in a batch
    quint64 m_nextBatch = 0;
    size_t m_nextWorker = 0;
    bool m_stopping = false;
};

}  // namespace tamvelo::backend
