#include "RealtimeHub.h"

#include "GatewayShared.h"
#include "RealtimeConnection.h"
#include "RealtimeDatabase.h"

#include <QJsonDocument>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tamvelo::backend {

namespace {

const QString kPhoenix = QStringLiteral("phoenix");
constexpr int kSlowGraceMs = 10'000;
constexpr qsizetype kMaxTopicBytes = 255;

QString topicKey(const RealtimeMember& member) {
    return (member.isPrivate ? QStringLiteral("private|") : QStringLiteral("public|")) + member.topic;
}

QByteArray httpRefusal(int status, const QByteArray& reason, const QString& message) {
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("message"), message}}).toJson(QJsonDocument::Compact);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (status == 426) out += "Sec-WebSocket-Version: 13\r\n";
    out += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

}  // namespace

RealtimeHub::RealtimeHub(std::shared_ptr<GatewayShared> shared, RealtimeLimits limits)
    : m_shared(std::move(shared)),
      m_limits(limits),
      m_shares(limits),
      m_joinChecks(limits, m_connections),
      m_changes(limits.maxWaitingChanges),
      m_readBudget(limits),
      m_addressRefusals(m_shared->nowMs, limits.refusalsPerSecondPerAddress, limits.refusalsPerSecondPerAddress),
      m_refusals(m_shared->nowMs, limits.refusalsPerSecond, limits.refusalsPerSecond) {
    m_thread.setObjectName(QStringLiteral("realtime-hub"));
    m_host = new QObject;
    m_host->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_host, [this] {
        auto* timer = new QTimer(m_host);
        QObject::connect(timer, &QTimer::timeout, m_host, [this] { sweep(); });
        timer->start(1000);
    });

    RealtimeDatabase::Hooks hooks;
    hooks.changeArrived = [this](RealtimeChange change) {
        QMetaObject::invokeMethod(m_host, [this, change = std::move(change)] { m_changes.changeArrived(change); });
    };
    hooks.sessionEnded = [this](QString sessionId) {
        QMetaObject::invokeMethod(m_host, [this, sessionId] { sessionEnded(sessionId); });
    };
    hooks.topicRightsChanged = [this](QString name) {
        QMetaObject::invokeMethod(m_host, [this, name] { topicRightsChanged(name); });
    };
    hooks.listeningAgain = [this] { QMetaObject::invokeMethod(m_host, [this] { decideAllAgain(); }); };
    RealtimeDatabase* database = m_database.add(new RealtimeDatabase(m_shared, m_changes.subscribedTables(), std::move(hooks)),
                                                QStringLiteral("realtime-db"));
    QMetaObject::invokeMethod(database, [database] { database->start(); });
    m_joinChecks.start(m_shared, m_host, [this](const RealtimeJoinChecks::Attempt& attempt, const QString& error, bool canWrite) {
        joinDecided(attempt, error, canWrite);
    });
    m_changes.start(m_shared, m_host);
}

