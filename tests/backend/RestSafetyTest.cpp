// Hostile names and values never change the SQL the gateway runs.
#include "support/BackendStandIn.h"
#include "GatewayClient.h"
#include "PgConnection.h"
#include "TestSchema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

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
