// The realtime hub of the running stand-in, spoken to on the wire: join replies, broadcasts,
// row changes and their payload, who may join, send and receive what, and hostile clients.
#include "ConnectionCuts.h"
#include "GatewayClient.h"
#include "OwnGateway.h"
#include "RealtimeTestClient.h"
#include "SourceClient.h"
#include "TestSchema.h"
#include "support/BackendStandIn.h"

#include "JwtSigner.h"
#include "PgConnection.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

QString status(const QJsonObject& reply) { return reply.value(QStringLiteral("status")).toString(); }
QString reason(const QJsonObject& reply) {
    return reply.value(QStringLiteral("response")).toObject().value(QStringLiteral("reason")).toString();
}

QJsonObject broadcastConfig(bool self = false, bool ack = false, bool isPrivate = false) {
    return QJsonObject{{QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), self}, {QStringLiteral("ack"), ack}}},
                       {QStringLiteral("presence"), QJsonObject{{QStringLiteral("key"), QString()}}},
                       {QStringLiteral("private"), isPrivate}};
}

QJsonObject changesConfig(const QJsonArray& bindings) {
    QJsonObject config = broadcastConfig();
    config.insert(QStringLiteral("postgres_changes"), bindings);
    return config;
}

QJsonObject binding(const QString& event, const QString& table, const QString& filter = {}) {
    QJsonObject b{{QStringLiteral("event"), event}, {QStringLiteral("schema"), QStringLiteral("public")},
                  {QStringLiteral("table"), table}};
    if (!filter.isEmpty()) b.insert(QStringLiteral("filter"), filter);
    return b;
}

QByteArray signedToken(const QJsonObject& claims) {
    return tamvelo::backend::JwtSigner(BackendStandIn::shared().jwtSecret()).sign(claims);
}

SignedInUser signIn(const QString& name) {
    return GatewayClient().signIn(name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                      QStringLiteral("@example.com"),
                                  name);
}

