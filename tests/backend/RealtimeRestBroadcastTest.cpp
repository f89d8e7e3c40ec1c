// Broadcasts sent over HTTP (/realtime/v1/api/broadcast): they reach a topic's members of
// either protocol version, and a private topic takes them only from callers its policies let
// write to it.
#include "GatewayClient.h"
#include "RealtimeTestClient.h"
#include "TestSchema.h"
#include "support/BackendTestUser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

QJsonObject joinConfig(bool isPrivate) {
    return QJsonObject{{QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), false}}},
                       {QStringLiteral("private"), isPrivate}};
}

QByteArray messages(const QJsonArray& list) {
    return QJsonDocument(QJsonObject{{QStringLiteral("messages"), list}}).toJson(QJsonDocument::Compact);
}

QJsonObject message(const QString& topic, const QString& event, const QJsonObject& payload, bool isPrivate = false) {
    return QJsonObject{{QStringLiteral("topic"), topic}, {QStringLiteral("event"), event},
                       {QStringLiteral("payload"), payload}, {QStringLiteral("private"), isPrivate}};
}

QJsonObject payloadOf(const QJsonObject& received) { return received.value(QStringLiteral("payload")).toObject(); }

TEST(RealtimeRestBroadcastTest, ReachesMembersOfEitherVersion) {
    GatewayClient http;
    RealtimeTestClient old;
    RealtimeTestClient modern({}, QStringLiteral("2.0.0"));
    const QString name = QStringLiteral("rest-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString topic = QStringLiteral("realtime:") + name;
    ASSERT_EQ(old.join(topic, joinConfig(false)).value(QStringLiteral("status")), QStringLiteral("ok"));
    ASSERT_EQ(modern.join(topic, joinConfig(false)).value(QStringLiteral("status")), QStringLiteral("ok"));

    const HttpResult listed = http.as(nullptr, "POST", "/realtime/v1/api/broadcast",
                                      messages({message(name, QStringLiteral("first"), {{"n", 1}}),
                                                message(topic, QStringLiteral("second"), {{"n", 2}})}));
    ASSERT_EQ(listed.status, 202) << listed.body.constData();
    const HttpResult single = http.as(nullptr, "POST", "/realtime/v1/api/broadcast/" + name.toUtf8() + "/events/third", R"({"n": 3})");
    ASSERT_EQ(single.status, 202) << single.body.constData();
    for (RealtimeTestClient* member : {&old, &modern}) {
        for (const char* event : {"first", "second", "third"}) {
            const QJsonObject payload = payloadOf(member->waitForEvent(topic, QStringLiteral("broadcast")));
            EXPECT_EQ(payload.value(QStringLiteral("event")).toString(), QString::fromLatin1(event));
            EXPECT_FALSE(payload.contains(QStringLiteral("sender_user_id")));
        }
    }
    // Raw bytes reach the 2.0.0 member as they are.
    const HttpResult raw = http.as(nullptr, "POST", "/realtime/v1/api/broadcast/" + name.toUtf8() + "/events/blob",
                                   QByteArray("\x01\x02\x03", 3), {{"Content-Type", "application/octet-stream"}});
    ASSERT_EQ(raw.status, 202);
    EXPECT_EQ(QByteArray::fromBase64(payloadOf(modern.waitForEvent(topic, QStringLiteral("broadcast")))
                                         .value(QStringLiteral("payload")).toString().toLatin1()),
              QByteArray("\x01\x02\x03", 3));
}

TEST(RealtimeRestBroadcastTest, PrivateTopicsFollowTheirPolicies) {
    installRealtimeTestSchema();
    GatewayClient http;
    const SignedInUser owner = http.signIn(uniqueEmail(QStringLiteral("rest-owner")), QStringLiteral("Owner"));
    const SignedInUser stranger = http.signIn(uniqueEmail(QStringLiteral("rest-stranger")), QStringLiteral("Stranger"));
    const QString name = QStringLiteral("user-") + owner.userId;
    const QString topic = QStringLiteral("realtime:") + name;
    RealtimeTestClient listener;
    ASSERT_EQ(listener.join(topic, joinConfig(true), owner.accessToken).value(QStringLiteral("status")), QStringLiteral("ok"));

    struct Case {
        const char* name;
        const SignedInUser* who;
        QByteArray path, body;
        int status;
    };
    const QByteArray one = messages({message(name, QStringLiteral("note"), {{"sender_user_id", "forged"}}, true)});
    const std::vector<Case> cases{
        {"stranger", &stranger, "/realtime/v1/api/broadcast", one, 403},
        {"anonymous", nullptr, "/realtime/v1/api/broadcast", one, 401},
        {"stranger, one message", &stranger, "/realtime/v1/api/broadcast/" + name.toUtf8() + "/events/note?private=true", "{}", 403},
        {"a refused message stops the list", &stranger, "/realtime/v1/api/broadcast",
         messages({message(QStringLiteral("open-room"), QStringLiteral("x"), {}),
                   message(name, QStringLiteral("note"), {}, true)}), 403},
        {"no messages", &owner, "/realtime/v1/api/broadcast", messages({}), 400},
        {"no event", &owner, "/realtime/v1/api/broadcast", R"({"messages": [{"topic": "a"}]})", 400},
        {"empty topic", &owner, "/realtime/v1/api/broadcast", messages({message({}, QStringLiteral("x"), {})}), 400},
        {"unknown route", &owner, "/realtime/v1/api/other", "{}", 404},
        {"owner", &owner, "/realtime/v1/api/broadcast", one, 202},
    };
    for (const Case& c : cases) {
        const HttpResult result = http.as(c.who, "POST", c.path, c.body);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body.constData();
    }
    const QJsonObject payload = payloadOf(listener.waitForEvent(topic, QStringLiteral("broadcast")));
    EXPECT_EQ(payload.value(QStringLiteral("sender_user_id")).toString(), owner.userId);
    for (const QJsonObject& m : listener.drain()) EXPECT_NE(m.value(QStringLiteral("event")), QStringLiteral("broadcast"));
    EXPECT_EQ(http.send("POST", "/realtime/v1/api/broadcast", one, {}, false).status, 401);
    EXPECT_EQ(http.as(&owner, "GET", "/realtime/v1/api/broadcast").status, 405);
}

TEST(RealtimeRestBroadcastTest, OneSenderIsHeldBackAloneWhenItFloods) {
    GatewayClient http;
    const SignedInUser flooding = http.signIn(uniqueEmail(QStringLiteral("rest-flood")), QStringLiteral("Flood"));
    const SignedInUser calm = http.signIn(uniqueEmail(QStringLiteral("rest-calm")), QStringLiteral("Calm"));
    QJsonArray hundred;
    for (int i = 0; i < 100; ++i) hundred.append(message(QStringLiteral("flood-room"), QStringLiteral("x"), {{"n", i}}));
    HttpResult refused;
    for (int i = 0; i < 20 && refused.status != 429; ++i) {
        refused = http.as(&flooding, "POST", "/realtime/v1/api/broadcast", messages(hundred));
        ASSERT_TRUE(refused.status == 202 || refused.status == 429) << refused.status;
    }
    ASSERT_EQ(refused.status, 429);
    EXPECT_GE(refused.headers.value("retry-after").toInt(), 1);
    EXPECT_EQ(http.as(&calm, "POST", "/realtime/v1/api/broadcast", messages({message(QStringLiteral("flood-room"), QStringLiteral("x"), {})})).status, 202);
    QJsonArray tooMany = hundred;
    tooMany.append(message(QStringLiteral("flood-room"), QStringLiteral("x"), {}));
    EXPECT_EQ(http.as(&calm, "POST", "/realtime/v1/api/broadcast", messages(tooMany)).status, 400);
}

}  // namespace
