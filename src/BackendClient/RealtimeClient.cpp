#include "BackendClient/RealtimeClient.h"

#include "BackendClient/AuthClient.h"
#include "BackendClient/BackendError.h"
#include "BackendClient/BackendTransport.h"
#include "BackendClient/RealtimeError.h"
#include "BackendClient/RealtimeMessage.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"

#include <QWebSocket>

namespace tamvelo {

namespace {

const Logger& realtimeLogger() {
    static const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("BackendRealtime"));
    return logger;
}

const QString kPhoenixTopic = QStringLiteral("phoenix");

}  // namespace

RealtimeClient::RealtimeClient(BackendTransport& transport, AuthClient& auth, RealtimeClientOptions options)
    : m_transport(transport), m_auth(auth), m_options(options),
      m_clock(options.clock ? *options.clock : Clock::shared()), m_heartbeatTimer(m_clock), m_reconnectTimer(m_clock),
      m_connectTimer(m_clock) {
    const std::optional<AuthSession> session = auth.currentSession();
    m_accessToken = session ? session->accessToken : transport.anonKey();
    auto changes = std::make_shared<AsyncStream<AuthStateChange>>(auth.authStateChanges());
    m_authTask = startTask([this, changes](CancellationToken token) -> QCoro::Task<> {
        while (const std::optional<AuthStateChange> change = co_await changes->next(token)) {
            const bool signedOut = change->event == AuthChangeEvent::SignedOut;
            applyAuthChange(signedOut, change->session ? change->session->accessToken : m_transport.anonKey());
        }
    });
}

RealtimeClient::~RealtimeClient() {
    m_authTask.cancel();
    m_joinTask.cancel();
    for (auto* list : {&m_channels, &m_leaving})
        for (const auto& channel : std::exchange(*list, {})) channel->finish(RealtimeError::closed());
    disconnect();
}

QUrl RealtimeClient::endpoint() const {
    QUrl url = m_transport.urlFor(QStringLiteral("/realtime/v1/websocket"),
                                  {{QStringLiteral("apikey"), QString::fromUtf8(m_transport.anonKey())},
                                   {QStringLiteral("vsn"), m_options.protocol == RealtimeProtocolVersion::V2_0_0
                                                               ? QStringLiteral("2.0.0")
                                                               : QStringLiteral("1.0.0")}});
    url.setScheme(url.scheme() == u"https" ? QStringLiteral("wss") : QStringLiteral("ws"));
    return url;
}

std::shared_ptr<RealtimeChannel> RealtimeClient::channel(const QString& name, RealtimeChannelOptions options) {
    for (const auto& channel : m_channels)
        if (channel->name() == name) return channel;
    auto channel = std::make_shared<RealtimeChannel>(RealtimeChannel::Passkey{}, *this, name, options);
    m_channels.push_back(channel);
    return channel;
}

QCoro::Task<> RealtimeClient::removeChannel(std::shared_ptr<RealtimeChannel> channel) {
    if (!channel || std::find(m_channels.begin(), m_channels.end(), channel) == m_channels.end()) co_return;
    std::erase(m_channels, channel);
    m_leaving.push_back(channel);
    const RealtimeReply reply = channel->leave();
    try {
        co_await reply.wait();
    } catch (const std::exception& error) {
        realtimeLogger().debug(u"Leaving %s: %s", channel->topic(), QString::fromUtf8(error.what()));
    }
    // The client may be gone by now only when the channel was finished with it.
    if (!channel->m_client) co_return;
    std::erase(m_leaving, channel);
    channel->finish(RealtimeError::closed(QStringLiteral("the channel was removed")));
    if (m_channels.empty() && m_leaving.empty()) disconnect();
}

void RealtimeClient::forget(const std::shared_ptr<RealtimeChannel>& channel) {
    std::erase(m_channels, channel);
    std::erase(m_leaving, channel);
    if (m_channels.empty() && m_leaving.empty()) disconnect();
}

