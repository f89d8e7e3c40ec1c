// Hostile names and values never change the SQL the gateway runs.
#include "support/BackendStandIn.h"
#include "GatewayClient.h"
#include "PgConnection.h"
#include "TestSchema.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

using namespace tamvelo::test;

namespace {

class RestSafetyTest : public testing::Test {
protected:
    void SetUp() override {
        installTestSchema();
        clearTestItems();
        user = client.signIn(QStringLiteral("safety@example.com"), QStringLiteral("Safety"));
    }
    void TearDown() override {
        EXPECT_EQ(BackendStandIn::shared().database().exec("SELECT count(*) FROM public.test_victim").text(0, 0),
                  QStringLiteral("1"));
    }
    GatewayClient client;
    SignedInUser user;
};

// Work before any right is checked grows with the body, not faster. Each body is sent without
// an account, at 1,000 and at 100,000 keys: linear work makes the larger about 100 times as
// long at most (less, with each request's fixed cost), work that grows with the square of the
// keys about 10,000 times. The least of a few tries of each is compared, so that a busy
// machine slows both alike.
TEST_F(RestSafetyTest, BodiesOfManyKeysAreAnsweredInTimeLinearInTheirSize) {
    const auto object = [](int keys, const char* prefix) {
        QByteArray body = "{";
        for (int i = 0; i < keys; ++i) body += (i ? ",\"" : "\"") + QByteArray(prefix) + QByteArray::number(i) + "\":1";
        return body + '}';
    };
    const auto rows = [](int keys) {
        QByteArray body = "[";
        for (int i = 0; i < keys; ++i) body += (i ? ",{\"k" : "{\"k") + QByteArray::number(i) + "\":1}";
        return body + ']';
    };
    struct Case {
        const char* what;
        QByteArray method, path;
        std::function<QByteArray(int keys)> body;
        int status;
    };
    const Case cases[] = {
        {"insert of one object", "POST", "/rest/v1/test_items", [&](int keys) { return object(keys, "k"); }, 400},
        {"insert of many rows", "POST", "/rest/v1/test_items", rows, 400},
        {"update", "PATCH", "/rest/v1/test_items?id=eq.1", [&](int keys) { return object(keys, "k"); }, 400},
        {"procedure", "POST", "/rest/v1/rpc/test_add", [&](int keys) { return object(keys, "p_"); }, 404},
    };
    for (const Case& c : cases) {
        const auto fastest = [&](int keys) {
            const QByteArray body = c.body(keys);
            qint64 least = std::numeric_limits<qint64>::max();
            for (int run = 0; run < 3; ++run) {
                QElapsedTimer timer;
                timer.start();
                const HttpResult answer = client.as(nullptr, c.method, c.path, body);
                least = std::min(least, timer.nsecsElapsed());
                EXPECT_EQ(answer.status, c.status) << c.what << " of " << keys << " keys: " << answer.body.left(200).constData();
            }
            return least;
        };
        const qint64 small = fastest(1'000);
        const qint64 large = fastest(100'000);
        EXPECT_LT(large, 1000 * small) << c.what << ": " << small / 1000 << " us at 1,000 keys, " << large / 1000
                                       << " us at 100,000";
    }
}

TEST_F(RestSafetyTest, HostileNamesAreRefusedBeforeAnySql) {
    const QString drop = QStringLiteral("; DROP TABLE public.test_victim; --");
    const QList<QByteArray> paths{
        "/rest/v1/" + GatewayClient::encoded(QStringLiteral("test_items") + drop),
        "/rest/v1/" + GatewayClient::encoded(QStringLiteral("test_items\" ") + drop),
        "/rest/v1/" + GatewayClient::encoded(QStringLiteral("auth.users")),
        "/rest/v1/" + GatewayClient::encoded(QStringLiteral("pg_catalog.pg_authid")),
        "/rest/v1/test_items?" + GatewayClient::encoded(QStringLiteral("id\"") + drop) + "=eq.1",
        "/rest/v1/test_items?order=" + GatewayClient::encoded(QStringLiteral("id") + drop),
        "/rest/v1/test_items?select=" + GatewayClient::encoded(QStringLiteral("id,(SELECT 1)")),
        "/rest/v1/rpc/" + GatewayClient::encoded(QStringLiteral("test_add") + drop),
        "/rest/v1/rpc/" + GatewayClient::encoded(QStringLiteral("pg_catalog.pg_sleep")),
    };
    for (const QByteArray& path : paths) {
        const HttpResult result = client.as(&user, path.contains("/rpc/") ? "POST" : "GET", path, "{}");
        EXPECT_GE(result.status, 400) << path.toStdString();
        EXPECT_LT(result.status, 500) << path.toStdString();
    }
    const HttpResult conflict = client.as(&user, "POST", "/rest/v1/test_items?on_conflict=" + GatewayClient::encoded(QStringLiteral("id) DO NOTHING") + drop),
                                          R"({"id": 1, "name": "x"})", {{"Prefer", "resolution=merge-duplicates"}});
    EXPECT_EQ(conflict.status, 400);
    const HttpResult rpcKey = client.as(&user, "POST", "/rest/v1/rpc/test_add",
                                        R"({"p_a": 1, "p_b\" := 1); DROP TABLE public.test_victim; --": 2})");
    EXPECT_EQ(rpcKey.status, 404);
}

TEST_F(RestSafetyTest, HostileValuesAreMatchedLiterally) {
    const QString hostile = QStringLiteral("x'); DROP TABLE public.test_victim; -- \"}\\");
    QJsonObject row{{QStringLiteral("id"), 1}, {QStringLiteral("name"), hostile}};
    ASSERT_EQ(client.as(&user, "POST", "/rest/v1/test_items", QJsonDocument(row).toJson()).status, 201);
    const HttpResult eq = client.as(&user, "GET", "/rest/v1/test_items?name=eq." + GatewayClient::encoded(hostile));
    ASSERT_EQ(eq.status, 200);
    EXPECT_EQ(eq.json().array().size(), 1);
    EXPECT_EQ(eq.json().array().at(0)[QStringLiteral("name")].toString(), hostile);
    QString quoted = hostile;
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("\""), QStringLiteral("\\\""));
    const HttpResult in = client.as(&user, "GET", "/rest/v1/test_items?name=in." +
                                                      GatewayClient::encoded(QStringLiteral("(\"%1\",other)").arg(quoted)));
    ASSERT_EQ(in.status, 200) << in.body.toStdString();
    EXPECT_EQ(in.json().array().size(), 1);
    const HttpResult rpc = client.as(&user, "POST", "/rest/v1/rpc/test_fail",
                                     QJsonDocument(QJsonObject{{QStringLiteral("p_reason"), hostile}}).toJson());
    EXPECT_EQ(rpc.json()[QStringLiteral("message")].toString(), hostile);
}

}  // namespace
