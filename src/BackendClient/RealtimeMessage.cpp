#include "BackendClient/RealtimeMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tamvelo {

namespace {

QJsonValue refValue(const QString& ref) { return ref.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(ref); }

// References are strings, but a peer may send numbers; anything else counts as none.
QString refText(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toInteger());
    return {};
}

}  // namespace

QByteArray RealtimeMessage::encode(RealtimeProtocolVersion version) const {
    if (version == RealtimeProtocolVersion::V2_0_0)
        return QJsonDocument(QJsonArray{refValue(joinRef), refValue(ref), topic, event, payload}).toJson(QJsonDocument::Compact);
    const QJsonObject object{{QStringLiteral("topic"), topic},
                             {QStringLiteral("event"), event},
                             {QStringLiteral("payload"), payload},
                             {QStringLiteral("ref"), refValue(ref)},
                             {QStringLiteral("join_ref"), refValue(joinRef)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RealtimeMessage> RealtimeMessage::decode(const QByteArray& frame, RealtimeProtocolVersion version) {
    const QJsonDocument document = QJsonDocument::fromJson(frame);
    QJsonValue topic, event, payload, ref, joinRef;
    if (version == RealtimeProtocolVersion::V2_0_0) {
        const QJsonArray array = document.array();
        if (!document.isArray() || array.size() != 5) return std::nullopt;
        joinRef = array.at(0);
        ref = array.at(1);
        topic = array.at(2);
        event = array.at(3);
        payload = array.at(4);
    } else {
        if (!document.isObject()) return std::nullopt;
        const QJsonObject object = document.object();
        topic = object.value(QStringLiteral("topic"));
        event = object.value(QStringLiteral("event"));
        payload = object.value(QStringLiteral("payload"));
        ref = object.value(QStringLiteral("ref"));
        joinRef = object.value(QStringLiteral("join_ref"));
    }
    if (!topic.isString() || !event.isString()) return std::nullopt;
    if (!payload.isObject() && !payload.isNull() && !payload.isUndefined()) return std::nullopt;
    RealtimeMessage message;
    message.topic = topic.toString();
    message.event = event.toString();
    message.payload = payload.toObject();
    message.ref = refText(ref);
    message.joinRef = refText(joinRef);
    return message;
}

std::optional<RealtimeMessage> RealtimeMessage::decodeBinary(const QByteArray& frame) {
    // Kind 4 (a user broadcast), the lengths of topic, event and metadata, the payload's
    // encoding (1: JSON), then those fields and the payload.
    constexpr qsizetype kHeader = 5;
    if (frame.size() < kHeader || quint8(frame[0]) != 4 || quint8(frame[4]) != 1) return std::nullopt;
    const qsizetype topicSize = quint8(frame[1]), eventSize = quint8(frame[2]), metaSize = quint8(frame[3]);
    if (frame.size() < kHeader + topicSize + eventSize + metaSize) return std::nullopt;
    const QByteArray meta = frame.mid(kHeader + topicSize + eventSize, metaSize);
    const QJsonDocument body = QJsonDocument::fromJson('[' + frame.mid(kHeader + topicSize + eventSize + metaSize) + ']');
    if (body.array().size() != 1) return std::nullopt;
    RealtimeMessage message;
    message.topic = QString::fromUtf8(frame.mid(kHeader, topicSize));
    message.event = QStringLiteral("broadcast");
    message.payload = QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                  {QStringLiteral("event"), QString::fromUtf8(frame.mid(kHeader + topicSize, eventSize))},
                                  {QStringLiteral("payload"), body.array().at(0)}};
    const QJsonValue sender = QJsonDocument::fromJson(meta).object().value(QStringLiteral("sender_user_id"));
    if (sender.isString()) message.payload.insert(QStringLiteral("sender_user_id"), sender);
    return message;
}

}  // namespace tamvelo
