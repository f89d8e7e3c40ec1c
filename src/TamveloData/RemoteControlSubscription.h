#pragma once
// The host's end of one control session's realtime channel: takes each "tvl:request" (with the
// sender the backend's hub stamped on it), has the request handler answer it and sends the
// answer as "tvl:response" (a request that does not decode gets a JSON-RPC parse error);
// passes "state:request" on at most once per 2 s; sends the state notifications (stamped with
// this subscription's epoch and the next seq) and the revoke notices. Requests are handled one
// at a time, in arrival order. Main thread.
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/RemoteControlNotification.h"
#include "TamveloDomain/PresentationControlEnvelopes.h"

#include <QObject>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tamvelo {

class Clock;
class RealtimeChannel;

class RemoteControlSubscription final : public QObject {
public:
    using RequestHandler = std::function<QCoro::Task<TVLJsonRpcResponse>(PresentationControlCommandEnvelope)>;

    // Resync requests closer than this to the last accepted one are dropped.
    static constexpr std::chrono::seconds kResyncInterval{2};

    // `channel` is joined; `clock` (the shared one when null) times the resync throttle.
    RemoteControlSubscription(std::shared_ptr<RealtimeChannel> channel, RequestHandler requestHandler,
                              Clock* clock = nullptr);
    ~RemoteControlSubscription() override;

    // Starts listening for requests and resync requests. Called once, by the transport.
    void start();
    // Stops listening; the channel stays joined (the transport leaves it).
    void stop();

    // Never fail: a message that cannot be converted is logged and dropped.
    QCoro::Task<> sendNotification(RemoteControlNotification notification);
    QCoro::Task<> broadcastRevoke(std::optional<QUuid> controlGrantId);

    // Called for each accepted resync request; may be set at any time.
    std::function<void()> onResyncRequested;

    const QString& epoch() const { return m_epoch; }
    const std::shared_ptr<RealtimeChannel>& channel() const { return m_channel; }
    qint64 resyncRequestCount() const { return m_resyncRequestCount; }
    qint64 notificationSequence() const { return m_notificationSequence; }

private:
    static QCoro::Task<> pump(std::shared_ptr<RealtimeChannel> channel, RequestHandler handler, CancellationToken token);
    static QCoro::Task<> handleRequest(RealtimeChannel& channel, const RequestHandler& handler,
                                       const Logger& logger, QJsonObject received);
    static void answerMalformed(RealtimeChannel& channel, const Logger& logger, const QJsonObject& message,
                                const QString& error);
    void handleResyncRequest();

    std::shared_ptr<RealtimeChannel> m_channel;
    Logger m_logger;
    RequestHandler m_requestHandler;
    Clock* m_clock;
    TaskHandle m_pumpTask;
    TaskHandle m_resyncTask;
    qint64 m_resyncRequestCount = 0;
    QString m_epoch;
    qint64 m_notificationSequence = 0;
    std::optional<std::chrono::nanoseconds> m_lastResyncAt;
};

}  // namespace tamvelo