QString RealtimeClient::makeRef() { return QString::number(++m_lastRef); }

bool RealtimeClient::push(const RealtimeMessage& message) {
    if (m_state != ConnectionState::Open || !m_socket) return false;
    m_socket->sendTextMessage(QString::fromUtf8(message.encode(m_options.protocol)));
    return true;
}

void RealtimeClient::requestJoin(RealtimeChannel& channel) {
    if (m_state == ConnectionState::Open) {
        auto self = channel.shared_from_this();
        m_joinTask = startTask([this, self](CancellationToken token) -> QCoro::Task<> {
            m_accessToken = co_await freshAccessToken(token);
            self->sendJoin();
        });
    } else if (m_state == ConnectionState::Closed && !m_reconnectTimer.isActive()) {
        connect();
    }
}

QCoro::Task<QByteArray> RealtimeClient::freshAccessToken(CancellationToken token) {
    if (!m_auth.currentSession()) co_return m_transport.anonKey();
    try {
        const AuthSession session = co_await m_auth.session(token);
        co_return session.accessToken;
    } catch (const BackendError& error) {
        // A refresh that fails leaves the token as it was; the hub decides whether it still serves.
        realtimeLogger().error(u"Could not refresh the realtime access token: %{public}s", error.localizedDescription());
    }
    co_return m_accessToken;
}

void RealtimeClient::connect() {
    if (m_state != ConnectionState::Closed) return;
    m_state = ConnectionState::Connecting;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
    socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    m_socket = socket;
    QObject::connect(socket, &QWebSocket::connected, socket, [this, socket] {
        // Small frames go out at once: with Nagle's rule a frame sent while an earlier one
        // waits for the hub's delayed acknowledgement is held back for up to 40 ms.
        for (QAbstractSocket* transport : socket->findChildren<QAbstractSocket*>())
            transport->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (socket == m_socket) opened();
    });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] {
        if (socket == m_socket) closed(QStringLiteral("disconnected"));
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket, [this, socket](QAbstractSocket::SocketError) {
        if (socket == m_socket) closed(socket->errorString());
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, socket](const QString& frame) {
        if (socket == m_socket) received(RealtimeMessage::decode(frame.toUtf8(), m_options.protocol));
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [this, socket](const QByteArray& frame) {
        if (socket == m_socket) received(RealtimeMessage::decodeBinary(frame));
    });
    m_connectTimer.start(m_options.timeout, [this] { closed(QStringLiteral("opening the connection timed out")); });
    socket->open(endpoint());
}

void RealtimeClient::disconnect() {
    m_heartbeatTimer.cancel();
    m_reconnectTimer.cancel();
    m_connectTimer.cancel();
    m_joinTask.cancel();
    m_pendingHeartbeatRef.clear();
    m_state = ConnectionState::Closed;
    if (QWebSocket* socket = m_socket) {
        m_socket = nullptr;
        socket->disconnect();
        if (socket->state() == QAbstractSocket::ConnectedState) socket->close();
        else socket->abort();
        socket->deleteLater();
    }
}

void RealtimeClient::opened() {
    m_connectTimer.cancel();
    m_state = ConnectionState::Open;
    m_reconnectAttempts = 0;
    m_pendingHeartbeatRef.clear();
    m_heartbeatTimer.start(m_options.heartbeatInterval, [this] { heartbeat(); });
    m_joinTask = startTask([this](CancellationToken token) -> QCoro::Task<> {
        m_accessToken = co_await freshAccessToken(token);
        const auto channels = m_channels;  // joining may change the list
        for (const auto& channel : channels)
            if (channel->wantsJoin() && channel->joinRef().isEmpty()) channel->sendJoin();
    });
}

