#include "TamveloData/RemoteControlSubscription.h"

#include "BackendClient/RealtimeChannel.h"
#include "Platform/Clock.h"
#include "Platform/JSONCoding.h"
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloData/UUIDString.h"

#include <QJsonDocument>
#include <cmath>

namespace tamvelo {

namespace {

// The sender's message: the broadcast's "payload" when it is an object, else the whole thing.
QJsonObject broadcastMessage(const QJsonObject& received) {
    const QJsonValue payload = received.value(QLatin1String("payload"));
    return payload.isObject() ? payload.toObject() : received;
}

template <typename T>
QJsonObject channelObject(const T& record) {
    return json::platformJSONEncoder().encodeToValue(record).toObject();
}

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15) return std::nullopt;
    return qint64(number);
}

}  // namespace

RemoteControlSubscription::RemoteControlSubscription(std::shared_ptr<RealtimeChannel> channel,
                                                     RequestHandler requestHandler, Clock* clock)
    : m_channel(std::move(channel)),
      m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("RemoteControlSub")),
      m_requestHandler(std::move(requestHandler)),
      m_clock(clock ? clock : &Clock::shared()),
      m_epoch(randomLowercaseUUIDString()) {}

RemoteControlSubscription::~RemoteControlSubscription() { stop(); }

void RemoteControlSubscription::start() {
    // Both tasks end with the subscription (stop() cancels them as it goes): their waits throw
    // from then on.
    m_pumpTask = startTask([channel = m_channel, handler = m_requestHandler](CancellationToken token) {
        return pump(channel, handler, std::move(token));
    });
    auto resyncs = std::make_shared<AsyncStream<QJsonObject>>(m_channel->broadcastStream(RemoteControlBroadcastEvent::stateRequest));
    m_resyncTask = startTask([this, resyncs](CancellationToken token) -> QCoro::Task<> {
        while (std::optional<QJsonObject> received = co_await resyncs->next(token)) handleResyncRequest();
    });
}

void RemoteControlSubscription::stop() {
    m_pumpTask.cancel();
    m_resyncTask.cancel();
    m_pumpTask = {};
    m_resyncTask = {};
}

QCoro::Task<> RemoteControlSubscription::pump(std::shared_ptr<RealtimeChannel> channel, RequestHandler handler,
                                              CancellationToken token) {
    AsyncStream<QJsonObject> requests = channel->broadcastStream(RemoteControlBroadcastEvent::request);
    const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("RemoteControlSub"));
    while (std::optional<QJsonObject> received = co_await requests.next(token)) {
        co_await handleRequest(*channel, handler, logger, std::move(*received));
    }
}

QCoro::Task<> RemoteControlSubscription::handleRequest(RealtimeChannel& channel, const RequestHandler& handler,
                                                       const Logger& logger, QJsonObject received) {
    const QJsonObject message = broadcastMessage(received);
    std::optional<PresentationControlCommandEnvelope> envelope;
    try {
        envelope = json::platformJSONDecoder().decodeValue<PresentationControlCommandEnvelope>(message);
    } catch (const json::DecodingError& error) {
        answerMalformed(channel, logger, message, describeError(error));
        co_return;
    }
    const QUuid sender = QUuid::fromString(received.value(QLatin1String("sender_user_id")).toString());
    if (!sender.isNull()) envelope->senderUserId = sender;
    const TVLJsonRpcResponse response = co_await handler(*envelope);
    try {
        channel.send(RemoteControlBroadcastEvent::response,
                     channelObject(PresentationControlResponseEnvelope::answering(*envelope, response)));
    } catch (const json::EncodingError& error) {
        logger.error(u"Failed to broadcast response: %s", describeError(error));
    }
}

void RemoteControlSubscription::answerMalformed(RealtimeChannel& channel, const Logger& logger,
                                                const QJsonObject& message, const QString& error) {
    const QJsonValue request = message.value(QLatin1String("request"));
    const QJsonObject requestObject = request.toObject();
    QString method = QStringLiteral("<missing>");
    if (request.isObject() && requestObject.value(QLatin1String("method")).isString())
        method = requestObject.value(QLatin1String("method")).toString();
    else if (message.value(QLatin1String("method")).isString())
        method = message.value(QLatin1String("method")).toString();
    logger.error(u"Dropping malformed tvl:request method=%{public}s error=%s", method, error);

    std::optional<qint64> id;
    if (request.isObject()) id = wholeNumber(requestObject.value(QLatin1String("id")));
    if (!id) id = wholeNumber(message.value(QLatin1String("id")));
    const TVLJsonRpcResponse parseError =
        TVLJsonRpcResponse::failure(id.value_or(0), TVLJsonRpcError::make(-32700, QStringLiteral("Parse error: ") + error));
    try {
        channel.send(RemoteControlBroadcastEvent::response, channelObject(parseError));
    } catch (const json::EncodingError& encoding) {
        logger.error(u"Failed to broadcast parse-error response: %s", describeError(encoding));
    }
}

void RemoteControlSubscription::handleResyncRequest() {
    ++m_resyncRequestCount;
    const auto now = m_clock->monotonicNow();
    if (m_lastResyncAt && now - *m_lastResyncAt < kResyncInterval) {
        m_logger.info(u"metric=rc.resync.throttled count=%ld", m_resyncRequestCount);
        return;
    }
    m_lastResyncAt = now;
    m_logger.info(u"metric=rc.resync.accepted count=%ld", m_resyncRequestCount);
    if (onResyncRequested) onResyncRequested();
}

QCoro::Task<> RemoteControlSubscription::sendNotification(RemoteControlNotification notification) {
    const qint64 seq = ++m_notificationSequence;
    AnyCodableObject params = notification.params.value_or(AnyCodableObject{});
    params[QStringLiteral("seq")] = AnyCodableValue::integer(seq);
    params[QStringLiteral("epoch")] = AnyCodableValue::string(m_epoch);
    const RemoteControlNotification stamped = RemoteControlNotification::make(notification.method, std::move(params));
    try {
        m_channel->send(RemoteControlBroadcastEvent::notification, channelObject(stamped));
    } catch (const json::EncodingError& error) {
        m_logger.error(u"Failed to broadcast notification %s seq=%ld: %s", notification.method, seq, describeError(error));
    }
    co_return;
}

QCoro::Task<> RemoteControlSubscription::broadcastRevoke(std::optional<QUuid> controlGrantId) {
    const RemoteControlRevokePayload payload =
        controlGrantId ? RemoteControlRevokePayload{QStringLiteral("grant_revoked"), lowerUUIDString(*controlGrantId)}
                       : RemoteControlRevokePayload{QStringLiteral("presenter_revoked"), std::nullopt};
    try {
        m_channel->send(RemoteControlBroadcastEvent::revoke, channelObject(payload));
    } catch (const json::EncodingError& error) {
        m_logger.error(u"Failed to broadcast revoke: %s", describeError(error));
    }
    co_return;
}

}  // namespace tamvelo