TEST(RealtimeHubTest, JoinRepliesAndRefusals) {
    installRealtimeTestSchema();
    const SignedInUser user = signIn(QStringLiteral("joiner"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray expired = signedToken({{"role", "authenticated"}, {"sub", user.userId},
                                            {"session_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                            {"exp", double(now - 10)}});
    const QByteArray foreign = tamvelo::backend::JwtSigner("another secret of at least thirty-two bytes")
                                   .sign({{"role", "authenticated"}, {"sub", user.userId}});
    struct Case {
        const char* name;
        QString topic;
        QJsonObject config;
        QByteArray token;
        QString reasonPart;  // empty: admitted
    };
    const std::vector<Case> cases{
        {"public broadcast", QStringLiteral("realtime:room-1"), broadcastConfig(), {}, {}},
        {"user token", QStringLiteral("realtime:room-2"), broadcastConfig(), user.accessToken, {}},
        {"row changes", QStringLiteral("realtime:items"),
         changesConfig({binding(QStringLiteral("*"), QStringLiteral("test_items"), QStringLiteral("id=eq.1"))}),
         user.accessToken, {}},
        {"no prefix", QStringLiteral("room-1"), broadcastConfig(), {}, QStringLiteral("invalid topic")},
        {"expired token", QStringLiteral("realtime:room-3"), broadcastConfig(), expired, QStringLiteral("Invalid token")},
        {"token of another issuer", QStringLiteral("realtime:room-3"), broadcastConfig(), foreign,
         QStringLiteral("Invalid token")},
        {"table not on realtime", QStringLiteral("realtime:victim"),
         changesConfig({binding(QStringLiteral("*"), QStringLiteral("test_victim"))}), user.accessToken,
         QStringLiteral("not enabled for realtime")},
        {"unknown column", QStringLiteral("realtime:items-2"),
         changesConfig({binding(QStringLiteral("INSERT"), QStringLiteral("test_items"), QStringLiteral("nope=eq.1"))}),
         user.accessToken, QStringLiteral("has no column")},
        {"filter other than eq", QStringLiteral("realtime:items-3"),
         changesConfig({binding(QStringLiteral("INSERT"), QStringLiteral("test_items"), QStringLiteral("id=gt.1"))}),
         user.accessToken, QStringLiteral("invalid filter")},
        {"bad event", QStringLiteral("realtime:items-4"),
         changesConfig({binding(QStringLiteral("TRUNCATE"), QStringLiteral("test_items"))}), user.accessToken,
         QStringLiteral("invalid postgres_changes event")},
        {"private without a policy", QStringLiteral("realtime:secret"), broadcastConfig(false, false, true),
         user.accessToken, QStringLiteral("Unauthorized")},
    };
    RealtimeTestClient client;
    for (const Case& c : cases) {
        const QJsonObject reply = client.join(c.topic, c.config, c.token);
        if (c.reasonPart.isEmpty()) {
            EXPECT_EQ(status(reply), QStringLiteral("ok")) << c.name << " " << reason(reply).toStdString();
        } else {
            EXPECT_EQ(status(reply), QStringLiteral("error")) << c.name;
            EXPECT_TRUE(reason(reply).contains(c.reasonPart)) << c.name << ": " << reason(reply).toStdString();
        }
    }
    // The join reply names each row-change subscription with the id later changes carry.
    const QJsonObject reply = client.join(
        QStringLiteral("realtime:items-5"),
        changesConfig({binding(QStringLiteral("INSERT"), QStringLiteral("test_items")),
                       binding(QStringLiteral("DELETE"), QStringLiteral("test_items"), QStringLiteral("tag=eq.x"))}),
        user.accessToken);
    const QJsonArray changes = reply.value(QStringLiteral("response")).toObject().value(QStringLiteral("postgres_changes")).toArray();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes[0].toObject().value(QStringLiteral("id")).isDouble());
    EXPECT_EQ(changes[1].toObject().value(QStringLiteral("event")), QStringLiteral("DELETE"));
    EXPECT_EQ(changes[1].toObject().value(QStringLiteral("filter")), QStringLiteral("tag=eq.x"));
    const QJsonObject subscribed = client.waitForEvent(QStringLiteral("realtime:items-5"), QStringLiteral("system"));
    EXPECT_EQ(subscribed.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")), QStringLiteral("ok"));

    // Heartbeats are answered on "phoenix"; a message to a topic not joined is refused.
    const QString beat = client.send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
    EXPECT_EQ(status(client.waitForReply(beat).value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
    const QString stray = client.send(QStringLiteral("realtime:never"), QStringLiteral("broadcast"), {});
    EXPECT_EQ(reason(client.waitForReply(stray).value(QStringLiteral("payload")).toObject()), QStringLiteral("unmatched topic"));
}

TEST(RealtimeHubTest, UpgradeWithoutValidApiKeyIsRefused) {
    auto& standIn = BackendStandIn::shared();
    for (const QByteArray& key : {QByteArray("nonsense"), QByteArray()}) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(QUrl(standIn.url()).port()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write("GET /realtime/v1/websocket?vsn=1.0.0&apikey=" + key +
                     " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(5000)) answer += socket.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 401")) << answer.left(40).constData();
    }
}

TEST(RealtimeHubTest, BroadcastReachesOtherMembersInOrderWithSelfAndAck) {
    RealtimeTestClient sender;
    RealtimeTestClient first;
    RealtimeTestClient second;
    RealtimeTestClient elsewhere;
    const QString topic = QStringLiteral("realtime:fanout");
    ASSERT_EQ(status(sender.join(topic, broadcastConfig())), QStringLiteral("ok"));
    ASSERT_EQ(status(first.join(topic, broadcastConfig())), QStringLiteral("ok"));
    ASSERT_EQ(status(second.join(topic, broadcastConfig())), QStringLiteral("ok"));
    ASSERT_EQ(status(elsewhere.join(QStringLiteral("realtime:other"), broadcastConfig())), QStringLiteral("ok"));
    for (int i = 0; i < 20; ++i) sender.broadcast(topic, QStringLiteral("tvl:request"), {{"n", i}});
    for (RealtimeTestClient* receiver : {&first, &second}) {
        for (int i = 0; i < 20; ++i) {
            const QJsonObject message = receiver->waitForEvent(topic, QStringLiteral("broadcast"));
            const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
            EXPECT_EQ(payload.value(QStringLiteral("type")), QStringLiteral("broadcast"));
            EXPECT_EQ(payload.value(QStringLiteral("event")), QStringLiteral("tvl:request"));
            EXPECT_EQ(payload.value(QStringLiteral("payload")).toObject().value(QStringLiteral("n")).toInt(-1), i);
        }
    }
    const auto echoed = sender.drain();
    EXPECT_TRUE(std::none_of(echoed.begin(), echoed.end(), [](const QJsonObject& m) {
        return m.value(QStringLiteral("event")) == QStringLiteral("broadcast");
    })) << "no echo without self";
    EXPECT_TRUE(elsewhere.drain().isEmpty());

    // With self the sender gets its own broadcast; with ack it gets an ok reply for it.
    RealtimeTestClient both;
    ASSERT_EQ(status(both.join(topic, broadcastConfig(true, true))), QStringLiteral("ok"));
    const QString ref = both.broadcast(topic, QStringLiteral("state:request"), {}).value(QStringLiteral("ref")).toString();
    EXPECT_EQ(status(both.waitForReply(ref).value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
    EXPECT_FALSE(both.waitForEvent(topic, QStringLiteral("broadcast")).isEmpty());
    EXPECT_FALSE(first.waitForEvent(topic, QStringLiteral("broadcast")).isEmpty());

    // After phx_leave nothing more arrives.
    const QString leave = first.send(topic, QStringLiteral("phx_leave"), {});
    EXPECT_EQ(status(first.waitForReply(leave).value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
    EXPECT_FALSE(first.waitForEvent(topic, QStringLiteral("phx_close")).isEmpty());
    sender.broadcast(topic, QStringLiteral("tvl:notification"), {});
    EXPECT_FALSE(second.waitForEvent(topic, QStringLiteral("broadcast")).isEmpty());
    EXPECT_TRUE(first.drain().isEmpty());
}

TEST(RealtimeHubTest, RowChangesArriveWithTheHostedShapeAndFilters) {
    installRealtimeTestSchema();
    clearTestItems();
    const SignedInUser owner = signIn(QStringLiteral("owner"));
    RealtimeTestClient client;
    const QJsonObject filtered = client.join(
        QStringLiteral("realtime:one"), changesConfig({binding(QStringLiteral("*"), QStringLiteral("test_items"), QStringLiteral("id=eq.1"))}),
        owner.accessToken);
    const QJsonObject all = client.join(
        QStringLiteral("realtime:all"), changesConfig({binding(QStringLiteral("INSERT"), QStringLiteral("test_items"))}),
        owner.accessToken);
    ASSERT_EQ(status(filtered), QStringLiteral("ok"));
    ASSERT_EQ(status(all), QStringLiteral("ok"));
    const auto idOf = [](const QJsonObject& reply) {
        return reply.value(QStringLiteral("response")).toObject().value(QStringLiteral("postgres_changes")).toArray()[0]
            .toObject().value(QStringLiteral("id"));
    };
    auto& db = BackendStandIn::shared().database();
    db.exec("INSERT INTO public.test_items (id, owner, name, score) VALUES (2, $1, 'two', 2), (1, $1, 'one', 1)",
            {owner.userId.toUtf8()});
    db.exec("UPDATE public.test_items SET name = 'uno' WHERE id = 1");
    db.exec("DELETE FROM public.test_items WHERE id = 1");
    // A row larger than a database announcement can carry.
    db.exec("INSERT INTO public.test_items (id, owner, name) VALUES (3, $1, repeat('x', 20000))", {owner.userId.toUtf8()});

    // The unfiltered INSERT channel sees the inserts in commit order, and nothing else.
    for (const int id : {2, 1, 3}) {
        const QJsonObject message = client.waitForEvent(QStringLiteral("realtime:all"), QStringLiteral("postgres_changes"));
        const QJsonObject data = message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("data")).toObject();
        EXPECT_EQ(data.value(QStringLiteral("record")).toObject().value(QStringLiteral("id")).toInt(), id);
        if (id == 3) { EXPECT_EQ(data.value(QStringLiteral("record")).toObject().value(QStringLiteral("name")).toString().size(), 20000); }
        EXPECT_EQ(message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("ids")).toArray(), QJsonArray{idOf(all)});
    }
    // The filtered channel sees row 1 only: insert, update, delete, each in the hosted shape.
    const QStringList types{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
    for (const QString& type : types) {
        const QJsonObject message = client.waitForEvent(QStringLiteral("realtime:one"), QStringLiteral("postgres_changes"));
        const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
        const QJsonObject data = payload.value(QStringLiteral("data")).toObject();
        ASSERT_EQ(data.value(QStringLiteral("type")).toString(), type);
        EXPECT_EQ(payload.value(QStringLiteral("ids")).toArray(), QJsonArray{idOf(filtered)});
        EXPECT_EQ(data.value(QStringLiteral("schema")), QStringLiteral("public"));
        EXPECT_EQ(data.value(QStringLiteral("table")), QStringLiteral("test_items"));
        EXPECT_TRUE(data.value(QStringLiteral("commit_timestamp")).toString().endsWith(QLatin1Char('Z')));
        EXPECT_TRUE(data.value(QStringLiteral("errors")).isNull());
        const QJsonArray columns = data.value(QStringLiteral("columns")).toArray();
        ASSERT_EQ(columns.size(), 5);
        EXPECT_EQ(columns[0].toObject(), (QJsonObject{{"name", "id"}, {"type", "int4"}}));
        if (type == QStringLiteral("DELETE")) {
            EXPECT_FALSE(data.contains(QStringLiteral("record")));
        } else {
            const QJsonObject record = data.value(QStringLiteral("record")).toObject();
            EXPECT_EQ(record.value(QStringLiteral("name")).toString(), type == QStringLiteral("INSERT") ? "one" : "uno");
            EXPECT_EQ(record.value(QStringLiteral("owner")).toString(), owner.userId);
        }
        if (type == QStringLiteral("INSERT")) EXPECT_FALSE(data.contains(QStringLiteral("old_record")));
        else EXPECT_EQ(data.value(QStringLiteral("old_record")).toObject(), (QJsonObject{{"id", 1}}));
    }
    for (const QJsonObject& m : client.drain())
        EXPECT_NE(m.value(QStringLiteral("event")), QStringLiteral("postgres_changes")) << "row 2 passed the filter";
}

TEST(RealtimeHubTest, SecondUserReachesNothingOfTheFirstUsersTopicsOrRows) {
    installRealtimeTestSchema();
    clearTestItems();
    const SignedInUser a = signIn(QStringLiteral("alice"));
    const SignedInUser b = signIn(QStringLiteral("bob"));
    const QString own = QStringLiteral("realtime:user-") + a.userId;
    RealtimeTestClient alice;
    RealtimeTestClient bob;
    ASSERT_EQ(status(alice.join(own, broadcastConfig(false, true, true), a.accessToken)), QStringLiteral("ok"));
    ASSERT_EQ(status(alice.join(QStringLiteral("realtime:rows"),
                                changesConfig({binding(QStringLiteral("*"), QStringLiteral("test_items"))}), a.accessToken)),
              QStringLiteral("ok"));
    ASSERT_EQ(status(bob.join(QStringLiteral("realtime:rows"),
                              changesConfig({binding(QStringLiteral("*"), QStringLiteral("test_items"))}), b.accessToken)),
              QStringLiteral("ok"));

    // Bob can neither join Alice's private topic nor send on it.
    const QJsonObject refused = bob.join(own, broadcastConfig(false, true, true), b.accessToken);
    EXPECT_EQ(status(refused), QStringLiteral("error"));
    EXPECT_TRUE(reason(refused).startsWith(QStringLiteral("Unauthorized")));
    const QString ref = bob.broadcast(own, QStringLiteral("tvl:request"), {}).value(QStringLiteral("ref")).toString();
    EXPECT_EQ(reason(bob.waitForReply(ref).value(QStringLiteral("payload")).toObject()), QStringLiteral("unmatched topic"));
    // The public channel of the same name is another channel: it reaches no private member.
    ASSERT_EQ(status(bob.join(own, broadcastConfig(true, true, false), b.accessToken)), QStringLiteral("ok"));
    const QString publicRef = bob.broadcast(own, QStringLiteral("tvl:request"), {{"from", "bob"}}).value(QStringLiteral("ref")).toString();
    EXPECT_EQ(status(bob.waitForReply(publicRef).value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
    const QString aliceRef = alice.broadcast(own, QStringLiteral("tvl:response"), {{"from", "alice"}}).value(QStringLiteral("ref")).toString();
    EXPECT_EQ(status(alice.waitForReply(aliceRef).value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
    // Only the public echo of Bob's own message arrives at Bob.
    const QJsonObject bobs = bob.waitForEvent(own, QStringLiteral("broadcast"));
    EXPECT_EQ(bobs.value(QStringLiteral("payload")).toObject().value(QStringLiteral("payload")).toObject().value(QStringLiteral("from")),
              QStringLiteral("bob"));

    // A topic its policies let everyone read but nobody write: joined, but a send is refused.
    ASSERT_EQ(status(bob.join(QStringLiteral("realtime:board-1"), broadcastConfig(false, true, true), b.accessToken)),
              QStringLiteral("ok"));
    const QString boardRef = bob.broadcast(QStringLiteral("realtime:board-1"), QStringLiteral("x"), {}).value(QStringLiteral("ref")).toString();
    EXPECT_TRUE(reason(bob.waitForReply(boardRef).value(QStringLiteral("payload")).toObject()).startsWith(QStringLiteral("Unauthorized")));

    // Row changes: each sees only the rows its policies let it read.
    auto& db = BackendStandIn::shared().database();
    db.exec("INSERT INTO public.test_items (id, owner, name) VALUES (10, $1, 'alice row'), (11, $2, 'bob row')",
            {a.userId.toUtf8(), b.userId.toUtf8()});
    db.exec("DELETE FROM public.test_items WHERE id = 10");
    const auto rowIds = [](RealtimeTestClient& client, int count) {
        QList<int> ids;
        for (int i = 0; i < count; ++i) {
            const QJsonObject data = client.waitForEvent(QStringLiteral("realtime:rows"), QStringLiteral("postgres_changes"))
                                         .value(QStringLiteral("payload")).toObject().value(QStringLiteral("data")).toObject();
            const QJsonObject row = data.value(data.contains(QStringLiteral("record")) ? QStringLiteral("record") : QStringLiteral("old_record")).toObject();
            ids << row.value(QStringLiteral("id")).toInt();
        }
        return ids;
    };
    EXPECT_EQ(rowIds(alice, 2), (QList<int>{10, 10}));
    EXPECT_EQ(rowIds(bob, 1), (QList<int>{11}));
    const auto leftovers = bob.drain();
    EXPECT_TRUE(std::none_of(leftovers.begin(), leftovers.end(), [](const QJsonObject& m) {
        return m.value(QStringLiteral("event")) == QStringLiteral("postgres_changes") ||
               m.value(QStringLiteral("event")) == QStringLiteral("broadcast");
    })) << "nothing of Alice reached Bob";
    for (const QJsonObject& m : alice.drain())
        EXPECT_NE(m.value(QStringLiteral("event")), QStringLiteral("broadcast")) << "nothing of Bob reached Alice";
}

TEST(RealtimeHubTest, EndedSessionOrBadTokenEndsMemberships) {
    installRealtimeTestSchema();
    const SignedInUser a = signIn(QStringLiteral("leaver"));
    const QString own = QStringLiteral("realtime:user-") + a.userId;
    RealtimeTestClient client;
    ASSERT_EQ(status(client.join(own, broadcastConfig(false, false, true), a.accessToken)), QStringLiteral("ok"));
    ASSERT_EQ(status(client.join(QStringLiteral("realtime:lobby"), broadcastConfig())), QStringLiteral("ok"));
    const QJsonObject claims = QJsonDocument::fromJson(QByteArray::fromBase64(a.accessToken.split('.')[1],
                                                                              QByteArray::Base64UrlEncoding)).object();
    BackendStandIn::shared().database().exec("UPDATE auth.sessions SET revoked_at = now() WHERE id = $1::uuid",
                                             {claims.value(QStringLiteral("session_id")).toString().toUtf8()});
    const QJsonObject notice = client.waitForEvent(own, QStringLiteral("system"));
    EXPECT_EQ(notice.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")), QStringLiteral("error"));
    EXPECT_FALSE(client.waitForEvent(own, QStringLiteral("phx_close")).isEmpty());
    const QString ref = client.broadcast(own, QStringLiteral("x"), {}).value(QStringLiteral("ref")).toString();
    EXPECT_EQ(reason(client.waitForReply(ref).value(QStringLiteral("payload")).toObject()), QStringLiteral("unmatched topic"));
    // The anonymous membership of the same socket stays.
    const QString lobby = client.send(QStringLiteral("realtime:lobby"), QStringLiteral("access_token"),
                                      {{"access_token", QString::fromLatin1(signedToken({{"role", "anon"}, {"exp", 1.0}}))}});
    Q_UNUSED(lobby);
    // ... until its token is replaced by an expired one.
    EXPECT_FALSE(client.waitForEvent(QStringLiteral("realtime:lobby"), QStringLiteral("phx_close")).isEmpty());
    // A join with the ended session's token is refused.
    const QJsonObject again = client.join(own, broadcastConfig(false, false, true), a.accessToken);
    EXPECT_TRUE(reason(again).contains(QStringLiteral("session has ended"))) << reason(again).toStdString();
}

// Two members of a private board topic; one is banned (after `beforeBan`) and the topic's rights
// are announced as changed: only that one is told and closed.
void expectABanToEndOnlyTheBannedMember(const QString& board, const std::function<void()>& beforeBan = {}) {
    installRealtimeTestSchema();
    const SignedInUser a = signIn(QStringLiteral("stays-") + board);
    const SignedInUser b = signIn(QStringLiteral("banned-") + board);
    const QString topic = QStringLiteral("realtime:") + board;
    RealtimeTestClient stays;
    RealtimeTestClient banned;
    ASSERT_EQ(status(stays.join(topic, broadcastConfig(false, false, true), a.accessToken)), QStringLiteral("ok"));
    ASSERT_EQ(status(banned.join(topic, broadcastConfig(false, false, true), b.accessToken)), QStringLiteral("ok"));
    if (beforeBan) beforeBan();
    auto& db = BackendStandIn::shared().database();
    db.exec("INSERT INTO public.test_realtime_bans VALUES ($1)", {b.userId.toUtf8()});
    db.exec("SELECT realtime.reauthorize($1)", {board.toUtf8()});
    const QJsonObject notice = banned.waitForEvent(topic, QStringLiteral("system"));
    EXPECT_TRUE(notice.value(QStringLiteral("payload")).toObject().value(QStringLiteral("message")).toString()
                    .startsWith(QStringLiteral("Unauthorized"))) << "banned member was not told";
    EXPECT_FALSE(banned.waitForEvent(topic, QStringLiteral("phx_close")).isEmpty());
    for (const QJsonObject& m : stays.drain())
        EXPECT_NE(m.value(QStringLiteral("event")), QStringLiteral("phx_close")) << "an allowed member was ended";
}

TEST(RealtimeHubTest, RightsDecidedAgainEndOnlyTheRefusedMemberships) {
    expectABanToEndOnlyTheBannedMember(QStringLiteral("board-7"));
}

// Notices sent while the hub's listener was cut (a restarted or overloaded server) are lost:
// once it listens again, the rights of every membership are decided anew.
TEST(RealtimeHubTest, RightsChangedWhileTheListenerWasCutAreDecidedAgain) {
    expectABanToEndOnlyTheBannedMember(QStringLiteral("board-8"), [] { cutConnections(CutConnections::realtimeListener); });
    waitForRealtimeListener();
}

TEST(RealtimeHubTest, HostileFramesAreRefusedWhileOthersAreServed) {
    const QString topic = QStringLiteral("realtime:hostile");
    RealtimeTestClient bystander;
    RealtimeTestClient sender;
    ASSERT_EQ(status(bystander.join(topic, broadcastConfig())), QStringLiteral("ok"));
    ASSERT_EQ(status(sender.join(topic, broadcastConfig())), QStringLiteral("ok"));

    struct Case {
        const char* name;
        QByteArray text;
        QString reasonPart;
    };
    const std::vector<Case> cases{
        {"not JSON", "{\"topic\": ", QStringLiteral("malformed message")},
        {"an array", "[1, 2]", QStringLiteral("malformed message")},
        {"topic not a string", R"({"topic": 5, "event": "phx_join", "payload": {}, "ref": "1"})", QStringLiteral("malformed message")},
        {"payload not an object", R"({"topic": "realtime:hostile", "event": "broadcast", "payload": "x", "ref": "1"})",
         QStringLiteral("malformed message")},
        {"unknown event", R"({"topic": "realtime:hostile", "event": "explode", "payload": {}, "ref": "1"})",
         QStringLiteral("unknown event")},
        {"unknown event on phoenix", R"({"topic": "phoenix", "event": "explode", "payload": {}, "ref": "1"})",
         QStringLiteral("unknown event")},
        {"broadcast without type", R"({"topic": "realtime:hostile", "event": "broadcast", "payload": {"event": "x"}, "ref": "1"})",
         QStringLiteral("invalid broadcast")},
    };
    RealtimeTestClient hostile;
    ASSERT_EQ(status(hostile.join(topic, broadcastConfig())), QStringLiteral("ok"));
    for (const Case& c : cases) {
        hostile.sendRaw(c.text);
        const QJsonObject reply = hostile.waitFor([](const QJsonObject& m) {
            return m.value(QStringLiteral("event")) == QStringLiteral("phx_reply");
        });
        EXPECT_TRUE(reason(reply.value(QStringLiteral("payload")).toObject()).contains(c.reasonPart)) << c.name;
    }
    EXPECT_TRUE(hostile.isConnected());

    // A flood is cut by the rate limit; the socket is still answered afterwards.
    for (int i = 0; i < 600; ++i) hostile.send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
    int limited = 0;
    for (const QJsonObject& m : hostile.drain())
        if (reason(m.value(QStringLiteral("payload")).toObject()).startsWith(QStringLiteral("rate limit"))) ++limited;
    EXPECT_GT(limited, 0);

    // Too many channels on one socket.
    RealtimeTestClient joiner;
    QString lastReason;
    for (int i = 0; i < 101 && lastReason.isEmpty(); ++i)
        lastReason = reason(joiner.join(QStringLiteral("realtime:many-%1").arg(i), broadcastConfig()));
    EXPECT_EQ(lastReason, QStringLiteral("too many channels on this connection"));

    // A frame over the cap and a binary frame end their sockets with the matching close codes.
    RealtimeTestClient huge;
    huge.sendRaw(QByteArray(300 * 1024, 'x'));
    EXPECT_TRUE(huge.waitForClose());
    EXPECT_EQ(huge.closeCode(), 1009);
    RealtimeTestClient binary;
    binary.sendBinary("\x01\x02");
    EXPECT_TRUE(binary.waitForClose());
    EXPECT_EQ(binary.closeCode(), 1003);

    // The others were served all along.
    sender.broadcast(topic, QStringLiteral("still"), {});
    EXPECT_EQ(bystander.waitForEvent(topic, QStringLiteral("broadcast")).value(QStringLiteral("payload")).toObject()
                  .value(QStringLiteral("event")), QStringLiteral("still"));
}

TEST(RealtimeHubTest, SlowSubscriberIsDroppedWithoutHoldingOthersBack) {
    const QString topic = QStringLiteral("realtime:firehose");
    RealtimeTestClient sender;
    RealtimeTestClient fast;
    ASSERT_EQ(status(sender.join(topic, broadcastConfig())), QStringLiteral("ok"));
    ASSERT_EQ(status(fast.join(topic, broadcastConfig())), QStringLiteral("ok"));

    // A subscriber that joins and then stops reading its socket.
    auto& standIn = BackendStandIn::shared();
    QTcpSocket slow;
    slow.connectToHost(QStringLiteral("127.0.0.1"), quint16(QUrl(standIn.url()).port()));
    ASSERT_TRUE(slow.waitForConnected(5000));
    slow.write("GET /realtime/v1/websocket?vsn=1.0.0&apikey=" + standIn.anonKey() +
               " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    const QByteArray join = R"({"topic":"realtime:firehose","event":"phx_join","payload":{"config":{}},"ref":"1","join_ref":"1"})";
    QByteArray frame("\x81", 1);
    frame.append(char(0x80 | 126)).append(char(join.size() >> 8)).append(char(join.size() & 0xFF));
    frame.append(QByteArray(4, '\0'));  // a zero mask leaves the text as it is
    frame.append(join);
    slow.write(frame);
    QByteArray seen;
    while (!seen.contains("phx_reply") && slow.waitForReadyRead(5000)) seen += slow.readAll();
    ASSERT_TRUE(seen.contains("\"status\":\"ok\""));
    slow.setReadBufferSize(4096);

    const QString big(100 * 1024, QLatin1Char('z'));
    const int rounds = 190;
    for (int i = 0; i < rounds; ++i) sender.broadcast(topic, QStringLiteral("big"), {{"n", i}, {"blob", big}});
    for (int i = 0; i < rounds; ++i) {
        const QJsonObject message = fast.waitForEvent(topic, QStringLiteral("broadcast"), 10000);
        ASSERT_EQ(message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("payload")).toObject()
                      .value(QStringLiteral("n")).toInt(-1), i);
    }
    // The slow one was told why and cut off, at the end of what it had been sent.
    slow.setReadBufferSize(0);
    QByteArray tail;
    while (slow.waitForReadyRead(5000)) {
        tail += slow.readAll();
        if (tail.size() > 512 * 1024) tail = tail.right(256 * 1024);
    }
    EXPECT_TRUE(tail.contains("Subscriber too slow")) << "no drop notice";
    EXPECT_LT(tail.count("\"event\":\"broadcast\""), rounds);
}

// Sockets that never joined a signed-in user's channel cannot take every slot: the oldest of
// them makes room for a new socket, and a signed-in user's socket is never the one closed.
TEST(RealtimeHubTest, AnonymousSocketsLeaveRoomForSignedInUsers) {
    const SignedInUser first = signIn(QStringLiteral("first"));
    const SignedInUser second = signIn(QStringLiteral("second"));
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        config.limits.realtime.maxConnections = 6;
        config.limits.realtime.reservedConnections = 2;
    });
    const QString topic = QStringLiteral("realtime:reserved-room");
    RealtimeTestClient member({}, QStringLiteral("1.0.0"), gateway.url());
    ASSERT_EQ(status(member.join(topic, broadcastConfig(), first.accessToken)), QStringLiteral("ok"));
    std::vector<std::unique_ptr<RealtimeTestClient>> idle;
    for (int i = 0; i < 8; ++i) idle.push_back(std::make_unique<RealtimeTestClient>(QByteArray(), QStringLiteral("1.0.0"), gateway.url()));
    EXPECT_TRUE(idle.front()->waitForClose());
    EXPECT_TRUE(idle.back()->isConnected());

    RealtimeTestClient late({}, QStringLiteral("1.0.0"), gateway.url());
    ASSERT_TRUE(late.isConnected());
    ASSERT_EQ(status(late.join(topic, broadcastConfig(), second.accessToken)), QStringLiteral("ok"));
    late.broadcast(topic, QStringLiteral("hello"), {{QStringLiteral("n"), 1}});
    EXPECT_FALSE(member.waitForEvent(topic, QStringLiteral("broadcast")).isEmpty());
}

// One signed-in user opening socket after socket keeps only its share of them (and of
// channels); another user's new socket and join still succeed.
TEST(RealtimeHubTest, OneUsersSocketsLeaveRoomForOthers) {
    const SignedInUser hog = signIn(QStringLiteral("socket-hog"));
    const SignedInUser other = signIn(QStringLiteral("socket-other"));
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        config.limits.realtime.maxConnections = 6;
        config.limits.realtime.reservedConnections = 2;
        config.limits.realtime.maxConnectionsPerUser = 2;
        config.limits.realtime.maxChannelsPerUser = 3;
    });
    std::vector<std::unique_ptr<RealtimeTestClient>> hogs;
    QStringList refusals;
    int joined = 0;
    for (int i = 0; i < 8; ++i) {
        hogs.push_back(std::make_unique<RealtimeTestClient>(QByteArray(), QStringLiteral("1.0.0"), gateway.url()));
        const QJsonObject reply = hogs.back()->join(QStringLiteral("realtime:hog-%1").arg(i), broadcastConfig(), hog.accessToken);
        if (status(reply) == QStringLiteral("ok")) ++joined;
        else refusals << reason(reply);
    }
    EXPECT_EQ(joined, 2);
    EXPECT_EQ(refusals.value(0), QStringLiteral("too many connections for this user"));
    // The third channel is within the user's share, the fourth is not.
    EXPECT_EQ(status(hogs[1]->join(QStringLiteral("realtime:hog-extra"), broadcastConfig(), hog.accessToken)), QStringLiteral("ok"));
    EXPECT_EQ(reason(hogs[1]->join(QStringLiteral("realtime:hog-more"), broadcastConfig(), hog.accessToken)),
              QStringLiteral("too many channels for this user"));

    RealtimeTestClient late({}, QStringLiteral("1.0.0"), gateway.url());
    ASSERT_TRUE(late.isConnected());
    EXPECT_EQ(status(late.join(QStringLiteral("realtime:other-room"), broadcastConfig(), other.accessToken)), QStringLiteral("ok"));
}

// Sockets and channels count against their client address as well as their user: many
// accounts from one address hold only the address's share, and a newcomer elsewhere joins.
TEST(RealtimeHubTest, SocketsAndChannelsAreSharedByAddress) {
    std::vector<SignedInUser> crowd;
    for (int i = 0; i < 3; ++i) crowd.push_back(signIn(QStringLiteral("crowd-%1").arg(i)));
    const SignedInUser other = signIn(QStringLiteral("elsewhere"));
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        config.limits.realtime.maxConnectionsPerAddress = 4;
        config.limits.realtime.maxProvenPerAddress = 2;
        config.limits.realtime.maxChannelsPerAddress = 4;
    });
    const SourceRelay crowded(SourceClient::loopback(2), gateway.url());
    std::vector<std::unique_ptr<RealtimeTestClient>> sockets;
    for (int i = 0; i < 4; ++i)
        sockets.push_back(std::make_unique<RealtimeTestClient>(QByteArray(), QStringLiteral("1.0.0"), crowded.url()));
    struct Case {
        int socket;
        int user;  // of the crowd; -1: none
        QString refusal;  // empty: joined
    };
    const std::vector<Case> cases{
        {0, 0, {}},
        {1, 1, {}},
        {2, 2, QStringLiteral("too many connections from this address")},
        {2, -1, {}},
        {3, -1, {}},
        {3, -1, QStringLiteral("too many channels from this address")},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QJsonObject reply = sockets[c.socket]->join(QStringLiteral("realtime:crowd-%1").arg(i), broadcastConfig(),
                                                          c.user < 0 ? QByteArray() : crowd[c.user].accessToken);
        if (c.refusal.isEmpty()) EXPECT_EQ(status(reply), QStringLiteral("ok")) << i;
        else EXPECT_EQ(reason(reply), c.refusal) << i;
    }
    const HttpResult fifth = SourceClient(SourceClient::loopback(2), gateway.url(), gateway.anonKey())
                                 .as(nullptr, "GET", "/realtime/v1/websocket?vsn=1.0.0", {},
                                     {{"Upgrade", "websocket"}, {"Connection", "Upgrade"}, {"Sec-WebSocket-Version", "13"},
                                      {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}});
    EXPECT_EQ(fifth.status, 503);
    EXPECT_EQ(fifth.json()[QStringLiteral("message")].toString(), QStringLiteral("Too many realtime connections from this address"));

    const SourceRelay elsewhere(SourceClient::loopback(3), gateway.url());
    RealtimeTestClient newcomer({}, QStringLiteral("1.0.0"), elsewhere.url());
    EXPECT_EQ(status(newcomer.join(QStringLiteral("realtime:elsewhere"), broadcastConfig(), other.accessToken)), QStringLiteral("ok"));
}

// A channel joined without a user and then given a user's token counts against that user's
// share of channels as a join would: past the share it ends.
TEST(RealtimeHubTest, ATokenForAnAnonymousChannelKeepsToTheUsersShare) {
    const SignedInUser user = signIn(QStringLiteral("token-share"));
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) { config.limits.realtime.maxChannelsPerUser = 2; });
    RealtimeTestClient client({}, QStringLiteral("1.0.0"), gateway.url());
    for (const char* topic : {"realtime:share-0", "realtime:share-1"})
        ASSERT_EQ(status(client.join(QString::fromLatin1(topic), broadcastConfig(), user.accessToken)), QStringLiteral("ok"));
    const auto giveToken = [&](const QString& topic) {
        EXPECT_EQ(status(client.join(topic, broadcastConfig())), QStringLiteral("ok"));
        client.send(topic, QStringLiteral("access_token"), {{"access_token", QString::fromLatin1(user.accessToken)}});
    };
    giveToken(QStringLiteral("realtime:share-anonymous"));
    const QJsonObject notice = client.waitForEvent(QStringLiteral("realtime:share-anonymous"), QStringLiteral("system"));
    EXPECT_EQ(notice.value(QStringLiteral("payload")).toObject().value(QStringLiteral("message")).toString(),
              QStringLiteral("too many channels for this user"));
    EXPECT_FALSE(client.waitForEvent(QStringLiteral("realtime:share-anonymous"), QStringLiteral("phx_close")).isEmpty());

    // With room in the share the token is taken, and the channel counts as the user's.
    const QString leave = client.send(QStringLiteral("realtime:share-1"), QStringLiteral("phx_leave"), {});
    ASSERT_FALSE(client.waitForReply(leave).isEmpty());
    giveToken(QStringLiteral("realtime:share-given"));
    for (const QJsonObject& message : client.drain())
        EXPECT_NE(message.value(QStringLiteral("topic")), QStringLiteral("realtime:share-given")) << "the channel was ended";
    EXPECT_EQ(reason(client.join(QStringLiteral("realtime:share-2"), broadcastConfig(), user.accessToken)),
              QStringLiteral("too many channels for this user"));
}

QString tableOf(const QJsonObject& message) {
    return message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("data")).toObject()
        .value(QStringLiteral("table")).toString();
}

// Who may see a change is decided in batches, one table at a time: a change of one table
// committed right after thousands of another's reaches its subscriber before the last of them.
TEST(RealtimeHubTest, AFloodOnOneTableDoesNotHoldUpAnother) {
    installRealtimeTestSchema();
    clearTestItems();
    const SignedInUser owner = signIn(QStringLiteral("flood"));
    RealtimeTestClient client;
    const QString topic = QStringLiteral("realtime:flood");
    ASSERT_EQ(status(client.join(topic,
                                 changesConfig({binding(QStringLiteral("INSERT"), QStringLiteral("test_items")),
                                                binding(QStringLiteral("INSERT"), QStringLiteral("test_marks"))}),
                                 owner.accessToken)),
              QStringLiteral("ok"));
    constexpr int kFlood = 3000;
    auto& db = BackendStandIn::shared().database();
    db.exec("BEGIN");
    db.exec("INSERT INTO public.test_items (id, owner, name) SELECT 100000 + g, $1, 'flood' FROM generate_series(1, $2::int) g",
            {owner.userId.toUtf8(), QByteArray::number(kFlood)});
    db.exec("INSERT INTO public.test_marks (owner, note) VALUES ($1, 'after the flood')", {owner.userId.toUtf8()});
    db.exec("COMMIT");
    int items = 0, itemsBeforeMark = -1;
    while (items < kFlood || itemsBeforeMark < 0) {
        const QJsonObject message = client.waitForEvent(topic, QStringLiteral("postgres_changes"), 10000);
        if (message.isEmpty()) break;
        if (tableOf(message) == QStringLiteral("test_marks")) itemsBeforeMark = items;
        else ++items;
    }
    EXPECT_EQ(items, kFlood);
    EXPECT_GE(itemsBeforeMark, 0);
    EXPECT_LT(itemsBeforeMark, kFlood);
    clearTestItems();
}

// Changes beyond what may wait for a decision are dropped, and their subscribers are told.
TEST(RealtimeHubTest, SubscribersAreToldWhenTheirChangesWereDropped) {
    installRealtimeTestSchema();
    clearTestItems();
    const SignedInUser owner = signIn(QStringLiteral("dropped"));
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) { config.limits.realtime.maxWaitingChanges = 5; });
    RealtimeTestClient client({}, QStringLiteral("1.0.0"), gateway.url());
    const QString topic = QStringLiteral("realtime:dropped");
    ASSERT_EQ(status(client.join(topic, changesConfig({binding(QStringLiteral("INSERT"), QStringLiteral("test_items"))}),
                                 owner.accessToken)),
              QStringLiteral("ok"));
    constexpr int kFlood = 1000;
    BackendStandIn::shared().database().exec(
        "INSERT INTO public.test_items (id, owner, name) SELECT 200000 + g, $1, 'flood' FROM generate_series(1, $2::int) g",
        {owner.userId.toUtf8(), QByteArray::number(kFlood)});
    const QJsonObject notice = client.waitFor(
        [](const QJsonObject& m) {
            return m.value(QStringLiteral("event")) == QStringLiteral("system") &&
                   m.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")) == QStringLiteral("error");
        },
        10000);
    const QJsonObject payload = notice.value(QStringLiteral("payload")).toObject();
    EXPECT_EQ(payload.value(QStringLiteral("extension")).toString(), QStringLiteral("postgres_changes"));
    EXPECT_TRUE(payload.value(QStringLiteral("message")).toString().contains(QStringLiteral("not delivered")))
        << payload.value(QStringLiteral("message")).toString().toStdString();
    int delivered = 0;
    for (const QJsonObject& message : client.drain())
        delivered += message.value(QStringLiteral("event")).toString() == QStringLiteral("postgres_changes");
    EXPECT_LT(delivered, kFlood);
    clearTestItems();
}

}  // namespace

// A row past the hosted service's record bound arrives as it sends one: its short values only,
// marked with the error it names.
TEST(RealtimeHubTest, ARowTooLargeArrivesWithItsShortValuesOnly) {
    installRealtimeTestSchema();
    clearTestItems();
    const SignedInUser owner = signIn(QStringLiteral("large"));
    RealtimeTestClient client;
    ASSERT_EQ(status(client.join(QStringLiteral("realtime:large"),
                                 changesConfig({binding(QStringLiteral("*"), QStringLiteral("test_items"))}), owner.accessToken)),
              QStringLiteral("ok"));
    auto& db = BackendStandIn::shared().database();
    db.exec("INSERT INTO public.test_items (id, owner, name, tag) VALUES (5, $1, repeat('x', 1100000), 'short')",
            {owner.userId.toUtf8()});
    const QJsonObject message = client.waitForEvent(QStringLiteral("realtime:large"), QStringLiteral("postgres_changes"));
    const QJsonObject data = message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("errors")).toArray(), QJsonArray{QStringLiteral("Error 413: Payload Too Large")});
    const QJsonObject record = data.value(QStringLiteral("record")).toObject();
    EXPECT_EQ(record.value(QStringLiteral("id")).toInt(), 5);
    EXPECT_EQ(record.value(QStringLiteral("tag")).toString(), QStringLiteral("short"));
    EXPECT_FALSE(record.contains(QStringLiteral("name")));
}

