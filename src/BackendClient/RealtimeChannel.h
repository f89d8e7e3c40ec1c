#pragma once
// One channel of the realtime service on the client's shared connection: "realtime:<name>".
// Made by RealtimeClient::channel(); row-change listeners are registered before subscribe(),
// broadcast listeners at any time. While subscribed it delivers the broadcasts and row
// changes it receives to their streams in arrival order, and sends broadcasts. When the
// connection drops it goes back to subscribing and joins again by itself once the client has
// reconnected. Main thread only.
#include "BackendClient/RealtimePostgresChange.h"
#include "BackendClient/RealtimeReply.h"
#include "Platform/AsyncStream.h"
#include "Platform/CancellationToken.h"
#include "Platform/ClockTimer.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tamvelo {

class RealtimeClient;
class RealtimeError;
struct RealtimeMessage;

struct RealtimeChannelOptions {
    bool isPrivate = false;      // "private": the hub authorises every join, send and receive by SQL policy
    bool broadcastSelf = false;  // "self": receive one's own broadcasts too
    bool broadcastAck = false;   // "ack": the hub acknowledges each broadcast
};

enum class RealtimeChannelStatus { Unsubscribed, Subscribing, Subscribed, Unsubscribing };

class RealtimeChannel : public std::enable_shared_from_this<RealtimeChannel> {
    struct Passkey {};

public:
    // At most this many broadcasts wait for the channel to be joined; older ones are dropped.
    static constexpr std::size_t kMaxBufferedSends = 100;

    RealtimeChannel(Passkey, RealtimeClient& client, QString name, RealtimeChannelOptions options);
    ~RealtimeChannel();
    RealtimeChannel(const RealtimeChannel&) = delete;
    RealtimeChannel& operator=(const RealtimeChannel&) = delete;

    const QString& name() const { return m_name; }
    const QString& topic() const { return m_topic; }  // "realtime:<name>"
    const RealtimeChannelOptions& options() const { return m_options; }
    RealtimeChannelStatus status() const { return m_status; }

    // The status from now on, starting with the current one; ends when the channel is removed.
    AsyncStream<RealtimeChannelStatus> statusChanges();
    // Each received broadcast of `event`, as the whole broadcast object {"type": "broadcast",
    // "event", "payload"}: the sender's message is its "payload".
    AsyncStream<QJsonObject> broadcastStream(const QString& event);
    // Row changes of `schema`.`table` (`action` All for every kind), optionally filtered
    // ("column=eq.value"). Only before subscribe(): later it throws RealtimeError (InvalidRequest).
    AsyncStream<RealtimePostgresChange> postgresChanges(RealtimeChangeAction action, const QString& schema,
                                                        const QString& table,
                                                        const std::optional<QString>& filter = std::nullopt);

    // Joins the channel (connecting the client first when needed) and returns once the hub
    // has accepted the join; at once when already subscribed. Throws RealtimeError: Refused
    // with the hub's reason, TimedOut, or Closed when the channel is removed or the client
    // gives up reconnecting first; CancellationError when `token` is cancelled (the join itself
    // goes on: remove the channel to stop it).
    QCoro::Task<> subscribe(CancellationToken token = {});

    // Sends a broadcast of `event` carrying `message` as its "payload". Fire and forget: while
    // the channel is joining it waits (see kMaxBufferedSends); a channel never subscribed or
    // already removed drops it.
    void send(const QString& event, const QJsonObject& message);
    // The same, awaited: with the "ack" option, until the hub acknowledges it (RealtimeError
    // Refused, TimedOut or Closed otherwise); without it, once it is handed to the connection.
    // Throws RealtimeError (InvalidRequest) on a channel that is neither joined nor joining.
    QCoro::Task<> sendAcknowledged(QString event, QJsonObject message, CancellationToken token = {});

private:
    friend class RealtimeClient;

    struct PostgresBinding {
        RealtimeChangeAction action;
        QString schema;
        QString table;
        std::optional<QString> filter;
        std::optional<qint64> serverId;  // the hub's id for this listener, from the join reply
        AsyncStream<RealtimePostgresChange>::Continuation stream;
    };
    struct BufferedSend {
        QString event;
        QJsonObject message;
        std::optional<RealtimeReply> ack;
    };
    struct PendingPush {
        RealtimeReply reply;
        std::unique_ptr<ClockTimer> timer;
    };

    // Called by the client.
    bool wantsJoin() const { return m_wantsJoin; }
    const QString& joinRef() const { return m_joinRef; }
    void sendJoin();
    void handle(const RealtimeMessage& message);
    void connectionLost();
    void tokenChanged(const QByteArray& accessToken);
    // Sends the leave (when joined) and returns what settles once the hub has answered it.
    RealtimeReply leave();
    // Ends the channel: Unsubscribed, waiters failed with `error`, every stream finished.
    void finish(const RealtimeError& error);
    void detachFromClient() { m_client = nullptr; }

    void setStatus(RealtimeChannelStatus status);
    void joined(const QJsonObject& response);
    void joinFailed(const QString& reason);
    void scheduleRejoin();
    QJsonObject joinPayload() const;
    QString push(const QString& event, const QJsonObject& payload);
    void pushBroadcast(const QString& event, const QJsonObject& message, std::optional<RealtimeReply> ack);
    void flushBuffer();
    void deliverBroadcast(const QJsonObject& payload);
    void deliverPostgresChange(const QJsonObject& payload);
    void settlePush(const QString& ref, const QJsonObject& payload);

    RealtimeClient* m_client;
    QString m_name;
    QString m_topic;
    RealtimeChannelOptions m_options;
    RealtimeChannelStatus m_status = RealtimeChannelStatus::Unsubscribed;
    bool m_wantsJoin = false;
    bool m_everJoined = false;
    QString m_joinRef;
    std::optional<RealtimeReply> m_joinReply;
    std::optional<RealtimeReply> m_leaveReply;
    QString m_leaveRef;
    QString m_closeReason;  // the hub's last error message, the reason of a close that follows
    ClockTimer m_joinTimer;
    ClockTimer m_rejoinTimer;
    ClockTimer m_leaveTimer;
    std::vector<AsyncStream<RealtimeChannelStatus>::Continuation> m_statusStreams;
    std::vector<std::pair<QString, AsyncStream<QJsonObject>::Continuation>> m_broadcastStreams;
    std::vector<PostgresBinding> m_postgresBindings;
    std::deque<BufferedSend> m_buffer;
    std::map<QString, PendingPush> m_pendingPushes;
};

}  // namespace tamvelo
