#include "BackendClient/RealtimeChannel.h"

#include "BackendClient/RealtimeClient.h"
#include "BackendClient/RealtimeError.h"
#include "BackendClient/RealtimeMessage.h"
#include "Platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tamvelo {

namespace {

const Logger& channelLogger() {
    static const Logger logger(QStringLiteral("com.tamvelo"), QStringLiteral("BackendRealtime"));
    return logger;
}

// The hub's reason of an error reply: its "reason" text, else the whole response.
QString reasonOf(const QJsonObject& response) {
    const QJsonValue reason = response.value(QStringLiteral("reason"));
    if (reason.isString()) return reason.toString();
    return QString::fromUtf8(QJsonDocument(response).toJson(QJsonDocument::Compact));
}

template <typename Streams>
void dropEnded(Streams& streams) {
    std::erase_if(streams, [](const auto& entry) {
        if constexpr (requires { entry.second; }) return entry.second.isTerminated();
        else return entry.isTerminated();
    });
}

}  // namespace

RealtimeChannel::RealtimeChannel(Passkey, RealtimeClient& client, QString name, RealtimeChannelOptions options)
    : m_client(&client), m_name(std::move(name)), m_topic(QStringLiteral("realtime:") + m_name),
      m_options(options), m_joinTimer(client.clock()), m_rejoinTimer(client.clock()), m_leaveTimer(client.clock()) {}

RealtimeChannel::~RealtimeChannel() = default;

AsyncStream<RealtimeChannelStatus> RealtimeChannel::statusChanges() {
    auto [stream, continuation] = AsyncStream<RealtimeChannelStatus>::make();
    continuation.yield(m_status);
    if (m_client) m_statusStreams.push_back(std::move(continuation));
    else continuation.finish();
    return std::move(stream);
}

AsyncStream<QJsonObject> RealtimeChannel::broadcastStream(const QString& event) {
    auto [stream, continuation] = AsyncStream<QJsonObject>::make();
    if (m_client) m_broadcastStreams.emplace_back(event, std::move(continuation));
    else continuation.finish();
    return std::move(stream);
}

AsyncStream<RealtimePostgresChange> RealtimeChannel::postgresChanges(RealtimeChangeAction action, const QString& schema,
                                                                     const QString& table,
                                                                     const std::optional<QString>& filter) {
    // The hub takes the row-change listeners from the join, so later ones could never arrive.
    if (m_status != RealtimeChannelStatus::Unsubscribed || m_wantsJoin)
        throw RealtimeError::invalidRequest(QStringLiteral("row-change listeners must be added before subscribing"));
    auto [stream, continuation] = AsyncStream<RealtimePostgresChange>::make();
    if (m_client) m_postgresBindings.push_back({action, schema, table, filter, std::nullopt, std::move(continuation)});
    else continuation.finish();
    return std::move(stream);
}

QCoro::Task<> RealtimeChannel::subscribe(CancellationToken token) {
    auto self = shared_from_this();  // the channel outlives this call even when its owner lets go
    token.throwIfCancelled();
    if (!m_client) throw RealtimeError::closed(QStringLiteral("the channel was removed"));
    if (m_status == RealtimeChannelStatus::Subscribed) co_return;
    if (m_status == RealtimeChannelStatus::Unsubscribing)
        throw RealtimeError::invalidRequest(QStringLiteral("the channel is being removed"));
    if (!m_wantsJoin) {
        m_wantsJoin = true;
        m_joinReply.emplace();
        setStatus(RealtimeChannelStatus::Subscribing);
        m_client->requestJoin(*this);
    }
    if (!m_joinReply) m_joinReply.emplace();  // joining again after a lost connection
    const RealtimeReply reply = *m_joinReply;
    co_await reply.wait(token);
}

void RealtimeChannel::send(const QString& event, const QJsonObject& message) {
    pushBroadcast(event, message, std::nullopt);
}

QCoro::Task<> RealtimeChannel::sendAcknowledged(QString event, QJsonObject message, CancellationToken token) {
    auto self = shared_from_this();
    token.throwIfCancelled();
    if (!m_client || !m_wantsJoin)
        throw RealtimeError::invalidRequest(QStringLiteral("the channel is neither joined nor joining"));
    if (!m_options.broadcastAck) {
        pushBroadcast(event, message, std::nullopt);
        co_return;
    }
    RealtimeReply ack;
    pushBroadcast(event, message, ack);
    co_await ack.wait(token);
}

