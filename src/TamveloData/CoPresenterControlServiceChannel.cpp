// The channel half of the co-presenter service: subscribing to the host's control channel,
// sending TVL requests, and the host's notifications, responses and revoke notices.
#include "TamveloData/CoPresenterControlService.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeChannel.h"
#include "BackendClient/RealtimeClient.h"
#include "Platform/JSONCoding.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloData/RemoteControlNotification.h"
#include "TamveloData/UUIDString.h"
#include "TamveloDomain/PresentationControlEnvelopes.h"
#include "TamveloDomain/TVLMethod.h"

namespace tamvelo {

namespace {

// The sender's message of a received broadcast: its "payload" object, else the broadcast.
QJsonObject copresenterMessage(const QJsonObject& received) {
    const QJsonValue payload = received.value(QLatin1String("payload"));
    return payload.isObject() ? payload.toObject() : received;
}

}  // namespace

QCoro::Task<> CoPresenterControlService::subscribe(QString topic) {
    if (m_isSubscribed && m_channelTopic == topic) co_return;
    // A copy: a channel made after the service has gone is still removed from the client.
    const CancellationToken lifetime = m_lifetime.token();
    BackendClient* client = m_client;
    co_await m_lifetime.guard(unsubscribe());
    // The session's host, the one member whose messages count on this channel.
    std::optional<QUuid> hostUserId;
    std::optional<QString> failure;
    if (m_grantStatus) {
        const QUuid controlSessionId = m_grantStatus->controlSessionId;
        try {
            const PresentationControlSessionDTO session = co_await m_repository.fetchSession(controlSessionId);
            hostUserId = session.hostUserId;
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            failure = describeError(error);
        }
    }
    if (!hostUserId) {
        setError(failure.value_or(L10n::RemoteControl::errorControlNotActive()));
        m_logger.error(u"metric=copresenter.subscribe_failed detail=%{public}s", m_errorMessage.value_or(QString()));
        co_return;
    }
    RealtimeChannelOptions options;
    options.isPrivate = true;
    options.broadcastAck = false;
    options.broadcastSelf = false;
    std::shared_ptr<RealtimeChannel> channel = client->realtime().channel(topic, options);
    try {
        co_await channel->subscribe();
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (failure || lifetime.isCancelled()) {
        co_await client->realtime().removeChannel(channel);
        if (lifetime.isCancelled() || !failure) co_return;
        setError(failure);
        m_logger.error(u"metric=copresenter.subscribe_failed detail=%{public}s", *failure);
        co_return;
    }
    if (m_channel == channel) co_return;  // another subscribe of the same topic got there first
    m_channel = channel;
    m_channelTopic = topic;
    m_hostUserId = hostUserId;
    setSubscribed(true);
    startListeners(channel);
    co_await m_lifetime.guard(requestResync());
}

QCoro::Task<> CoPresenterControlService::unsubscribe() {
    for (TaskHandle* task : {&m_notificationTask, &m_responseTask, &m_revokeTask, &m_closedTask}) {
        task->cancel();
        *task = {};
    }
    if (std::shared_ptr<RealtimeChannel> channel = std::exchange(m_channel, nullptr)) {
        BackendClient* client = m_client;
        co_await m_lifetime.guard(client->realtime().removeChannel(channel));
    }
    m_channelTopic.reset();
    m_hostUserId.reset();
    setSubscribed(false);
}

void CoPresenterControlService::startListeners(const std::shared_ptr<RealtimeChannel>& channel) {
    using Handler = QCoro::Task<> (CoPresenterControlService::*)(QJsonObject);
    const auto listen = [&](const QString& event, Handler handler) {
        auto stream = std::make_shared<AsyncStream<QJsonObject>>(channel->broadcastStream(event));
        // The handler is called outside the coroutine: g++ 12 with the vptr check miscompiles a
        // call through a pointer to member inside one.
        const auto handle = [this, handler](QJsonObject message) { return (this->*handler)(std::move(message)); };
        // The listeners end with the service: their waits take its lifetime's token too.
        return startTask([this, lifetime = m_lifetime.token(), stream, channel, handle](CancellationToken token) -> QCoro::Task<> {
            const CancellationToken owned = token.joined(lifetime);
            while (std::optional<QJsonObject> received = co_await stream->next(owned)) {
                QCoro::Task<> handling = handle(std::move(*received));
                co_await m_lifetime.guard(std::move(handling));
            }
        });
    };
    m_notificationTask = listen(RemoteControlBroadcastEvent::notification, &CoPresenterControlService::handleNotification);
    m_responseTask = listen(RemoteControlBroadcastEvent::response, &CoPresenterControlService::handleResponse);
    m_revokeTask = listen(RemoteControlBroadcastEvent::revoke, &CoPresenterControlService::handleRevoke);
    // The backend puts a revoked co-presenter off the channel at once, often before the host's
    // revoke message could reach it: a channel closed from the other side ends control too.
    auto statuses = std::make_shared<AsyncStream<RealtimeChannelStatus>>(channel->statusChanges());
    m_closedTask = startTask([this, lifetime = m_lifetime.token(), statuses, channel](CancellationToken token) -> QCoro::Task<> {
        const CancellationToken owned = token.joined(lifetime);
        while (std::optional<RealtimeChannelStatus> status = co_await statuses->next(owned)) {
            if (*status == RealtimeChannelStatus::Unsubscribed && m_channel == channel) {
                co_await m_lifetime.guard(handleChannelClosed());
                co_return;
            }
        }
    });
}

QCoro::Task<> CoPresenterControlService::send(QString method, std::optional<AnyCodableObject> params) {
    if (!m_channel || !m_grantStatus || !m_grantStatus->isActive) {
        setError(L10n::RemoteControl::errorControlNotActive());
        co_return;
    }
    const qint64 id = ++m_requestSequence;
    const PresentationControlCommandEnvelope envelope{m_grantStatus->controlGrantId, randomLowercaseUUIDString(),
                                                      TVLJsonRpcRequest::make(id, method, std::move(params)),
                                                      std::nullopt};
    QJsonObject message;
    try {
        message = json::platformJSONEncoder().encodeToValue(envelope).toObject();
    } catch (const json::EncodingError& error) {
        setError(describeError(error));
        m_logger.error(u"metric=copresenter.command_failed method=%{public}s detail=%{public}s", method,
                       describeError(error));
        co_return;
    }
    m_channel->send(RemoteControlBroadcastEvent::request, message);
}

QCoro::Task<> CoPresenterControlService::next() { co_await send(TVLMethod::next); }
QCoro::Task<> CoPresenterControlService::previous() { co_await send(TVLMethod::previous); }
QCoro::Task<> CoPresenterControlService::start() { co_await send(TVLMethod::start); }
QCoro::Task<> CoPresenterControlService::pause() { co_await send(TVLMethod::pause); }
QCoro::Task<> CoPresenterControlService::resume() { co_await send(TVLMethod::resume); }

QCoro::Task<> CoPresenterControlService::requestResync() {
    if (!m_channel) co_return;
    try {
        const QJsonObject message =
            json::platformJSONEncoder().encodeToValue(Payload{QStringLiteral("copresenter_joined")}).toObject();
        m_channel->send(RemoteControlBroadcastEvent::stateRequest, message);
    } catch (const json::EncodingError& error) {
        m_logger.error(u"metric=copresenter.resync_failed detail=%{public}s", describeError(error));
    }
}

bool CoPresenterControlService::isFromHost(const QJsonObject& received) const {
    const QUuid sender = QUuid::fromString(received.value(QLatin1String("sender_user_id")).toString());
    return m_hostUserId && !sender.isNull() && sender == *m_hostUserId;
}

QCoro::Task<> CoPresenterControlService::handleNotification(QJsonObject received) {
    if (!isFromHost(received)) co_return;
    RemoteControlNotification notification;
    try {
        notification = json::platformJSONDecoder().decodeValue<RemoteControlNotification>(copresenterMessage(received));
    } catch (const json::DecodingError& error) {
        m_logger.error(u"metric=copresenter.notification_decode_failed detail=%{public}s", describeError(error));
        co_return;
    }
    if (notification.method == TVLMethod::stateChanged) applyStateChanged(notification.params);
}

void CoPresenterControlService::applyStateChanged(const std::optional<AnyCodableObject>& params) {
    if (!params || params->empty()) return;
    const auto member = [&](const char* key) -> const AnyCodableValue* {
        const auto it = params->find(QLatin1String(key));
        return it == params->end() ? nullptr : &it->second;
    };
    if (const AnyCodableValue* title = member("title"); title && title->kind() == AnyCodableValue::Kind::string)
        m_presentationName = title->stringValue();
    if (const AnyCodableValue* slide = member("slide"); slide && slide->intValue()) m_currentSlide = slide->intValue();
    if (const AnyCodableValue* total = member("total"); total && total->intValue()) m_totalSlides = total->intValue();
    if (const AnyCodableValue* playing = member("isPlaying"); playing && playing->kind() == AnyCodableValue::Kind::boolean)
        m_isPlaying = playing->boolValue();
    announce();
}

QCoro::Task<> CoPresenterControlService::handleResponse(QJsonObject received) {
    if (!isFromHost(received)) co_return;
    const QJsonObject message = copresenterMessage(received);
    try {
        if (message.value(QLatin1String("response")).isObject()) {
            const auto envelope = json::platformJSONDecoder().decodeValue<PresentationControlResponseEnvelope>(message);
            if (m_grantStatus && m_grantStatus->controlGrantId == envelope.controlGrantId)
                handleResponseError(envelope.response.error);
        } else {
            handleResponseError(json::platformJSONDecoder().decodeValue<TVLJsonRpcResponse>(message).error);
        }
    } catch (const json::DecodingError& error) {
        m_logger.error(u"metric=copresenter.response_decode_failed detail=%{public}s", describeError(error));
    }
    co_return;
}

void CoPresenterControlService::handleResponseError(const std::optional<TVLJsonRpcError>& error) {
    if (!error) {
        setError(std::nullopt);
        return;
    }
    setError(error->code == -32003 ? L10n::RemoteControl::errorControlNotActive() : L10n::Errors::watchCommandFailed());
    m_logger.error(u"metric=copresenter.response_error code=%{public}ld", error->code);
}

QCoro::Task<> CoPresenterControlService::handleRevoke(QJsonObject received) {
    if (!isFromHost(received)) co_return;
    const QJsonObject message = copresenterMessage(received);
    const QJsonValue grantId = message.value(QLatin1String("controlGrantId"));
    if (grantId.isString() &&
        (!m_grantStatus || grantId.toString().toLower() != lowerUUIDString(m_grantStatus->controlGrantId)))
        co_return;
    co_await m_lifetime.guard(endRevokedControl());
}

QCoro::Task<> CoPresenterControlService::handleChannelClosed() {
    std::optional<PresentationControlGrantStatusDTO> grant;
    if (m_grantStatus) {
        const QUuid controlGrantId = m_grantStatus->controlGrantId;
        TaskOutcome<PresentationControlGrantStatusDTO> read =
            co_await m_lifetime.attempt(m_repository.getGrantStatus(controlGrantId));
        grant = std::move(read.value);
    }
    if (grant && grant->revokedAt) {
        co_await m_lifetime.guard(endRevokedControl());
        co_return;
    }
    // Closed for another reason: the grant poll subscribes again while control is held.
    co_await m_lifetime.guard(unsubscribe());
}

QCoro::Task<> CoPresenterControlService::endRevokedControl() {
    setError(L10n::RemoteControl::errorControlAccessRevoked());
    co_await m_lifetime.guard(unsubscribe());
    if (!m_grantStatus) co_return;
    const QUuid controlGrantId = m_grantStatus->controlGrantId;
    // A failed read is left to the grant poll, which reads it again within 2 s.
    const TaskOutcome<PresentationControlGrantStatusDTO> grant =
        co_await m_lifetime.attempt(m_repository.getGrantStatus(controlGrantId));
    if (grant.value) applyGrantStatus(*grant.value);
}

}  // namespace tamvelo
