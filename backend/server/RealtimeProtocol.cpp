#include "RealtimeProtocol.h"

#include "JwtSigner.h"
#include "WebSocketFrame.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace tamvelo::backend::realtime {

QByteArray frame(const QString& topic, const QString& event, const QJsonObject& payload, const QJsonValue& ref,
                 const QJsonValue& joinRef) {
    const QJsonObject message{{QStringLiteral("topic"), topic},
                              {QStringLiteral("event"), event},
                              {QStringLiteral("payload"), payload},
                              {QStringLiteral("ref"), ref},
                              {QStringLiteral("join_ref"), joinRef}};
    return webSocketFrame(WsOpcode::Text, QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QByteArray reply(const QString& topic, const QJsonValue& ref, const QJsonValue& joinRef, const QJsonObject& response) {
    return frame(topic, QStringLiteral("phx_reply"),
                 QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("response"), response}},
                 ref, joinRef);
}

QByteArray errorReply(const QString& topic, const QJsonValue& ref, const QJsonValue& joinRef, const QString& reason) {
    return frame(topic, QStringLiteral("phx_reply"),
                 QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                             {QStringLiteral("response"), QJsonObject{{QStringLiteral("reason"), reason}}}},
                 ref, joinRef);
}

QByteArray changeFrame(const QString& topic, const QJsonArray& ids, const QByteArray& encodedData) {
    QByteArray topicText = QJsonDocument(QJsonArray{topic}).toJson(QJsonDocument::Compact);
    topicText = topicText.mid(1, topicText.size() - 2);  // the string without the array's brackets
    const QByteArray text = "{\"topic\":" + topicText + ",\"event\":\"postgres_changes\",\"payload\":{\"ids\":" +
                            QJsonDocument(ids).toJson(QJsonDocument::Compact) + ",\"data\":" + encodedData +
                            "},\"ref\":null,\"join_ref\":null}";
    return webSocketFrame(WsOpcode::Text, text);
}

QByteArray system(const QString& topic, const QString& extension, const QString& status, const QString& message) {
    const QString channel = topic.startsWith(QStringLiteral("realtime:")) ? topic.mid(9) : topic;
    return frame(topic, QStringLiteral("system"),
                 QJsonObject{{QStringLiteral("extension"), extension},
                             {QStringLiteral("status"), status},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("channel"), channel}});
}

std::optional<QString> parseBindings(const QJsonValue& value, QList<ChangeBinding>& out) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isArray()) return QStringLiteral("postgres_changes must be a list");
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    static const QStringList events{QStringLiteral("*"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                    QStringLiteral("DELETE")};
    const QJsonArray list = value.toArray();
    if (list.size() > 20) return QStringLiteral("too many postgres_changes subscriptions");
    for (const QJsonValue& item : list) {
        const QJsonObject o = item.toObject();
        ChangeBinding binding;
        binding.event = o.value(QStringLiteral("event")).toString();
        binding.schema = o.value(QStringLiteral("schema")).toString(QStringLiteral("public"));
        binding.table = o.value(QStringLiteral("table")).toString();
        binding.filter = o.value(QStringLiteral("filter")).toString();
        if (!events.contains(binding.event)) return QStringLiteral("invalid postgres_changes event");
        if (!identifier.match(binding.schema).hasMatch() || !identifier.match(binding.table).hasMatch())
            return QStringLiteral("invalid postgres_changes schema or table");
        if (!binding.filter.isEmpty()) {
            const qsizetype at = binding.filter.indexOf(QStringLiteral("=eq."));
            if (at <= 0 || !identifier.match(binding.filter.left(at)).hasMatch() || binding.filter.size() > 1024)
                return QStringLiteral("invalid filter: only column=eq.value is supported");
            binding.filterColumn = binding.filter.left(at);
            binding.filterValue = binding.filter.mid(at + 4);
        }
        out.append(binding);
    }
    return std::nullopt;
}

namespace {

// The filter compares text forms, as a text comparison in a URL filter would.
QString textOf(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Null: return QStringLiteral("null");
    default: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
}

}  // namespace

bool matches(const ChangeBinding& binding, const RealtimeChange& change) {
    if (binding.schema != change.schema || binding.table != change.table) return false;
    if (binding.event != QStringLiteral("*") && binding.event != change.type) return false;
    if (binding.filterColumn.isEmpty()) return true;
    const QJsonObject& row = change.type == QStringLiteral("DELETE") ? change.oldRow : change.record;
    const auto it = row.constFind(binding.filterColumn);
    if (it == row.constEnd() || it->isNull()) return false;
    const QString value = textOf(*it);
    // Compared as the column's type compares: a UUID matches its text in either case.
    return value == binding.filterValue ||
           (value.size() == 36 && value.compare(binding.filterValue, Qt::CaseInsensitive) == 0 &&
            !QUuid::fromString(value).isNull());
}

QJsonObject changeData(const RealtimeChange& change) {
    QJsonObject data{{QStringLiteral("type"), change.type},
                     {QStringLiteral("schema"), change.schema},
                     {QStringLiteral("table"), change.table},
                     {QStringLiteral("commit_timestamp"), change.commitTimestamp},
                     {QStringLiteral("columns"), change.columns},
                     {QStringLiteral("errors"), QJsonValue::Null}};
    if (change.type != QStringLiteral("DELETE")) data.insert(QStringLiteral("record"), change.record);
    if (change.type != QStringLiteral("INSERT")) {
        QJsonObject key;
        for (const QString& column : change.primaryKey) key.insert(column, change.oldRow.value(column));
        data.insert(QStringLiteral("old_record"), key);
    }
    return data;
}

std::optional<Caller> callerFromToken(const JwtSigner& signer, const QByteArray& token, qint64 now,
                                      qint64& expiresAt, QString& reason) {
    const auto claims = signer.verify(token, now);
    if (!claims) {
        reason = QStringLiteral("Invalid token: the token is malformed, not ours or has expired");
        return std::nullopt;
    }
    Caller caller;
    caller.role = claims->value(QStringLiteral("role")).toString();
    caller.claims = *claims;
    expiresAt = qint64(claims->value(QStringLiteral("exp")).toDouble(0));
    if (caller.role == QStringLiteral("authenticated")) {
        const QUuid id(claims->value(QStringLiteral("sub")).toString());
        const QUuid session(claims->value(QStringLiteral("session_id")).toString());
        if (id.isNull() || session.isNull()) {
            reason = QStringLiteral("Invalid token: no subject or session");
            return std::nullopt;
        }
        caller.userId = id.toString(QUuid::WithoutBraces);
        caller.sessionId = session.toString(QUuid::WithoutBraces);
    } else if (caller.role != QStringLiteral("anon")) {
        reason = QStringLiteral("Invalid token: role is not allowed");
        return std::nullopt;
    }
    return caller;
}

QString callerKey(const Caller& caller) {
    QJsonObject claims = caller.claims;
    for (const auto* transient : {"exp", "iat", "nbf", "jti", "session_id"}) claims.remove(QLatin1String(transient));
    return caller.role + QLatin1Char('|') + caller.userId + QLatin1Char('|') +
           QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact));
}

}  // namespace tamvelo::backend::realtime