// Refused handshakes are answered within a budget per address and one for the hub; past them a
// refused socket is closed without an answer, and a light address is still answered from the
// hub's reserve. The gateway's clock stands still, so no budget refills meanwhile.
TEST(RealtimeHubTest, RefusedHandshakesAreAnsweredWithinBudgetsWithRoomForALightAddress) {
    constexpr int kAddresses = 4, kEach = 6;
    constexpr double kPerAddress = 4, kInAll = 16;
    const qint64 frozen = QDateTime::currentSecsSinceEpoch();
    OwnGateway gateway([frozen](tamvelo::backend::GatewayConfig& config) {
        config.now = [frozen] { return frozen; };
        auto& limits = config.limits.realtime;
        limits.refusalsPerSecondPerAddress = kPerAddress;
        limits.refusalsPerSecond = kInAll;
        limits.reservedRefusals = 10;
        limits.lightRefusals = 2;
    });
    // An unsupported WebSocket version: 426, or no answer at all (status 0).
    const auto refusedFrom = [&](int source) {
        return SourceClient(SourceClient::loopback(source), gateway.url(), gateway.anonKey())
            .as(nullptr, "GET", "/realtime/v1/websocket?vsn=1.0.0", {},
                {{"Upgrade", "websocket"}, {"Connection", "Upgrade"}, {"Sec-WebSocket-Version", "12"},
                 {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}})
            .status;
    };
    int crowdAnswered = 0;
    for (int a = 0; a < kAddresses; ++a) {
        int answered = 0;
        for (int i = 0; i < kEach; ++i) {
            const int status = refusedFrom(60 + a);
            EXPECT_TRUE(status == 426 || status == 0) << status;
            answered += status == 426 ? 1 : 0;
        }
        EXPECT_LE(answered, int(kPerAddress)) << "address " << a;
        crowdAnswered += answered;
    }
    EXPECT_LE(crowdAnswered, int(kInAll));
    EXPECT_LT(crowdAnswered, kAddresses * kEach);
    EXPECT_EQ(refusedFrom(60 + kAddresses), 426) << "a light address's refusal went unanswered";
}
