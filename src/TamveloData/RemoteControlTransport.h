#pragma once
// The host's gateway to the backend for control sessions: starts and revokes them through the
// edge functions "presentation-control-start" and "presentation-control-revoke", asks whether a
// session's pairing was used, and joins and leaves the session's private realtime channel.
// Main thread.
#include "Platform/Error.h"
#include "Platform/Log.h"
#include "TamveloData/PresentationControlEngine.h"
#include "TamveloData/RemoteControlSubscription.h"
#include "TamveloDomain/RemoteControlSession.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tamvelo {

class BackendClient;

class RemoteControlTransport {
public:
    class TransportError final : public Error {
    public:
        enum class Kind { startFailed, revokeFailed, subscribeFailed, decodeFailed };
        static TransportError startFailed(QString message) { return {Kind::startFailed, std::move(message)}; }
        static TransportError revokeFailed(QString message) { return {Kind::revokeFailed, std::move(message)}; }
        // `underlying` is the join error's localized description.
        static TransportError subscribeFailed(QString underlying) { return {Kind::subscribeFailed, std::move(underlying)}; }
        static TransportError decodeFailed(QString message) { return {Kind::decodeFailed, std::move(message)}; }
        Kind kind() const { return m_kind; }
        const QString& message() const { return m_message; }
        // The localised text of the case, ": ", then the message. GUI thread.
        QString localizedDescription() const override;

    private:
        TransportError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}
        Kind m_kind;
        QString m_message;
    };

    // `network` sends the edge-function requests (one of the transport's own when null).
    explicit RemoteControlTransport(BackendClient& client, QNetworkAccessManager* network = nullptr);
    ~RemoteControlTransport();

    // Throws TransportError (CancellationError when cancelled). A session the backend started
    // but whose reply cannot be used is revoked again before the error is thrown.
    QCoro::Task<RemoteControlSession> start(std::optional<QUuid> presentationSessionId,
                                            std::optional<QUuid> presentationId, std::optional<QUuid> liveSessionId,
                                            PresentationControlEngine engine);
    QCoro::Task<> revoke(QUuid sessionId);
    // Throws the backend client's errors unchanged.
    QCoro::Task<bool> isPairingUsed(QUuid pairingId);
    // Joins the private channel and returns a started subscription. Throws subscribeFailed, or
    // CancellationError when `token` was cancelled while joining; no channel is left behind.
    QCoro::Task<std::unique_ptr<RemoteControlSubscription>> subscribe(QString channelTopic,
                                                                     RemoteControlSubscription::RequestHandler handler,
                                                                     CancellationToken token = {});
    QCoro::Task<> unsubscribe(RemoteControlSubscription& subscription);

private:
    QCoro::Task<QByteArray> callFunction(QString name, QByteArray body, bool starting);

    BackendClient* m_client;
    Logger m_logger;
    QNetworkAccessManager* m_network;
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;
};

}  // namespace tamvelo
