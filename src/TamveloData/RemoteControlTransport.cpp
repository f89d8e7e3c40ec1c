#include "TamveloData/RemoteControlTransport.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeChannel.h"
#include "BackendClient/RealtimeClient.h"
#include "Platform/JSONCoding.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/EdgeFunctionRequest.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/UUIDString.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace tamvelo {

namespace {

const QString kStartFunction = QStringLiteral("presentation-control-start");
const QString kRevokeFunction = QStringLiteral("presentation-control-revoke");
const QString kControlFeature = QStringLiteral("presentation-control");

struct StartBody {
    std::optional<QString> presentationSessionId;
    std::optional<QString> presentationId;
    std::optional<QString> liveSessionId;
    QString engine;
    TAMVELO_JSON_FIELDS(StartBody, presentationSessionId, presentationId, liveSessionId, engine)
};

struct RevokeBody {
    QString sessionId;
    TAMVELO_JSON_FIELDS(RevokeBody, sessionId)
};

struct StartResponse {
    QString sessionId;
    std::optional<QString> pairingId;
    std::optional<QString> controlSessionId;
    QString controlGrantId;
    std::optional<QString> previousActiveGrantId;
    QString pairingCode;
    QString expiresAt;
    QString channelTopic;
    TAMVELO_JSON_FIELDS(StartResponse, sessionId, pairingId, controlSessionId, controlGrantId, previousActiveGrantId,
                        pairingCode, expiresAt, channelTopic)
};

struct ControlEdgeErrorEnvelope {
    struct Inner {
        QString code;
        TAMVELO_JSON_FIELDS(Inner, code)
    };
    Inner error;
    TAMVELO_JSON_FIELDS(ControlEdgeErrorEnvelope, error)
};

struct PairingParams {
    QString pairingId;
    TAMVELO_JSON_KEYED_FIELDS(PairingParams, (pairingId, "p_pairing_id"))
};

std::optional<QString> transportIdText(const std::optional<QUuid>& id) {
    return id ? std::optional(upperUUIDString(*id)) : std::nullopt;
}

// UUID text in either case, exactly 36 characters.
std::optional<QUuid> uuidText(const QString& text) {
    if (text.size() != 36) return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    return id.isNull() ? std::nullopt : std::optional(id);
}

// ISO 8601 in UTC with "Z" or an offset without a colon, with fractional seconds or without.
std::optional<QDateTime> expiryDate(const QString& text) {
    static const QRegularExpression compactOffset(QStringLiteral("([+-]\\d{2})(\\d{2})$"));
    QString normalised = text;
    if (const auto match = compactOffset.match(text); match.hasMatch() && text.contains(u'T'))
        normalised = text.left(match.capturedStart()) + match.captured(1) + u':' + match.captured(2);
    return json::parseIso8601(normalised);
}

RemoteControlSession decodeStartReply(const QByteArray& reply) {
    StartResponse response;
    try {
        response = json::platformJSONDecoder().decode<StartResponse>(reply);
    } catch (const json::DecodingError& error) {
        throw RemoteControlTransport::TransportError::decodeFailed(describeError(error));
    }
    const std::optional<QDateTime> expiresAt = expiryDate(response.expiresAt);
    if (!expiresAt) {
        const json::DecodingError error(json::DecodingError::Kind::DataCorrupted,
                                        QStringLiteral("Expected ISO-8601 date, got ") + response.expiresAt,
                                        {QStringLiteral("expiresAt")});
        throw RemoteControlTransport::TransportError::decodeFailed(describeError(error));
    }
    const std::optional<QUuid> sessionId = uuidText(response.sessionId);
    if (!sessionId) throw RemoteControlTransport::TransportError::decodeFailed(QStringLiteral("sessionId not a uuid"));
    const std::optional<QUuid> controlSessionId =
        response.controlSessionId ? uuidText(*response.controlSessionId) : std::nullopt;
    const std::optional<QUuid> controlGrantId = uuidText(response.controlGrantId);
    if (!controlGrantId)
        throw RemoteControlTransport::TransportError::decodeFailed(QStringLiteral("controlGrantId not a uuid"));
    std::optional<QUuid> previousActiveGrantId;
    if (response.previousActiveGrantId) {
        previousActiveGrantId = uuidText(*response.previousActiveGrantId);
        if (!previousActiveGrantId)
            throw RemoteControlTransport::TransportError::decodeFailed(
                QStringLiteral("previousActiveGrantId not a uuid"));
    }
    return RemoteControlSession::make(*sessionId, response.pairingCode, *expiresAt, response.channelTopic,
                                      controlSessionId, *controlGrantId, previousActiveGrantId);
}

// The session id of a start reply that could not be used otherwise, so it can be revoked.
std::optional<QUuid> startedSessionId(const QByteArray& reply) {
    const QJsonValue id = QJsonDocument::fromJson(reply).object().value(QLatin1String("sessionId"));
    return id.isString() ? uuidText(id.toString()) : std::nullopt;
}

}  // namespace

