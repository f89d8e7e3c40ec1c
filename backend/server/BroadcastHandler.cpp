#include "BroadcastHandler.h"

#include "CallerTransaction.h"
#include "GatewayShared.h"
#include "PgConnection.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tamvelo::backend {

namespace {

HttpReply refusal(int status, const QString& message) {
    return HttpReply::json(status, QJsonObject{{QStringLiteral("message"), message}});
}

constexpr qsizetype kMaxNameBytes = 255;

struct Outgoing {
    QString topic;  // the channel's name, without "realtime:"
    bool isPrivate = false;
    RealtimeInbound message;
};

}  // namespace

HttpReply BroadcastHandler::handle(const GatewayRequest& request, const QStringList& s) {
    if (s.value(0) != QStringLiteral("api") || s.value(1) != QStringLiteral("broadcast") ||
        !(s.size() == 2 || (s.size() == 5 && s[3] == QStringLiteral("events"))))
        return refusal(404, QStringLiteral("Not found"));
    if (request.method != QStringLiteral("POST")) return refusal(405, QStringLiteral("Method not allowed"));

    QList<Outgoing> outgoing;
    if (s.size() == 5) {
        // One message, its payload the body: JSON, or raw bytes for 2.0.0 members.
        Outgoing one;
        one.topic = s[2];
        one.isPrivate = request.queryValue(QStringLiteral("private")) == QStringLiteral("true");
        one.message.payload = QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                          {QStringLiteral("event"), s[4]}};
        if (request.header("content-type").startsWith("application/octet-stream")) {
            one.message.isBinaryPayload = true;
            one.message.binaryPayload = request.body;
        } else {
            const QJsonDocument payload = QJsonDocument::fromJson('[' + request.body + ']');
            if (payload.array().size() != 1) return refusal(400, QStringLiteral("The payload must be JSON"));
            one.message.payload.insert(QStringLiteral("payload"), payload.array().at(0));
        }
        outgoing << one;
    } else {
        const QJsonArray messages = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("messages")).toArray();
        if (messages.isEmpty() || messages.size() > kMaxMessages)
            return refusal(400, QStringLiteral("messages must list 1 to %1 messages").arg(kMaxMessages));
        for (const QJsonValue& item : messages) {
            const QJsonObject m = item.toObject();
            if (!m.value(QStringLiteral("topic")).isString() || !m.value(QStringLiteral("event")).isString())
                return refusal(400, QStringLiteral("Each message needs a topic and an event"));
            Outgoing one;
            one.topic = m.value(QStringLiteral("topic")).toString();
            one.isPrivate = m.value(QStringLiteral("private")).toBool(false);
            one.message.payload = QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                              {QStringLiteral("event"), m.value(QStringLiteral("event"))},
                                              {QStringLiteral("payload"), m.value(QStringLiteral("payload"))}};
            outgoing << one;
        }
    }
    const QByteArray sender = request.caller.isUser() ? "user:" + request.caller.userId.toUtf8() : "address:" + request.peerAddress;
    if (const qint64 waitMs = m_shared.broadcastLimiter.take(sender, double(outgoing.size()))) {
        HttpReply reply = refusal(429, QStringLiteral("Too many broadcasts; try again later"));
        reply.addHeader("Retry-After", QByteArray::number((waitMs + 999) / 1000));
        return reply;
    }
    // Every message is checked before any is sent: a refused list sends nothing.
    for (Outgoing& one : outgoing) {
        // Clients may name the topic with the socket's prefix.
        if (one.topic.startsWith(QStringLiteral("realtime:"))) one.topic = one.topic.mid(9);
        if (one.topic.isEmpty() || one.topic.toUtf8().size() > kMaxNameBytes)
            return refusal(400, QStringLiteral("Invalid topic"));
        one.message.topic = QStringLiteral("realtime:") + one.topic;
        one.message.event = QStringLiteral("broadcast");
        if (one.isPrivate && !mayWrite(request.caller, one.topic))
            return refusal(request.caller.isUser() ? 403 : 401,
                           QStringLiteral("Unauthorized: You do not have permissions to write to this Channel topic: %1")
                               .arg(one.topic));
    }
    for (const Outgoing& one : outgoing)
        m_shared.broadcast(one.message, one.isPrivate, one.isPrivate ? request.caller.userId : QString());
    return HttpReply::empty(202);
}

bool BroadcastHandler::mayWrite(const Caller& caller, const QString& topic) {
    // The same question a socket's join asks, as the caller with the topic set.
    CallerTransaction transaction(m_requests, caller);
    m_requests.exec("SELECT set_config('realtime.topic', $1, true)", {topic.toUtf8()});
    const QByteArray row = QJsonDocument(QJsonObject{{QStringLiteral("topic"), topic},
                                                     {QStringLiteral("extension"), QStringLiteral("broadcast")},
                                                     {QStringLiteral("private"), true}})
                               .toJson(QJsonDocument::Compact);
    const PgResult result = m_requests.exec("SELECT realtime.policy_check('realtime.messages', 'INSERT', $1::jsonb)", {row});
    return result.text(0, 0) == QStringLiteral("t");
}

}  // namespace tamvelo::backend
