// The realtime hub's two protocol versions, chosen per socket by "vsn": 1.0.0 (JSON objects)
// and 2.0.0 (JSON arrays, user broadcasts as binary frames). Members of either version share
// topics and see the same messages, each in its own form.
#include "GatewayClient.h"
#include "RealtimeTestClient.h"
#include "TestSchema.h"
#include "support/BackendStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

const QString kV1 = QStringLiteral("1.0.0");
const QString kV2 = QStringLiteral("2.0.0");

QString replyStatus(const QJsonObject& reply) { return reply.value(QStringLiteral("status")).toString(); }

QJsonObject config(bool ack, bool isPrivate = false) {
    return QJsonObject{{QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), false}, {QStringLiteral("ack"), ack}}},
                       {QStringLiteral("private"), isPrivate}};
}

QString uniqueTopic(const QString& name) {
    return QStringLiteral("realtime:") + name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

// A 2.0.0 binary broadcast push: kind 3, the lengths of join_ref, ref, topic, event and
// metadata, the payload's encoding (0 raw bytes, 1 JSON), then the fields and the payload.
QByteArray binaryPush(const QByteArray& joinRef, const QByteArray& ref, const QString& topic, const QByteArray& event,
                      const QByteArray& meta, bool json, const QByteArray& payload) {
    const QByteArray topicBytes = topic.toUtf8();
    QByteArray out;
    out.append(char(3)).append(char(joinRef.size())).append(char(ref.size())).append(char(topicBytes.size()));
    out.append(char(event.size())).append(char(meta.size())).append(char(json ? 1 : 0));
    return out + joinRef + ref + topicBytes + event + meta + payload;
}

// The join's ref, which 2.0.0 pushes carry as their join_ref.
QByteArray joinOf(RealtimeTestClient& client, const QString& topic, const QJsonObject& joinConfig,
                  const QByteArray& token = {}) {
    QJsonObject payload{{QStringLiteral("config"), joinConfig}};
    if (!token.isEmpty()) payload.insert(QStringLiteral("access_token"), QString::fromLatin1(token));
    const QString ref = QUuid::createUuid().toString(QUuid::Id128).left(6);
    client.send(topic, QStringLiteral("phx_join"), payload, ref);
    const QJsonObject reply = client.waitFor([&](const QJsonObject& m) {
        return m.value(QStringLiteral("event")) == QStringLiteral("phx_reply") && m.value(QStringLiteral("join_ref")) == ref;
    });
    EXPECT_EQ(replyStatus(reply.value(QStringLiteral("payload")).toObject()), QStringLiteral("ok")) << topic.toStdString();
    return ref.toUtf8();
}

QByteArray upgradeAnswer(const QByteArray& vsn) {
    auto& standIn = BackendStandIn::shared();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(QUrl(standIn.url()).port()));
    if (!socket.waitForConnected(5000)) return {};
    socket.write("GET /realtime/v1/websocket?vsn=" + vsn + "&apikey=" + standIn.anonKey() +
                 " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray answer;
    while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(5000)) answer += socket.readAll();
    return answer;
}

TEST(RealtimeVersionsTest, TheVersionIsChosenByVsn) {
    EXPECT_TRUE(upgradeAnswer("1.0.0").startsWith("HTTP/1.1 101"));
    EXPECT_TRUE(upgradeAnswer("2.0.0").startsWith("HTTP/1.1 101"));
    const QByteArray refused = upgradeAnswer("3.0.0");
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 400")) << refused.left(40).constData();
}