QString RemoteControlTransport::TransportError::localizedDescription() const {
    QString text;
    switch (m_kind) {
    case Kind::startFailed: text = L10n::RemoteControl::errorStartFailed(); break;
    case Kind::revokeFailed: text = L10n::RemoteControl::errorRevokeFailed(); break;
    case Kind::subscribeFailed: text = L10n::RemoteControl::errorSubscribeFailed(); break;
    case Kind::decodeFailed: text = L10n::RemoteControl::errorDecodeFailed(); break;
    }
    return text + QStringLiteral(": ") + m_message;
}

RemoteControlTransport::RemoteControlTransport(BackendClient& client, QNetworkAccessManager* network)
    : m_client(&client), m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("RemoteControlTransport")) {
    if (!network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        network = m_ownNetwork.get();
    }
    m_network = network;
}

RemoteControlTransport::~RemoteControlTransport() = default;

QCoro::Task<QByteArray> RemoteControlTransport::callFunction(QString name, QByteArray body, bool starting) {
    const AuthSession session = co_await m_client->auth().session();
    const QNetworkRequest request =
        EdgeFunctionRequest::make(m_client->url(), m_client->anonKey(), session.accessToken, name);
    const EdgeFunctionResponse response = co_await EdgeFunctionRequest::send(*m_network, request, body);
    if (response.status >= 200 && response.status <= 299) co_return response.body;
    QString code = QStringLiteral("http_") + QString::number(response.status);
    try {
        code = json::platformJSONDecoder().decode<ControlEdgeErrorEnvelope>(response.body).error.code;
    } catch (const json::DecodingError&) {
    }
    throw starting ? TransportError::startFailed(code) : TransportError::revokeFailed(code);
}

QCoro::Task<RemoteControlSession> RemoteControlTransport::start(std::optional<QUuid> presentationSessionId,
                                                                std::optional<QUuid> presentationId,
                                                                std::optional<QUuid> liveSessionId,
                                                                PresentationControlEngine engine) {
    std::optional<QByteArray> reply;
    std::exception_ptr failure;
    try {
        const StartBody body{transportIdText(presentationSessionId), transportIdText(presentationId),
                             transportIdText(liveSessionId), json::rawValue(engine)};
        // Every argument is a named local: temporaries inside an awaited expression are not
        // safe with every compiler's coroutines.
        QByteArray encoded = json::platformJSONEncoder().encode(body);
        QString function = kStartFunction;
        reply = co_await callFunction(std::move(function), std::move(encoded), true);
    } catch (const TransportError&) {
        throw;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        m_logger.error(u"start failed: %s", describeError(error));
        reportHandledError(error, kControlFeature, QStringLiteral("start"));
        throw TransportError::startFailed(describeError(error));
    }
    try {
        co_return decodeStartReply(*reply);
    } catch (const TransportError&) {
        failure = std::current_exception();
    }
    // The backend started a session this host cannot use: end it, so no live code is left.
    if (const std::optional<QUuid> started = startedSessionId(*reply)) {
        try {
            co_await revoke(*started);
        } catch (const std::exception&) {
        }
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> RemoteControlTransport::revoke(QUuid sessionId) {
    try {
        const RevokeBody body{upperUUIDString(sessionId)};
        QByteArray encoded = json::platformJSONEncoder().encode(body);
        QString function = kRevokeFunction;
        co_await callFunction(std::move(function), std::move(encoded), false);
    } catch (const TransportError&) {
        throw;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        m_logger.error(u"revoke failed: %s", describeError(error));
        reportHandledError(error, kControlFeature, QStringLiteral("revoke"));
        throw TransportError::revokeFailed(describeError(error));
    }
}

QCoro::Task<bool> RemoteControlTransport::isPairingUsed(QUuid pairingId) {
    const FilterBuilder call =
        m_client->rpc(RPC::isPresentationControlPairingUsed, PairingParams{upperUUIDString(pairingId)});
    co_return co_await call.value<bool>();
}

QCoro::Task<std::unique_ptr<RemoteControlSubscription>> RemoteControlTransport::subscribe(
    QString channelTopic, RemoteControlSubscription::RequestHandler handler, CancellationToken token) {
    RealtimeChannelOptions options;
    options.isPrivate = true;
    options.broadcastSelf = false;
    options.broadcastAck = false;
    std::shared_ptr<RealtimeChannel> channel = m_client->realtime().channel(channelTopic, options);
    std::optional<QString> joinFailure;
    bool cancelled = false;
    try {
        co_await channel->subscribe(token);
        cancelled = token.isCancelled();
    } catch (const CancellationError&) {
        cancelled = true;
    } catch (const std::exception& error) {
        joinFailure = describeError(error);
    }
    if (joinFailure || cancelled) {
        co_await m_client->realtime().removeChannel(channel);
        if (cancelled) throw CancellationError();
        throw TransportError::subscribeFailed(*joinFailure);
    }
    auto subscription = std::make_unique<RemoteControlSubscription>(channel, std::move(handler));
    subscription->start();
    co_return subscription;
}

QCoro::Task<> RemoteControlTransport::unsubscribe(RemoteControlSubscription& subscription) {
    subscription.stop();
    co_await m_client->realtime().removeChannel(subscription.channel());
}

}  // namespace tamvelo
