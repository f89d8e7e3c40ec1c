#pragma once
// Decides, for a batch of captured changes of one table, which callers' row-level security
// lets them read each change's row: one query per caller for the whole batch, on a database
// connection of its own. The hub runs a few of these on threads of their own, so that a flood
// of changes on one table does not hold up the changes of another.
#include "RealtimeProtocol.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

namespace tamvelo::backend {

class PgConnection;
struct GatewayShared;

class RealtimeVisibility final : public QObject {
public:
    // Called on this object's thread with, for each change of the batch in order, the keys of
    // the callers that may read its row.
    using Decided = std::function<void(quint64 batch, QList<QSet<QString>> visible)>;

    RealtimeVisibility(std::shared_ptr<GatewayShared> shared, Decided decided);
    ~RealtimeVisibility() override;

    // On this object's thread, as a queued call. The changes are all of one table.
    void check(quint64 batch, const QList<RealtimeChange>& changes, const QHash<QString, Caller>& callers);

private:
    std::shared_ptr<GatewayShared> m_shared;
    Decided m_decided;
    std::unique_ptr<PgConnection> m_requests;
};

}  // namespace tamvelo::backend