RealtimeHub::~RealtimeHub() {
    // The database side first: nothing it posts may reach a hub being taken down.
    m_database.end();
    // Then no new join or visibility check: one could otherwise be posted to a worker deleted below.
    QMetaObject::invokeMethod(
        m_host,
        [this] {
            m_stopping = true;
            m_joinChecks.stop();
            m_changes.stop();
        },
        Qt::BlockingQueuedConnection);
    m_joinChecks.endCheckers();
    m_changes.endWorkers();
    QMetaObject::invokeMethod(
        m_host,
        [this] {
            m_joinChecks.clear();
            m_changes.clear();
            m_topics.clear();
            for (RealtimeConnection* connection : std::as_const(m_connections)) connection->members.clear();
            qDeleteAll(m_connections);
            m_connections.clear();
            qDeleteAll(m_host->children());
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_host;
}

bool RealtimeHub::isRealtimeRequest(const GatewayRequest& request) {
    return request.segments == QStringList{QStringLiteral("realtime"), QStringLiteral("v1"), QStringLiteral("websocket")};
}

void RealtimeHub::adopt(GatewayRequest request, int descriptor, QByteArray early) {
    ++m_count;
    QMetaObject::invokeMethod(m_host, [this, request = std::move(request), descriptor, early = std::move(early)] {
        adoptHere(request, descriptor, early);
    });
}

void RealtimeHub::adoptHere(const GatewayRequest& request, int descriptor, const QByteArray& early) {
    RealtimeConnection::Callbacks callbacks;
    callbacks.text = [this](RealtimeConnection& c, const QByteArray& text) { onText(c, text); };
    callbacks.binary = [this](RealtimeConnection& c, const QByteArray& bytes) { onBinary(c, bytes); };
    callbacks.overflow = [this](RealtimeConnection& c) { onOverflow(c); };
    callbacks.closed = [this](RealtimeConnection& c) { onClosed(c); };
    callbacks.mayRead = [this](RealtimeConnection& c) { return mayRead(c); };
    callbacks.read = [this](RealtimeConnection& c, qsizetype messages) {
        m_readBudget.spend(c.address, messages, m_shared->nowMs());
    };
    const quint64 id = ++m_nextConnection;
    auto* connection = new RealtimeConnection(id, descriptor, m_limits.maxMessageBytes, m_limits.maxQueuedBytes,
                                              std::move(callbacks), m_host);
    m_connections.insert(id, connection);
    connection->address = QString::fromLatin1(request.peerAddress);
    const int fromAddress = m_shares.socketOpened(connection->address);
    if (!connection->isOpen()) return;  // closes itself

    const auto refuse = [&](int status, const QByteArray& reason, const QString& message) {
        connection->dropped = true;  // takes no slot of another while its refusal goes out
        if (!mayAnswerRefusal(connection->address)) return connection->abort();
        connection->sendRaw(httpRefusal(status, reason, message));
        connection->endAfterWrites();
    };
    if (fromAddress > m_limits.maxConnectionsPerAddress)
        return refuse(503, "Service Unavailable", QStringLiteral("Too many realtime connections from this address"));
    if (!makeRoom(*connection)) return refuse(503, "Service Unavailable", QStringLiteral("Too many realtime connections"));
    if (request.method != QStringLiteral("GET") || !request.header("upgrade").toLower().contains("websocket") ||
        !request.header("connection").toLower().contains("upgrade"))
        return refuse(400, "Bad Request", QStringLiteral("Expected a WebSocket upgrade"));
    if (request.header("sec-websocket-version").trimmed() != "13")
        return refuse(426, "Upgrade Required", QStringLiteral("Unsupported WebSocket version"));
    const QByteArray key = request.header("sec-websocket-key").trimmed();
    if (QByteArray::fromBase64(key).size() != 16)
        return refuse(400, "Bad Request", QStringLiteral("Invalid Sec-WebSocket-Key"));
    const QString vsn = request.queryValue(QStringLiteral("vsn")).value_or(QStringLiteral("1.0.0"));
    if (vsn != QStringLiteral("1.0.0") && vsn != QStringLiteral("2.0.0"))
        return refuse(400, "Bad Request", QStringLiteral("Unsupported protocol version: use vsn=1.0.0 or vsn=2.0.0"));
    connection->version = vsn == QStringLiteral("2.0.0") ? RealtimeVersion::V2 : RealtimeVersion::V1;
    QByteArray apiKey = request.queryValue(QStringLiteral("apikey")).value_or(QString()).toUtf8();
    if (apiKey.isEmpty()) apiKey = request.header("apikey");
    qint64 expiresAt = 0;
    QString reason;
    const auto caller = realtime::callerFromToken(m_shared->signer, apiKey, m_shared->now(), expiresAt, reason);
    if (!caller || caller->role != QStringLiteral("anon"))
        return refuse(401, "Unauthorized", QStringLiteral("Invalid API key"));

    connection->apiKeyCaller = *caller;
    connection->lastSeenMs = m_shared->nowMs();
    connection->sendRaw("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " + webSocketAcceptKey(key) + "\r\n\r\n");
    connection->feed(early);
}

void RealtimeHub::publish(const RealtimeInbound& message, bool isPrivate, const QString& senderUserId) {
    const QString key = (isPrivate ? QStringLiteral("private|") : QStringLiteral("public|")) + message.topic;
    QMetaObject::invokeMethod(m_host, [this, key, message, senderUserId] { deliverBroadcast(key, nullptr, message, senderUserId); });
}

bool RealtimeHub::mayAnswerRefusal(const QString& address) {
    const QByteArray key = address.toLatin1();
    const bool light = m_addressRefusals.take(key, 1, m_limits.refusalsPerSecondPerAddress - m_limits.lightRefusals) == 0;
    // One past the address's own budget spends nothing of the hub's.
    if (!light && m_addressRefusals.take(key, 1) != 0) return false;
    return m_refusals.take({}, 1, light ? 0 : m_limits.reservedRefusals) == 0;
}

bool RealtimeHub::makeRoom(const RealtimeConnection& arriving) {
    int live = 0, unproven = 0;
    RealtimeConnection* fittest = nullptr;
    const auto held = [this](const RealtimeConnection* connection) { return m_shares.socketsFrom(connection->address); };
    for (RealtimeConnection* connection : std::as_const(m_connections)) {
        if (connection->dropped || !connection->isOpen()) continue;
        ++live;
        if (connection->proven || connection == &arriving) continue;
        ++unproven;
        if (!fittest || held(connection) > held(fittest) ||
            (held(connection) == held(fittest) && connection->id() < fittest->id()))
            fittest = connection;
    }
    if (live <= m_limits.maxConnections && unproven < m_limits.maxConnections - m_limits.reservedConnections) return true;
    if (!fittest) return false;
    fittest->dropped = true;
    const auto members = fittest->members;
    for (const auto& member : members) removeMember(*member);
    fittest->closeWith(WsClose::TryAgain, "too many connections");
    return true;
}

bool RealtimeHub::takeToken(RealtimeConnection& connection, qint64 nowMs) {
    if (connection.tokensAtMs == 0) {
        connection.tokensAtMs = nowMs;
        connection.sendTokens = m_limits.messageBurst;
    }
    if (nowMs > connection.tokensAtMs) {
        connection.sendTokens = std::min(m_limits.messageBurst,
                                         connection.sendTokens + double(nowMs - connection.tokensAtMs) *
                                                                     m_limits.messagesPerSecond / 1000.0);
        connection.tokensAtMs = nowMs;
    }
    if (connection.sendTokens < 1) return false;
    connection.sendTokens -= 1;
    return true;
}

qint64 RealtimeHub::mayRead(RealtimeConnection& connection) {
    bool wake = false;
    const qint64 now = m_shared->nowMs();
    if (const qint64 bytes = m_readBudget.mayRead(connection.address, connection.id(), now, wake)) return bytes;
    if (wake) {
        const QString address = connection.address;
        QTimer::singleShot(m_readBudget.wakeInMs(address, now), m_host, [this, address] { wakeReaders(address); });
    }
    return 0;
}

void RealtimeHub::wakeReaders(const QString& address) {
    if (m_stopping) return;
    // Each socket read spends from the budget, or has nothing to read and leaves the line.
    while (const std::optional<quint64> next = m_readBudget.nextToRead(address, m_shared->nowMs()))
        if (RealtimeConnection* connection = m_connections.value(*next)) connection->resumeReading();
    if (const std::optional<qint64> again = m_readBudget.wakeAgainInMs(address, m_shared->nowMs()))
        QTimer::singleShot(*again, m_host, [this, address] { wakeReaders(address); });
}

void RealtimeHub::onText(RealtimeConnection& connection, const QByteArray& text) {
    if (connection.dropped) return;  // closing: what it still sends changes nothing
    QString reason;
    RealtimeInbound message;
    if (realtime::parseText(connection.version, text, message, reason)) return onMessage(connection, message);
    connection.lastSeenMs = m_shared->nowMs();
    connection.sendFrame(realtime::errorReply(message.topic.isEmpty() ? kPhoenix : message.topic, message.ref,
                                              message.joinRef, reason));
}

void RealtimeHub::onBinary(RealtimeConnection& connection, const QByteArray& bytes) {
    if (connection.dropped) return;
    if (connection.version == RealtimeVersion::V1) return connection.closeWith(WsClose::Unsupported, "text frames only");
    QString reason;
    if (const auto message = realtime::parseBinary(bytes, reason)) return onMessage(connection, *message);
    connection.lastSeenMs = m_shared->nowMs();
    connection.sendFrame(realtime::errorReply(kPhoenix, QJsonValue::Null, QJsonValue::Null, reason));
}

void RealtimeHub::onMessage(RealtimeConnection& connection, const RealtimeInbound& message) {
    const qint64 now = m_shared->nowMs();
    connection.lastSeenMs = now;
    const QString& topic = message.topic;
    const QString& event = message.event;
    const QJsonObject& payload = message.payload;
    const QJsonValue& ref = message.ref;
    const QJsonValue& joinRef = message.joinRef;
    if (!takeToken(connection, now)) {
        connection.sendFrame(realtime::errorReply(topic, ref, joinRef, QStringLiteral("rate limit exceeded: too many messages")));
        return;
    }
    if (topic == kPhoenix) {
        if (event == QStringLiteral("heartbeat")) connection.sendFrame(realtime::reply(topic, ref, joinRef, {}));
        else connection.sendFrame(realtime::errorReply(topic, ref, joinRef, QStringLiteral("unknown event")));
        return;
    }
    if (event == QStringLiteral("phx_join")) return join(connection, topic, payload, ref, joinRef);
    const std::shared_ptr<RealtimeMember> member = connection.members.value(topic);
    if (!member) {
        connection.sendFrame(realtime::errorReply(topic, ref, joinRef, QStringLiteral("unmatched topic")));
        return;
    }
    if (event == QStringLiteral("broadcast")) return broadcast(*member, message);
    if (event == QStringLiteral("phx_leave")) {
        connection.sendFrame(realtime::reply(topic, ref, member->joinRef, {}));
        connection.sendFrame(realtime::frame(topic, QStringLiteral("phx_close"), {}, member->joinRef, member->joinRef));
        removeMember(*member);
        return;
    }
    if (event == QStringLiteral("access_token")) return updateToken(*member, payload);
    connection.sendFrame(realtime::errorReply(topic, ref, joinRef, QStringLiteral("unknown event")));
}

void RealtimeHub::join(RealtimeConnection& connection, const QString& topic, const QJsonObject& payload,
                       const QJsonValue& ref, const QJsonValue& joinRef) {
    const auto fail = [&](const QString& reason) { connection.sendFrame(realtime::errorReply(topic, ref, joinRef, reason)); };
    const QString name = topic.mid(9);
    if (!topic.startsWith(QStringLiteral("realtime:")) || name.isEmpty() || name.toUtf8().size() > kMaxTopicBytes)
        return fail(QStringLiteral("invalid topic: expected realtime:<name>"));
    // A join of a topic already joined (or joining) replaces the earlier one, as a rejoin does;
    // the earlier one's check never runs if it still waits.
    if (const auto earlier = connection.members.value(topic)) removeMember(*earlier);
    m_joinChecks.dropTopic(connection, topic);
    if (connection.members.size() + connection.pendingJoins.size() >= m_limits.maxChannelsPerConnection)
        return fail(QStringLiteral("too many channels on this connection"));

    const QJsonObject config = payload.value(QStringLiteral("config")).toObject();
    const QJsonObject broadcastConfig = config.value(QStringLiteral("broadcast")).toObject();
    auto member = std::make_shared<RealtimeMember>();
    member->connection = &connection;
    member->topic = topic;
    member->name = name;
    member->joinRef = joinRef.isNull() ? ref : joinRef;
    member->self = broadcastConfig.value(QStringLiteral("self")).toBool(false);
    member->ack = broadcastConfig.value(QStringLiteral("ack")).toBool(false);
    member->isPrivate = config.value(QStringLiteral("private")).toBool(false);
    if (const auto problem = realtime::parseBindings(config.value(QStringLiteral("postgres_changes")), member->bindings))
        return fail(*problem);
    const QJsonValue token = payload.value(QStringLiteral("access_token"));
    if (token.isString() && !token.toString().isEmpty()) {
        QString reason;
        const auto caller = realtime::callerFromToken(m_shared->signer, token.toString().toUtf8(), m_shared->now(),
                                                      member->expiresAt, reason);
        if (!caller) return fail(reason);
        member->caller = *caller;
    } else {
        member->caller = connection.apiKeyCaller;
        member->expiresAt = qint64(connection.apiKeyCaller.claims.value(QStringLiteral("exp")).toDouble(0));
    }
    if (const auto over = m_shares.overShares(connection, member->caller)) return fail(*over);
    // Only a join that needs the database waits for a checker.
    if (!member->caller.isUser() && !member->isPrivate && member->bindings.isEmpty())
        return acceptJoin(connection, member, ref, {}, true);
    if (const auto refusal = m_joinChecks.queueJoin(member, ref)) return fail(*refusal);
}

void RealtimeHub::joinDecided(const RealtimeJoinChecks::Attempt& attempt, const QString& error, bool canWrite) {
    if (const auto member = attempt.recheckOf.lock()) {
        if (!error.isEmpty()) endMember(*member, error);
        else member->canWrite = canWrite;
        return;
    }
    acceptJoin(*m_connections.value(attempt.connection), attempt.member, attempt.ref, error, canWrite);
}

void RealtimeHub::acceptJoin(RealtimeConnection& connection, const std::shared_ptr<RealtimeMember>& member, const QJsonValue& ref,
                             const QString& error, bool canWrite) {
    // Joins of one user decided meanwhile may have used up the share.
    const std::optional<QString> refusal = error.isEmpty() ? m_shares.overShares(connection, member->caller) : error;
    if (refusal) {
        connection.sendFrame(realtime::errorReply(member->topic, ref, member->joinRef, *refusal));
        return;
    }
    member->canWrite = canWrite;
    QJsonArray bindings;
    for (ChangeBinding& binding : member->bindings) {
        binding.id = ++m_nextBindingId;
        QJsonObject item{{QStringLiteral("id"), binding.id},
                         {QStringLiteral("event"), binding.event},
                         {QStringLiteral("schema"), binding.schema},
                         {QStringLiteral("table"), binding.table}};
        if (!binding.filter.isEmpty()) item.insert(QStringLiteral("filter"), binding.filter);
        bindings.append(item);
    }
    addMember(member);
    if (member->caller.isUser()) m_shares.own(connection, member->caller.userId);
    connection.sendFrame(realtime::reply(member->topic, ref, member->joinRef,
                                         QJsonObject{{QStringLiteral("postgres_changes"), bindings}}));
    if (!member->bindings.isEmpty())
        connection.sendFrame(realtime::system(member->topic, QStringLiteral("postgres_changes"), QStringLiteral("ok"),
                                               QStringLiteral("Subscribed to PostgreSQL")));
}

void RealtimeHub::addMember(const std::shared_ptr<RealtimeMember>& member) {
    m_shares.channelJoined(*member);
    member->connection->members.insert(member->topic, member);
    m_topics[topicKey(*member)].append(member);
    m_changes.add(member);
}

void RealtimeHub::removeMember(RealtimeMember& member) {
    const std::shared_ptr<RealtimeMember> keep = member.connection->members.take(member.topic);
    if (keep.get() != &member) {
        if (keep) member.connection->members.insert(member.topic, keep);
        return;
    }
    m_shares.channelLeft(member);
    const QString key = topicKey(member);
    auto it = m_topics.find(key);
    if (it != m_topics.end()) {
        it->removeIf([&](const auto& m) { return m.get() == &member; });
        if (it->isEmpty()) m_topics.erase(it);
    }
    m_changes.remove(member);
}

void RealtimeHub::endMember(RealtimeMember& member, const QString& message) {
    RealtimeConnection* connection = member.connection;
    connection->sendFrame(realtime::system(member.topic, QStringLiteral("system"), QStringLiteral("error"), message));
    connection->sendFrame(realtime::frame(member.topic, QStringLiteral("phx_close"), {}, member.joinRef, member.joinRef));
    removeMember(member);
}

void RealtimeHub::broadcast(RealtimeMember& member, const RealtimeInbound& message) {
    RealtimeConnection* sender = member.connection;
    const QJsonValue& ref = message.ref;
    if (message.payload.value(QStringLiteral("type")).toString() != QStringLiteral("broadcast") ||
        !message.payload.value(QStringLiteral("event")).isString()) {
        sender->sendFrame(realtime::errorReply(member.topic, ref, member.joinRef,
                                               QStringLiteral("invalid broadcast: needs type \"broadcast\" and an event")));
        return;
    }
    if (member.isPrivate && !member.canWrite) {
        sender->sendFrame(realtime::errorReply(
            member.topic, ref, member.joinRef,
            QStringLiteral("Unauthorized: You do not have permissions to write to this Channel topic: %1").arg(member.name)));
        return;
    }
    const bool ack = member.ack;
    const QString topic = member.topic;
    const QJsonValue joinRef = member.joinRef;
    deliverBroadcast(topicKey(member), &member, message, member.isPrivate ? member.caller.userId : QString());
    if (ack) sender->sendFrame(realtime::reply(topic, ref, joinRef, {}));
}

void RealtimeHub::deliverBroadcast(const QString& key, const RealtimeMember* sender, const RealtimeInbound& message,
                                   const QString& senderUserId) {
    // Receivers on a private topic learn who sent a message from the hub, never from the sender.
    RealtimeInbound stamped = message;
    QJsonObject meta;
    stamped.payload.remove(QStringLiteral("sender_user_id"));
    if (key.startsWith(QStringLiteral("private|"))) {
        stamped.payload.insert(QStringLiteral("sender_user_id"), senderUserId);
        meta.insert(QStringLiteral("sender_user_id"), senderUserId);
    }
    // One encoded frame per protocol version for every receiver; a copy of the list, as a slow
    // receiver dropped on the way leaves the topic.
    const RealtimeFrame out = realtime::broadcastFrame(key.section(QLatin1Char('|'), 1), stamped, meta);
    const QList<std::shared_ptr<RealtimeMember>> receivers = m_topics.value(key);
    for (const auto& receiver : receivers) {
        if (receiver.get() == sender && !sender->self) continue;
        receiver->connection->sendFrame(out);
    }
}

void RealtimeHub::updateToken(RealtimeMember& member, const QJsonObject& payload) {
    QString reason;
    qint64 expiresAt = 0;
    const auto caller = realtime::callerFromToken(
        m_shared->signer, payload.value(QStringLiteral("access_token")).toString().toUtf8(), m_shared->now(), expiresAt, reason);
    if (!caller) return endMember(member, reason);
    // What the channel was admitted for was decided for one user: another one joins anew.
    if (caller->userId != member.caller.userId && (member.isPrivate || !member.bindings.isEmpty() || member.caller.isUser()))
        return endMember(member, QStringLiteral("Invalid token: it belongs to another user; join again"));
    // An anonymous public channel may become a user's (any other change of user ended it
    // above), within that user's shares as a join would be.
    if (!member.caller.isUser() && caller->isUser()) {
        if (const auto over = m_shares.overUserShare(*member.connection, *caller)) return endMember(member, *over);
        m_shares.channelTakenBy(caller->userId);
        m_shares.own(*member.connection, caller->userId);
    }
    member.caller = *caller;
    member.expiresAt = expiresAt;
    if (caller->isUser() || member.isPrivate) m_joinChecks.queueRecheck(member.connection->members.value(member.topic));
}

void RealtimeHub::topicRightsChanged(const QString& name) {
    const QString topic = QStringLiteral("realtime:") + name;
    const auto members = m_topics.value(QStringLiteral("private|") + topic);
    for (const auto& member : members) m_joinChecks.queueRecheck(member);
}

void RealtimeHub::decideAllAgain() {
    for (RealtimeConnection* connection : std::as_const(m_connections))
        for (const auto& member : std::as_const(connection->members))
            if (member->caller.isUser() || member->isPrivate) m_joinChecks.queueRecheck(member);
}

void RealtimeHub::onOverflow(RealtimeConnection& connection) {
    if (connection.dropped) return;
    connection.dropped = true;
    connection.discardQueue();
    const auto members = connection.members;
    for (const auto& member : members)
        endMember(*member, QStringLiteral("Subscriber too slow: messages were dropped and the connection is closed"));
    connection.closeWith(WsClose::Policy, "subscriber too slow", kSlowGraceMs);
}

void RealtimeHub::onClosed(RealtimeConnection& connection) {
    const auto members = connection.members;
    for (const auto& member : members) removeMember(*member);
    m_joinChecks.forget(connection);
    m_readBudget.forget(connection.address, connection.id());
    if (m_connections.remove(connection.id())) {
        --m_count;
        m_shares.socketClosed(connection);
    }
    connection.deleteLater();
}

void RealtimeHub::sweep() {
    const qint64 nowMs = m_shared->nowMs();
    const qint64 now = m_shared->now();
    m_readBudget.prune(nowMs);
    const auto connections = m_connections;
    for (RealtimeConnection* connection : connections) {
        if (!connection->isOpen() || connection->dropped) continue;
        if (nowMs - connection->lastSeenMs > m_limits.idleMs) {
            connection->closeWith(WsClose::Policy, "heartbeat timeout");
            continue;
        }
        const auto members = connection->members;
        for (const auto& member : members)
            if (member->expiresAt > 0 && member->expiresAt <= now) endMember(*member, QStringLiteral("Token has expired"));
    }
}

void RealtimeHub::sessionEnded(const QString& sessionId) {
    const auto connections = m_connections;
    for (RealtimeConnection* connection : connections) {
        const auto members = connection->members;
        for (const auto& member : members)
            if (member->caller.sessionId == sessionId) endMember(*member, QStringLiteral("Invalid token: the session has ended"));
    }
}

}  // namespace tamvelo::backend
