#include "BackendClient/RealtimePostgresChange.h"

namespace tamvelo {

QString realtimeChangeActionName(RealtimeChangeAction action) {
    switch (action) {
    case RealtimeChangeAction::Insert: return QStringLiteral("INSERT");
    case RealtimeChangeAction::Update: return QStringLiteral("UPDATE");
    case RealtimeChangeAction::Delete: return QStringLiteral("DELETE");
    case RealtimeChangeAction::All: return QStringLiteral("*");
    }
    return {};
}

std::optional<RealtimeChangeAction> realtimeChangeActionFromName(const QString& name) {
    for (const auto action : {RealtimeChangeAction::Insert, RealtimeChangeAction::Update, RealtimeChangeAction::Delete,
                              RealtimeChangeAction::All})
        if (realtimeChangeActionName(action) == name) return action;
    return std::nullopt;
}

std::optional<RealtimePostgresChange> RealtimePostgresChange::fromData(const QJsonObject& data) {
    const std::optional<RealtimeChangeAction> action =
        realtimeChangeActionFromName(data.value(QStringLiteral("type")).toString());
    if (!action || *action == RealtimeChangeAction::All) return std::nullopt;
    RealtimePostgresChange change;
    change.action = *action;
    change.schema = data.value(QStringLiteral("schema")).toString();
    change.table = data.value(QStringLiteral("table")).toString();
    change.record = data.value(QStringLiteral("record")).toObject();
    change.oldRecord = data.value(QStringLiteral("old_record")).toObject();
    change.commitTimestamp = data.value(QStringLiteral("commit_timestamp")).toString();
    change.columns = data.value(QStringLiteral("columns")).toArray();
    change.errors = data.value(QStringLiteral("errors")).toArray();
    return change;
}

}  // namespace tamvelo