void RealtimeChannel::pushBroadcast(const QString& event, const QJsonObject& message, std::optional<RealtimeReply> ack) {
    if (!m_client || !m_wantsJoin) {
        channelLogger().debug(u"Dropping a broadcast on a channel that is not subscribed: %s", m_topic);
        if (ack) ack->fail(RealtimeError::invalidRequest(QStringLiteral("the channel is not subscribed")));
        return;
    }
    if (m_status != RealtimeChannelStatus::Subscribed || !m_client->isOpen()) {
        if (m_buffer.size() >= kMaxBufferedSends) {
            channelLogger().error(u"Too many broadcasts waiting for a join; dropping the oldest on %s", m_topic);
            if (m_buffer.front().ack) m_buffer.front().ack->fail(RealtimeError::closed(QStringLiteral("dropped")));
            m_buffer.pop_front();
        }
        m_buffer.push_back({event, message, ack});
    } else {
        const QString ref = push(QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                                                          {QStringLiteral("event"), event},
                                                                          {QStringLiteral("payload"), message}});
        if (!ack) return;
        if (ref.isEmpty()) {
            ack->fail(RealtimeError::closed(QStringLiteral("the connection is closed")));
            return;
        }
        auto timer = std::make_unique<ClockTimer>(m_client->clock());
        timer->start(m_client->options().timeout, [this, ref] {
            auto found = m_pendingPushes.find(ref);
            if (found == m_pendingPushes.end()) return;
            RealtimeReply reply = found->second.reply;
            m_pendingPushes.erase(found);  // destroys the timer running this callback: touch nothing of it after
            reply.fail(RealtimeError::timedOut());
        });
        m_pendingPushes.emplace(ref, PendingPush{*ack, std::move(timer)});
    }
}

void RealtimeChannel::flushBuffer() {
    std::deque<BufferedSend> buffer = std::exchange(m_buffer, {});
    for (BufferedSend& item : buffer) pushBroadcast(item.event, item.message, item.ack);
}

QString RealtimeChannel::push(const QString& event, const QJsonObject& payload) {
    if (!m_client) return {};
    RealtimeMessage message{m_topic, event, payload, m_client->makeRef(), m_joinRef};
    return m_client->push(message) ? message.ref : QString();
}

QJsonObject RealtimeChannel::joinPayload() const {
    QJsonArray postgres;
    for (const PostgresBinding& binding : m_postgresBindings) {
        QJsonObject entry{{QStringLiteral("event"), realtimeChangeActionName(binding.action)},
                          {QStringLiteral("schema"), binding.schema},
                          {QStringLiteral("table"), binding.table}};
        if (binding.filter) entry.insert(QStringLiteral("filter"), *binding.filter);
        postgres.append(entry);
    }
    const QJsonObject config{
        {QStringLiteral("broadcast"),
         QJsonObject{{QStringLiteral("self"), m_options.broadcastSelf}, {QStringLiteral("ack"), m_options.broadcastAck}}},
        {QStringLiteral("presence"), QJsonObject{{QStringLiteral("key"), QString()}, {QStringLiteral("enabled"), false}}},
        {QStringLiteral("postgres_changes"), postgres},
        {QStringLiteral("private"), m_options.isPrivate}};
    return QJsonObject{{QStringLiteral("config"), config},
                       {QStringLiteral("access_token"), QString::fromUtf8(m_client->accessToken())}};
}

void RealtimeChannel::sendJoin() {
    if (!m_client || !m_wantsJoin || !m_client->isOpen() || !m_joinRef.isEmpty()) return;
    m_rejoinTimer.cancel();
    m_joinRef = m_client->makeRef();
    RealtimeMessage message{m_topic, QStringLiteral("phx_join"), joinPayload(), m_joinRef, m_joinRef};
    if (!m_client->push(message)) return;
    m_joinTimer.start(m_client->options().timeout, [this] {
        channelLogger().error(u"No answer to the join of %s", m_topic);
        if (m_everJoined) {
            // A rejoin: leave what may be half-joined and try again later.
            push(QStringLiteral("phx_leave"), {});
            m_joinRef.clear();
            scheduleRejoin();
            return;
        }
        push(QStringLiteral("phx_leave"), {});
        m_joinRef.clear();
        m_wantsJoin = false;
        std::optional<RealtimeReply> reply = std::exchange(m_joinReply, std::nullopt);
        setStatus(RealtimeChannelStatus::Unsubscribed);
        if (reply) reply->fail(RealtimeError::timedOut());
    });
}

void RealtimeChannel::scheduleRejoin() {
    if (!m_client) return;
    m_rejoinTimer.start(m_client->options().reconnectDelay, [this] { sendJoin(); });
}

