#pragma once
// A row change a channel delivers: what happened to which row of which table, with the new
// row (inserts and updates) and the old one (deletes: its primary key; updates: what the
// table's replica identity gives), columns as the hub sends them.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tamvelo {

// The row events a listener asks for; All ("*") is for listening only, never a change's own.
enum class RealtimeChangeAction { Insert, Update, Delete, All };

// "INSERT", "UPDATE", "DELETE", "*".
QString realtimeChangeActionName(RealtimeChangeAction action);
std::optional<RealtimeChangeAction> realtimeChangeActionFromName(const QString& name);

struct RealtimePostgresChange {
    RealtimeChangeAction action = RealtimeChangeAction::Insert;
    QString schema;
    QString table;
    QJsonObject record;      // "record": the row after the change; empty for deletes
    QJsonObject oldRecord;   // "old_record"
    QString commitTimestamp; // "commit_timestamp", as sent
    QJsonArray columns;      // "columns": [{"name", "type"}, ...]
    QJsonArray errors;       // "errors": the hub's notes on this change, usually none

    // Reads the "data" member of a "postgres_changes" message; none when it lacks a known type.
    static std::optional<RealtimePostgresChange> fromData(const QJsonObject& data);
};

}  // namespace tamvelo