TEST(RealtimeVersionsTest, MembersOfEitherVersionShareATopic) {
    struct Case {
        QString sender, receiver;
    };
    for (const Case& c : std::vector<Case>{{kV1, kV1}, {kV1, kV2}, {kV2, kV1}, {kV2, kV2}}) {
        SCOPED_TRACE((c.sender + QStringLiteral(" to ") + c.receiver).toStdString());
        RealtimeTestClient sender({}, c.sender);
        RealtimeTestClient receiver({}, c.receiver);
        const QString topic = uniqueTopic(QStringLiteral("versions"));
        joinOf(sender, topic, config(true));
        joinOf(receiver, topic, config(false));
        const QString ref = sender.broadcast(topic, QStringLiteral("tvl:next"), {{"slide", 3}}).value(QStringLiteral("ref")).toString();
        const QJsonObject ack = sender.waitForReply(ref);
        EXPECT_EQ(replyStatus(ack.value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
        EXPECT_EQ(ack.value(QStringLiteral("array")).toBool(), c.sender == kV2);
        const QJsonObject message = receiver.waitForEvent(topic, QStringLiteral("broadcast"));
        EXPECT_EQ(message.value(QStringLiteral("binary")).toBool(), c.receiver == kV2);
        const QJsonObject payload = message.value(QStringLiteral("payload")).toObject();
        EXPECT_EQ(payload.value(QStringLiteral("event")), QStringLiteral("tvl:next"));
        EXPECT_EQ(payload.value(QStringLiteral("payload")).toObject().value(QStringLiteral("slide")).toInt(), 3);
        // Heartbeats and errors answer in the socket's own form too.
        const QString beat = receiver.send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
        EXPECT_EQ(receiver.waitForReply(beat).value(QStringLiteral("array")).toBool(), c.receiver == kV2);
    }
}

TEST(RealtimeVersionsTest, BinaryBroadcastPushes) {
    RealtimeTestClient sender({}, kV2);
    RealtimeTestClient modern({}, kV2);
    RealtimeTestClient old({}, kV1);
    const QString topic = uniqueTopic(QStringLiteral("binary"));
    const QByteArray joinRef = joinOf(sender, topic, config(true));
    joinOf(modern, topic, config(false));
    joinOf(old, topic, config(false));

    // A JSON payload reaches both versions; metadata the hub does not know is not passed on.
    sender.sendBinary(binaryPush(joinRef, "b1", topic, "cursor", R"({"persist":false})", true, R"({"x":1,"é":"ü"})"));
    EXPECT_EQ(replyStatus(sender.waitForReply(QStringLiteral("b1")).value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
    for (RealtimeTestClient* receiver : {&modern, &old}) {
        const QJsonObject payload = receiver->waitForEvent(topic, QStringLiteral("broadcast")).value(QStringLiteral("payload")).toObject();
        EXPECT_EQ(payload.value(QStringLiteral("event")), QStringLiteral("cursor"));
        EXPECT_EQ(payload.value(QStringLiteral("payload")).toObject().value(QStringLiteral("é")), QStringLiteral("ü"));
        EXPECT_FALSE(payload.contains(QStringLiteral("meta")));
    }
    // Raw bytes reach 2.0.0 members unchanged; 1.0.0 has no form for them.
    const QByteArray raw("\x00\x01\xff binary", 10);
    sender.sendBinary(binaryPush(joinRef, "b2", topic, "blob", {}, false, raw));
    EXPECT_EQ(replyStatus(sender.waitForReply(QStringLiteral("b2")).value(QStringLiteral("payload")).toObject()), QStringLiteral("ok"));
    const QJsonObject blob = modern.waitForEvent(topic, QStringLiteral("broadcast")).value(QStringLiteral("payload")).toObject();
    EXPECT_EQ(QByteArray::fromBase64(blob.value(QStringLiteral("payload")).toString().toLatin1()), raw);
    for (const QJsonObject& m : old.drain()) EXPECT_NE(m.value(QStringLiteral("event")), QStringLiteral("broadcast"));

    // Malformed frames are refused with a reason and the socket stays; a 1.0.0 socket takes text only.
    for (const QByteArray& bad : {QByteArray("\x03\x01", 2), binaryPush(joinRef, "b3", topic, "e", {}, true, "{not json"),
                                  QByteArray("\x09\x00\x00\x00\x00\x00\x01", 7)}) {
        sender.sendBinary(bad);
        const QJsonObject refusal = sender.waitFor([](const QJsonObject& m) {
            return m.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")) == QStringLiteral("error");
        });
        EXPECT_TRUE(refusal.value(QStringLiteral("payload")).toObject().value(QStringLiteral("response")).toObject()
                        .value(QStringLiteral("reason")).toString().startsWith(QStringLiteral("malformed message")));
    }
    EXPECT_TRUE(sender.isConnected());
    old.sendBinary(binaryPush({}, "b4", topic, "e", {}, true, "{}"));
    ASSERT_TRUE(old.waitForClose());
    EXPECT_EQ(old.closeCode(), 1003);
}

TEST(RealtimeVersionsTest, RowChangesAndPrivateSendersInTheArrayForm) {
    installRealtimeTestSchema();
    clearTestItems();
    GatewayClient http;
    const SignedInUser user = http.signIn(QStringLiteral("versions-") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                              QStringLiteral("@example.com"),
                                          QStringLiteral("Versions"));
    RealtimeTestClient client({}, kV2);
    QJsonObject changes = config(false);
    changes.insert(QStringLiteral("postgres_changes"),
                   QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("INSERT")},
                                          {QStringLiteral("schema"), QStringLiteral("public")},
                                          {QStringLiteral("table"), QStringLiteral("test_items")}}});
    const QString rows = uniqueTopic(QStringLiteral("rows"));
    joinOf(client, rows, changes, user.accessToken);
    ASSERT_EQ(http.as(&user, "POST", "/rest/v1/test_items", R"({"id": 41, "name": "forty-one"})").status, 201);
    const QJsonObject change = client.waitForEvent(rows, QStringLiteral("postgres_changes"));
    EXPECT_TRUE(change.value(QStringLiteral("array")).toBool());
    EXPECT_EQ(change.value(QStringLiteral("payload")).toObject().value(QStringLiteral("data")).toObject()
                  .value(QStringLiteral("record")).toObject().value(QStringLiteral("id")).toInt(), 41);

    // On a private topic the hub names the sender in the frame's metadata.
    const QString mine = QStringLiteral("realtime:user-") + user.userId;
    RealtimeTestClient listener({}, kV2);
    QJsonObject own = config(false, true);
    own.insert(QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), true}});
    joinOf(listener, mine, own, user.accessToken);
    listener.broadcast(mine, QStringLiteral("note"), {{"sender_user_id", "forged"}});
    const QJsonObject note = listener.waitForEvent(mine, QStringLiteral("broadcast")).value(QStringLiteral("payload")).toObject();
    EXPECT_EQ(note.value(QStringLiteral("meta")).toObject().value(QStringLiteral("sender_user_id")), user.userId);
    EXPECT_EQ(note.value(QStringLiteral("payload")).toObject().value(QStringLiteral("sender_user_id")), QStringLiteral("forged"));
}

}  // namespace
