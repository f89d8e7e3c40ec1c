#pragma once
// The realtime hub's records and the Phoenix channel messages it sends and reads. A socket
// picks its protocol version with "vsn": 1.0.0 carries each message as a JSON object
// {"topic", "event", "payload", "ref", "join_ref"}; 2.0.0 as a JSON array
// [join_ref, ref, topic, event, payload], and user broadcasts as binary frames. Topics are
// "realtime:" and a channel name.
#include "GatewayLimits.h"
#include "GatewayRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace tamvelo::backend {

class JwtSigner;
class RealtimeConnection;

// A row-change subscription of a joined channel; `id` is what the join reply and each
// delivered change name it by.
struct ChangeBinding {
    qint64 id = 0;
    QString event;   // "*", "INSERT", "UPDATE" or "DELETE"
    QString schema;
    QString table;
    QString filter;  // as the client gave it ("column=eq.value"), or empty
    QString filterColumn;
    QString filterValue;
    QString qualifiedTable() const { return schema + QLatin1Char('.') + table; }
};

// One channel a socket has joined.
struct RealtimeMember {
    RealtimeConnection* connection = nullptr;
    QString topic;    // "realtime:<name>"
    QString name;     // <name>
    QJsonValue joinRef;
    bool isPrivate = false;
    bool self = false;
    bool ack = false;
    bool canWrite = true;
    Caller caller;
    qint64 expiresAt = 0;  // seconds since the epoch; 0: the token has no expiry
    QList<ChangeBinding> bindings;
    bool toldOfDroppedChanges = false;  // until a change reaches it again
};

// A captured row change, as the database gave it.
struct RealtimeChange {
    QString schema;
    QString table;
    QString type;        // INSERT, UPDATE or DELETE
    QJsonObject record;  // the new row (INSERT, UPDATE)
    QJsonObject oldRow;  // the whole old row (UPDATE, DELETE): matched and checked, never sent
    QString commitTimestamp;
    QJsonArray columns;      // [{"name", "type"}] in table order
    QStringList primaryKey;  // column names
    // As the hosted service marks a change whose row was too large: only its short values came.
    bool tooLarge = false;
};

enum class RealtimeVersion { V1, V2 };

// One server message as WebSocket frames, encoded once in each version's form.
struct RealtimeFrame {
    QByteArray v1;
    QByteArray v2;
    const QByteArray& of(RealtimeVersion version) const { return version == RealtimeVersion::V2 ? v2 : v1; }
};

// A message from a client, in either version's form.
struct RealtimeInbound {
    QString topic;
    QString event;
    QJsonObject payload;  // of a binary broadcast: {"type": "broadcast", "event"} and, in JSON, "payload"
    QJsonValue ref;       // string, number or null
    QJsonValue joinRef;
    QByteArray binaryPayload;  // a binary broadcast's payload when it is raw bytes
    bool isBinaryPayload = false;
};

namespace realtime {

RealtimeFrame frame(const QString& topic, const QString& event, const QJsonObject& payload,
                    const QJsonValue& ref = QJsonValue::Null, const QJsonValue& joinRef = QJsonValue::Null);
RealtimeFrame reply(const QString& topic, const QJsonValue& ref, const QJsonValue& joinRef, const QJsonObject& response);
RealtimeFrame errorReply(const QString& topic, const QJsonValue& ref, const QJsonValue& joinRef, const QString& reason);
// A postgres_changes push around an already encoded "data" object, in one version's form
// (each subscriber's differs anyway).
QByteArray changeFrame(RealtimeVersion version, const QString& topic, const QJsonArray& ids, const QByteArray& encodedData);
RealtimeFrame system(const QString& topic, const QString& extension, const QString& status, const QString& message);
// A user broadcast: in 1.0.0 the JSON message with `outer` ({"type", "event", "payload", ...}) as
// its payload; in 2.0.0 a binary frame of the event, `meta` and the JSON payload or the raw
// bytes. A raw-bytes broadcast has no 1.0.0 form (empty v1).
RealtimeFrame broadcastFrame(const QString& topic, const RealtimeInbound& message, const QJsonObject& meta);

// Reads a text message into `out`; on failure gives false and the reason, with what could be
// read (the topic and refs) in `out`.
bool parseText(RealtimeVersion version, const QByteArray& text, RealtimeInbound& out, QString& reason);
// Reads a 2.0.0 binary broadcast push; on failure gives none and the reason.
std::optional<RealtimeInbound> parseBinary(const QByteArray& bytes, QString& reason);

// Reads a join's "postgres_changes" list; gives the reason when it is not acceptable.
std::optional<QString> parseBindings(const QJsonValue& value, QList<ChangeBinding>& out);
// Whether the change is of the binding's table and event and passes its filter.
bool matches(const ChangeBinding& binding, const RealtimeChange& change);
// The payload's "data" of a change: the record (insert, update) and only the primary key of the old row.
QJsonObject changeData(const RealtimeChange& change);

// The caller a token stands for (anon key or a user's access token), with its expiry, or none
// with the reason.
std::optional<Caller> callerFromToken(const JwtSigner& signer, const QByteArray& token, qint64 now,
                                      qint64& expiresAt, QString& reason);
// Callers with one key see the same rows: the role, the user and their other claims.
QString callerKey(const Caller& caller);

}  // namespace realtime

}  // namespace tamvelo::backend
