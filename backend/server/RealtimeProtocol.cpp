#include "RealtimeProtocol.h"

#include "JwtSigner.h"
#include "WebSocketFrame.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace tamvelo::backend::realtime {

namespace {

constexpr quint8 kUserBroadcastPush = 3;
constexpr quint8 kUserBroadcast = 4;
constexpr quint8 kBinaryEncoding = 0;
constexpr quint8 kJsonEncoding = 1;

QByteArray compact(const QJsonValue& value) {
    // A JSON text of any value: QJsonDocument writes only objects and arrays.
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return list.mid(1, list.size() - 2);
}

// The 2.0.0 array form around an already encoded payload.
QByteArray arrayText(const QJsonValue& joinRef, const QJsonValue& ref, const QString& topic, const QString& event,
                     const QByteArray& encodedPayload) {
    return '[' + compact(joinRef) + ',' + compact(ref) + ',' + compact(topic) + ',' + compact(event) + ',' +
           encodedPayload + ']';
}

QJsonValue refOrNull(const QJsonValue& value) {
    return value.isString() || value.isDouble() ? value : QJsonValue(QJsonValue::Null);
}

}  // namespace

RealtimeFrame frame(const QString& topic, const QString& event, const QJsonObject& payload, const QJsonValue& ref,
                    const QJsonValue& joinRef) {
    const QJsonObject message{{QStringLiteral("topic"), topic},
                              {QStringLiteral("event"), event},
                              {QStringLiteral("payload"), payload},
                              {QStringLiteral("ref"), ref},
                              {QStringLiteral("join_ref"), joinRef}};
    const QByteArray encodedPayload = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    return {webSocketFrame(WsOpcode::Text, QJsonDocument(message).toJson(QJsonDocument::Compact)),
            webSocketFrame(WsOpcode::Text, arrayText(joinRef, ref, topic, event, encodedPayload))};
}

RealtimeFrame reply(const QString& topic, const QJsonValue& ref, const QJsonValue& joinRef, const QJsonObject& response) {
    return frame(topic, QStringLiteral("phx_reply"),
                 QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("response"), response}},
                 ref, joinRef);
}

RealtimeFrame errorReply(const QString& topic, const QJsonValue& ref, const QJsonValue& joinRef, const QString& reason) {
    return frame(topic, QStringLiteral("phx_reply"),
                 QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                             {QStringLiteral("response"), QJsonObject{{QStringLiteral("reason"), reason}}}},
                 ref, joinRef);
}

QByteArray changeFrame(RealtimeVersion version, const QString& topic, const QJsonArray& ids, const QByteArray& encodedData) {
    const QByteArray payload = "{\"ids\":" + QJsonDocument(ids).toJson(QJsonDocument::Compact) + ",\"data\":" + encodedData + '}';
    if (version == RealtimeVersion::V2)
        return webSocketFrame(WsOpcode::Text, arrayText(QJsonValue::Null, QJsonValue::Null, topic,
                                                        QStringLiteral("postgres_changes"), payload));
    return webSocketFrame(WsOpcode::Text, "{\"topic\":" + compact(topic) + ",\"event\":\"postgres_changes\",\"payload\":" +
                                              payload + ",\"ref\":null,\"join_ref\":null}");
}

RealtimeFrame system(const QString& topic, const QString& extension, const QString& status, const QString& message) {
    const QString channel = topic.startsWith(QStringLiteral("realtime:")) ? topic.mid(9) : topic;
    return frame(topic, QStringLiteral("system"),
                 QJsonObject{{QStringLiteral("extension"), extension},
                             {QStringLiteral("status"), status},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("channel"), channel}});
}

