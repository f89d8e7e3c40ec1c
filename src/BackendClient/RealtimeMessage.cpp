#include "BackendClient/RealtimeMessage.h"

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

QByteArray RealtimeMessage::encode() const {
    const QJsonObject object{{QStringLiteral("topic"), topic},
                             {QStringLiteral("event"), event},
                             {QStringLiteral("payload"), payload},
                             {QStringLiteral("ref"), refValue(ref)},
                             {QStringLiteral("join_ref"), refValue(joinRef)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RealtimeMessage> RealtimeMessage::decode(const QByteArray& frame) {
    const QJsonDocument document = QJsonDocument::fromJson(frame);
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue topic = object.value(QStringLiteral("topic"));
    const QJsonValue event = object.value(QStringLiteral("event"));
    const QJsonValue payload = object.value(QStringLiteral("payload"));
    if (!topic.isString() || !event.isString()) return std::nullopt;
    if (!payload.isObject() && !payload.isNull() && !payload.isUndefined()) return std::nullopt;
    RealtimeMessage message;
    message.topic = topic.toString();
    message.event = event.toString();
    message.payload = payload.toObject();
    message.ref = refText(object.value(QStringLiteral("ref")));
    message.joinRef = refText(object.value(QStringLiteral("join_ref")));
    return message;
}

}  // namespace tamvelo