void RealtimeClient::heartbeat() {
    if (m_state != ConnectionState::Open) return;
    if (!m_pendingHeartbeatRef.isEmpty()) {
        realtimeLogger().error(u"The realtime hub missed a heartbeat; reconnecting");
        closed(QStringLiteral("heartbeat timed out"));
        return;
    }
    m_pendingHeartbeatRef = makeRef();
    push({kPhoenixTopic, QStringLiteral("heartbeat"), {}, m_pendingHeartbeatRef, {}});
    m_heartbeatTimer.start(m_options.heartbeatInterval, [this] { heartbeat(); });
}

void RealtimeClient::closed(const QString& why) {
    if (m_state == ConnectionState::Closed) return;
    realtimeLogger().info(u"Realtime connection closed: %{public}s", why);
    disconnect();
    std::vector<std::shared_ptr<RealtimeChannel>> leaving = std::exchange(m_leaving, {});
    for (const auto& channel : leaving) channel->connectionLost();  // settles their leaves
    m_leaving = std::move(leaving);
    bool rejoin = false;
    for (const auto& channel : std::vector(m_channels)) {
        channel->connectionLost();
        rejoin = rejoin || channel->wantsJoin();
    }
    if (rejoin) scheduleReconnect();
}

void RealtimeClient::scheduleReconnect() {
    if (m_reconnectAttempts >= m_options.maxReconnectAttempts) {
        realtimeLogger().error(u"Giving up on the realtime connection after %d attempts", m_reconnectAttempts);
        m_reconnectAttempts = 0;
        for (const auto& channel : std::exchange(m_channels, {}))
            channel->finish(RealtimeError::closed(QStringLiteral("the connection was lost")));
        return;
    }
    auto delay = m_options.reconnectDelay * (1LL << std::min(m_reconnectAttempts, 16));
    delay = std::min<std::chrono::milliseconds>(delay, std::max(kMaxReconnectDelay, m_options.reconnectDelay));
    const int attempts = m_reconnectAttempts + 1;
    m_reconnectTimer.start(delay, [this, attempts] {
        connect();
        m_reconnectAttempts = attempts;  // connect() starts from zero only once the connection opens
    });
}

void RealtimeClient::received(const std::optional<RealtimeMessage>& message) {
    if (!message) {
        realtimeLogger().error(u"Ignoring a realtime frame that does not read");
        return;
    }
    if (message->topic == kPhoenixTopic) {
        if (message->event == u"phx_reply" && message->ref == m_pendingHeartbeatRef) m_pendingHeartbeatRef.clear();
        return;
    }
    if (RealtimeChannel* channel = route(*message)) channel->handle(*message);
}

RealtimeChannel* RealtimeClient::route(const RealtimeMessage& message) const {
    // A channel that is leaving still gets the answers to its own join.
    if (!message.joinRef.isEmpty())
        for (const auto* list : {&m_leaving, &m_channels})
            for (const auto& channel : *list)
                if (channel->topic() == message.topic && channel->joinRef() == message.joinRef) return channel.get();
    // Otherwise only what the hub pushes to the topic; answers and closes of an earlier join
    // of this topic are stale.
    const bool lifecycle = message.event.startsWith(u"phx_");
    for (const auto& channel : m_channels)
        if (channel->topic() == message.topic && !(lifecycle && !message.joinRef.isEmpty())) return channel.get();
    return nullptr;
}

void RealtimeClient::applyAuthChange(bool signedOut, const QByteArray& accessToken) {
    if (signedOut && m_options.disconnectOnSessionLoss) {
        // Private channels stand on the signed-in user: leave them rather than keep serving
        // them under the public key.
        for (const auto& channel : std::vector(m_channels)) {
            if (!channel->options().isPrivate) continue;
            channel->leave();
            forget(channel);
            channel->finish(RealtimeError::closed(QStringLiteral("signed out")));
        }
    }
    if (accessToken == m_accessToken) return;
    m_accessToken = accessToken;
    for (const auto& channel : m_channels) channel->tokenChanged(accessToken);
}

}  // namespace tamvelo
