#pragma once
// The realtime service of one backend client: ONE WebSocket shared by all of the client's
// channels, opened when a channel is first subscribed and closed when the last one is
// removed. It sends a heartbeat every heartbeatInterval and takes a heartbeat left unanswered
// until the next one as a dead connection; a lost connection is opened again after
// reconnectDelay, doubling per failed attempt, and every channel that was joined or joining
// joins again. It keeps the channels' access token current with the auth client: a refreshed
// token is sent to every joined channel, and a sign-out leaves the private channels.
// Reached as BackendClient::realtime(). Main thread only.
#include "BackendClient/RealtimeChannel.h"
#include "BackendClient/RealtimeMessage.h"
#include "Platform/CancellationToken.h"
#include "Platform/ClockTimer.h"
#include "Platform/TaskHandle.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <vector>

class QWebSocket;

namespace tamvelo {

class AuthClient;
class BackendTransport;
class Clock;

struct RealtimeClientOptions {
    std::chrono::milliseconds heartbeatInterval{25'000};
    std::chrono::milliseconds reconnectDelay{7'000};  // the first retry; doubled per failed attempt, at most kMaxReconnectDelay
    std::chrono::milliseconds timeout{10'000};        // joins, acknowledged sends, leaves, opening the connection
    int maxReconnectAttempts = 5;                     // then the channels end with RealtimeError (Closed)
    bool disconnectOnSessionLoss = true;              // a sign-out leaves the private channels
    RealtimeProtocolVersion protocol = RealtimeProtocolVersion::V1_0_0;  // the "vsn" spoken
    Clock* clock = nullptr;                           // Clock::shared() when null
};

class RealtimeClient {
public:
    static constexpr std::chrono::milliseconds kMaxReconnectDelay{60'000};
    // Frames above this size are refused by the socket rather than buffered.
    static constexpr quint64 kMaxIncomingMessageBytes = 8 * 1024 * 1024;

    enum class ConnectionState { Closed, Connecting, Open };

    RealtimeClient(BackendTransport& transport, AuthClient& auth, RealtimeClientOptions options = {});
    ~RealtimeClient();
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    // The channel "realtime:<name>" of this client: the one already made for that name while
    // it has not been removed (the hub allows one join per topic and connection), else a new
    // one, not yet subscribed.
    std::shared_ptr<RealtimeChannel> channel(const QString& name, RealtimeChannelOptions options = {});
    // Leaves the channel (waiting up to the time-out for the hub's answer) and forgets it; its
    // streams end. Never throws; a channel of another client or already removed is ignored.
    // Removing the last channel closes the connection.
    QCoro::Task<> removeChannel(std::shared_ptr<RealtimeChannel> channel);
    // The channels made and not removed yet.
    const std::vector<std::shared_ptr<RealtimeChannel>>& channels() const { return m_channels; }

    ConnectionState connectionState() const { return m_state; }
    const RealtimeClientOptions& options() const { return m_options; }
    // "ws(s)://<backend>/realtime/v1/websocket?apikey=<anon key>&vsn=<protocol version>".
    QUrl endpoint() const;

private:
    friend class RealtimeChannel;

    // For the channels.
    Clock& clock() const { return m_clock; }
    QString makeRef();
    bool isOpen() const { return m_state == ConnectionState::Open; }
    // Sends at once when the connection is open; false (nothing sent) otherwise.
    bool push(const RealtimeMessage& message);
    // A channel wants to be joined: connects, or joins it at once when the connection is open.
    void requestJoin(RealtimeChannel& channel);
    const QByteArray& accessToken() const { return m_accessToken; }
    // The signed-in session's token, refreshed first when it is about to expire; the anon key
    // when nobody is signed in.
    QCoro::Task<QByteArray> freshAccessToken(CancellationToken token);

    void connect();
    void disconnect();
    void opened();
    void closed(const QString& why);
    void received(const std::optional<RealtimeMessage>& message);
    void heartbeat();
    void scheduleReconnect();
    void forget(const std::shared_ptr<RealtimeChannel>& channel);
    void applyAuthChange(bool signedOut, const QByteArray& accessToken);
    RealtimeChannel* route(const RealtimeMessage& message) const;

    BackendTransport& m_transport;
    AuthClient& m_auth;
    RealtimeClientOptions m_options;
    Clock& m_clock;
    std::vector<std::shared_ptr<RealtimeChannel>> m_channels;
    std::vector<std::shared_ptr<RealtimeChannel>> m_leaving;  // removed, waiting for the leave's answer
    QPointer<QWebSocket> m_socket;
    ConnectionState m_state = ConnectionState::Closed;
    quint64 m_lastRef = 0;
    QString m_pendingHeartbeatRef;
    int m_reconnectAttempts = 0;
    QByteArray m_accessToken;
    ClockTimer m_heartbeatTimer;
    ClockTimer m_reconnectTimer;
    ClockTimer m_connectTimer;
    TaskHandle m_authTask;
    TaskHandle m_joinTask;
};

}  // namespace tamvelo