void RealtimeChannel::joined(const QJsonObject& response) {
    m_joinTimer.cancel();
    // The hub names each row-change listener in the order of the join; a different list
    // means the hub would deliver something else than was asked for.
    const QJsonValue serverBindings = response.value(QStringLiteral("postgres_changes"));
    if (serverBindings.isArray()) {
        const QJsonArray list = serverBindings.toArray();
        bool matches = list.size() == qsizetype(m_postgresBindings.size());
        for (qsizetype i = 0; matches && i < list.size(); ++i) {
            const QJsonObject entry = list.at(i).toObject();
            const PostgresBinding& binding = m_postgresBindings[std::size_t(i)];
            matches = entry.value(QStringLiteral("event")).toString() == realtimeChangeActionName(binding.action) &&
                      entry.value(QStringLiteral("schema")).toString() == binding.schema &&
                      entry.value(QStringLiteral("table")).toString() == binding.table &&
                      entry.value(QStringLiteral("filter")).toString() == binding.filter.value_or(QString());
        }
        if (!matches) {
            push(QStringLiteral("phx_leave"), {});
            joinFailed(QStringLiteral("mismatch between server and client bindings for postgres changes"));
            return;
        }
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonValue id = list.at(i).toObject().value(QStringLiteral("id"));
            if (id.isDouble()) m_postgresBindings[std::size_t(i)].serverId = id.toInteger();
        }
    }
    m_everJoined = true;
    setStatus(RealtimeChannelStatus::Subscribed);
    if (m_joinReply) std::exchange(m_joinReply, std::nullopt)->succeed(response);
    flushBuffer();
}

void RealtimeChannel::joinFailed(const QString& reason) {
    m_joinTimer.cancel();
    channelLogger().error(u"The hub refused the join of %s: %s", m_topic, reason);
    if (m_everJoined) {
        // Refused on rejoin (the access has ended): the channel is over for its listeners.
        if (m_client) m_client->forget(shared_from_this());
        finish(RealtimeError::refused(reason));
        return;
    }
    m_wantsJoin = false;
    m_joinRef.clear();
    std::optional<RealtimeReply> reply = std::exchange(m_joinReply, std::nullopt);
    setStatus(RealtimeChannelStatus::Unsubscribed);
    if (reply) reply->fail(RealtimeError::refused(reason));
}

void RealtimeChannel::handle(const RealtimeMessage& message) {
    const auto self = shared_from_this();  // handling may make the client forget this channel
    const QString& event = message.event;
    if (event == u"phx_reply") {
        const QString status = message.payload.value(QStringLiteral("status")).toString();
        const QJsonObject response = message.payload.value(QStringLiteral("response")).toObject();
        if (!m_joinRef.isEmpty() && message.ref == m_joinRef && m_status == RealtimeChannelStatus::Subscribing) {
            if (status == u"ok") joined(response);
            else joinFailed(reasonOf(response));
        } else if (!m_leaveRef.isEmpty() && message.ref == m_leaveRef) {
            if (m_leaveReply) m_leaveReply->succeed(response);
        } else {
            settlePush(message.ref, message.payload);
        }
    } else if (event == u"broadcast") {
        deliverBroadcast(message.payload);
    } else if (event == u"postgres_changes") {
        deliverPostgresChange(message.payload);
    } else if (event == u"phx_close") {
        if (m_leaveReply) m_leaveReply->succeed({});
        if (m_status == RealtimeChannelStatus::Unsubscribing) return;
        channelLogger().info(u"The hub closed %s", m_topic);
        if (m_client) m_client->forget(shared_from_this());
        finish(RealtimeError::closed(m_closeReason.isEmpty() ? QStringLiteral("the hub closed the channel") : m_closeReason));
    } else if (event == u"phx_error") {
        if (m_status == RealtimeChannelStatus::Unsubscribing || !m_wantsJoin) return;
        channelLogger().error(u"The hub reported an error on %s", m_topic);
        m_joinTimer.cancel();
        m_joinRef.clear();
        setStatus(RealtimeChannelStatus::Subscribing);
        scheduleRejoin();
    } else if (event == u"system") {
        const QString status = message.payload.value(QStringLiteral("status")).toString();
        const QString text = message.payload.value(QStringLiteral("message")).toString();
        // The hub tells why before it ends a membership ("Token has expired", ...).
        if (status == u"error") {
            m_closeReason = text;
            channelLogger().error(u"Hub message on %s: %s", m_topic, text);
        }
        else channelLogger().debug(u"Hub message on %s: %s", m_topic, text);
    }
}