RealtimeFrame broadcastFrame(const QString& topic, const RealtimeInbound& message, const QJsonObject& meta) {
    const QString event = message.payload.value(QStringLiteral("event")).toString();
    const QByteArray topicBytes = topic.toUtf8();
    const QByteArray eventBytes = event.toUtf8();
    const QByteArray metaBytes = meta.isEmpty() ? QByteArray() : QJsonDocument(meta).toJson(QJsonDocument::Compact);
    RealtimeFrame out;
    if (!message.isBinaryPayload) out = frame(topic, QStringLiteral("broadcast"), message.payload);
    // The binary form counts each field in one byte; a longer one keeps the array form.
    if (topicBytes.size() > 255 || eventBytes.size() > 255 || metaBytes.size() > 255) {
        if (message.isBinaryPayload) out.v2.clear();
        return out;
    }
    QByteArray bytes;
    bytes.append(char(kUserBroadcast))
        .append(char(topicBytes.size()))
        .append(char(eventBytes.size()))
        .append(char(metaBytes.size()))
        .append(char(message.isBinaryPayload ? kBinaryEncoding : kJsonEncoding));
    bytes += topicBytes + eventBytes + metaBytes;
    bytes += message.isBinaryPayload ? message.binaryPayload
                                     : compact(message.payload.value(QStringLiteral("payload")).isUndefined()
                                                   ? QJsonValue(QJsonObject())
                                                   : message.payload.value(QStringLiteral("payload")));
    out.v2 = webSocketFrame(WsOpcode::Binary, bytes);
    return out;
}

bool parseText(RealtimeVersion version, const QByteArray& text, RealtimeInbound& message, QString& reason) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    QJsonValue topic, event, payload;
    if (version == RealtimeVersion::V1) {
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            reason = QStringLiteral("malformed message: expected a JSON object");
            return false;
        }
        const QJsonObject object = document.object();
        topic = object.value(QStringLiteral("topic"));
        event = object.value(QStringLiteral("event"));
        payload = object.value(QStringLiteral("payload"));
        message.ref = refOrNull(object.value(QStringLiteral("ref")));
        message.joinRef = refOrNull(object.value(QStringLiteral("join_ref")));
    } else {
        if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 5) {
            reason = QStringLiteral("malformed message: expected [join_ref, ref, topic, event, payload]");
            return false;
        }
        const QJsonArray array = document.array();
        message.joinRef = refOrNull(array.at(0));
        message.ref = refOrNull(array.at(1));
        topic = array.at(2);
        event = array.at(3);
        payload = array.at(4);
    }
    if (topic.isString()) message.topic = topic.toString();
    if (!topic.isString() || !event.isString() || !(payload.isObject() || payload.isUndefined())) {
        reason = QStringLiteral("malformed message: needs topic, event and an object payload");
        return false;
    }
    message.event = event.toString();
    message.payload = payload.toObject();
    return true;
}

std::optional<RealtimeInbound> parseBinary(const QByteArray& bytes, QString& reason) {
    // kind, then the lengths of join_ref, ref, topic, event and metadata, then the encoding.
    constexpr qsizetype kHeader = 7;
    const auto byteAt = [&](qsizetype i) { return qsizetype(quint8(bytes.at(i))); };
    if (bytes.size() < kHeader || byteAt(0) != kUserBroadcastPush) {
        reason = QStringLiteral("malformed message: unknown binary message kind");
        return std::nullopt;
    }
    const qsizetype fields = byteAt(1) + byteAt(2) + byteAt(3) + byteAt(4) + byteAt(5);
    const quint8 encoding = quint8(byteAt(6));
    if (bytes.size() < kHeader + fields || (encoding != kBinaryEncoding && encoding != kJsonEncoding)) {
        reason = QStringLiteral("malformed message: binary broadcast is cut short or of an unknown encoding");
        return std::nullopt;
    }
    qsizetype at = kHeader;
    const auto take = [&](qsizetype length) {
        const QString text = QString::fromUtf8(bytes.mid(at, length));
        at += length;
        return text;
    };
    RealtimeInbound message;
    const QString joinRef = take(byteAt(1));
    const QString ref = take(byteAt(2));
    message.joinRef = joinRef.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(joinRef);
    message.ref = ref.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(ref);
    message.topic = take(byteAt(3));
    message.event = QStringLiteral("broadcast");
    const QString userEvent = take(byteAt(4));
    at += byteAt(5);  // metadata: nothing in it changes what the hub does
    message.payload = QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                  {QStringLiteral("event"), userEvent}};
    const QByteArray body = bytes.mid(at);
    if (encoding == kBinaryEncoding) {
        message.isBinaryPayload = true;
        message.binaryPayload = body;
        return message;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        reason = QStringLiteral("malformed message: the broadcast payload is not JSON");
        return std::nullopt;
    }
    message.payload.insert(QStringLiteral("payload"), document.array().at(0));
    return message;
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
                     {QStringLiteral("errors"), change.tooLarge ? QJsonValue(QJsonArray{QStringLiteral("Error 413: Payload Too Large")})
                                                                : QJsonValue(QJsonValue::Null)}};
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