void RealtimeChannel::settlePush(const QString& ref, const QJsonObject& payload) {
    auto found = m_pendingPushes.find(ref);
    if (found == m_pendingPushes.end()) {
        // A message sent without acknowledgement that the hub refused (too many messages, no
        // right to write) is lost: say so instead of letting it vanish.
        if (payload.value(QStringLiteral("status")).toString() != u"ok")
            channelLogger().error(u"The hub refused a message on %s: %s", m_topic,
                                  reasonOf(payload.value(QStringLiteral("response")).toObject()));
        return;
    }
    RealtimeReply reply = found->second.reply;
    m_pendingPushes.erase(found);
    if (payload.value(QStringLiteral("status")).toString() == u"ok")
        reply.succeed(payload.value(QStringLiteral("response")).toObject());
    else reply.fail(RealtimeError::refused(reasonOf(payload.value(QStringLiteral("response")).toObject())));
}

void RealtimeChannel::deliverBroadcast(const QJsonObject& payload) {
    if (m_status != RealtimeChannelStatus::Subscribed) return;
    const QString event = payload.value(QStringLiteral("event")).toString();
    dropEnded(m_broadcastStreams);
    for (const auto& [wanted, stream] : m_broadcastStreams)
        if (wanted == event) stream.yield(payload);
}

void RealtimeChannel::deliverPostgresChange(const QJsonObject& payload) {
    if (m_status != RealtimeChannelStatus::Subscribed) return;
    const std::optional<RealtimePostgresChange> change =
        RealtimePostgresChange::fromData(payload.value(QStringLiteral("data")).toObject());
    if (!change) {
        channelLogger().error(u"Dropping a row change that does not read on %s", m_topic);
        return;
    }
    const QJsonArray ids = payload.value(QStringLiteral("ids")).toArray();
    std::erase_if(m_postgresBindings, [](const PostgresBinding& binding) { return binding.stream.isTerminated(); });
    for (const PostgresBinding& binding : m_postgresBindings) {
        const bool wanted = binding.serverId
                                ? ids.contains(QJsonValue(double(*binding.serverId)))
                                : binding.schema == change->schema && binding.table == change->table &&
                                      (binding.action == RealtimeChangeAction::All || binding.action == change->action);
        if (wanted) binding.stream.yield(*change);
    }
}

void RealtimeChannel::connectionLost() {
    m_joinTimer.cancel();
    m_rejoinTimer.cancel();
    m_joinRef.clear();
    for (auto& [ref, pending] : std::exchange(m_pendingPushes, {}))
        pending.reply.fail(RealtimeError::closed(QStringLiteral("the connection was lost")));
    if (m_leaveReply) m_leaveReply->succeed({});
    if (m_wantsJoin) setStatus(RealtimeChannelStatus::Subscribing);
}

void RealtimeChannel::tokenChanged(const QByteArray& accessToken) {
    if (m_status != RealtimeChannelStatus::Subscribed) return;
    push(QStringLiteral("access_token"), QJsonObject{{QStringLiteral("access_token"), QString::fromUtf8(accessToken)}});
}

RealtimeReply RealtimeChannel::leave() {
    RealtimeReply reply;
    m_rejoinTimer.cancel();
    m_joinTimer.cancel();
    const bool joinedOrJoining = !m_joinRef.isEmpty() && m_client && m_client->isOpen();
    m_wantsJoin = false;
    setStatus(RealtimeChannelStatus::Unsubscribing);
    if (!joinedOrJoining) {
        reply.succeed({});
        return reply;
    }
    m_leaveReply = reply;
    m_leaveRef = push(QStringLiteral("phx_leave"), {});
    if (m_leaveRef.isEmpty()) {
        reply.succeed({});
        return reply;
    }
    m_leaveTimer.start(m_client->options().timeout, [reply]() mutable { reply.fail(RealtimeError::timedOut()); });
    return reply;
}

void RealtimeChannel::finish(const RealtimeError& error) {
    m_joinTimer.cancel();
    m_rejoinTimer.cancel();
    m_leaveTimer.cancel();
    m_wantsJoin = false;
    m_joinRef.clear();
    if (m_joinReply) std::exchange(m_joinReply, std::nullopt)->fail(error);
    if (m_leaveReply) std::exchange(m_leaveReply, std::nullopt)->succeed({});
    for (auto& [ref, pending] : std::exchange(m_pendingPushes, {})) pending.reply.fail(error);
    for (BufferedSend& item : std::exchange(m_buffer, {}))
        if (item.ack) item.ack->fail(error);
    setStatus(RealtimeChannelStatus::Unsubscribed);
    for (auto& stream : std::exchange(m_statusStreams, {})) stream.finish();
    for (auto& [event, stream] : std::exchange(m_broadcastStreams, {})) stream.finish();
    for (PostgresBinding& binding : m_postgresBindings) binding.stream.finish();
    m_client = nullptr;
}

void RealtimeChannel::setStatus(RealtimeChannelStatus status) {
    if (m_status == status) return;
    m_status = status;
    dropEnded(m_statusStreams);
    for (const auto& stream : m_statusStreams) stream.yield(status);
}

}  // namespace tamvelo
