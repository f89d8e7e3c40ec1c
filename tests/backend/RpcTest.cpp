// Remote procedures through /rest/v1/rpc.
#include "GatewayClient.h"
#include "TestSchema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

class RpcTest : public testing::Test {
protected:
    void SetUp() override {
        installTestSchema();
        clearTestItems();
        user = client.signIn(QStringLiteral("rpc@example.com"), QStringLiteral("Rpc"));
    }
    HttpResult call(const char* name, const QByteArray& body, const SignedInUser* who = nullptr) {
        return client.as(who ? who : &user, "POST", QByteArray("/rest/v1/rpc/") + name, body);
    }
    GatewayClient client;
    SignedInUser user;
};

TEST_F(RpcTest, NamedArgumentsAndDefaults) {
    EXPECT_EQ(call("test_add", R"({"p_a": 2, "p_b": 3})").body, "5");
    EXPECT_EQ(call("test_add", R"({"p_a": 2})").body, "12");
    EXPECT_EQ(call("test_add", R"({"p_b": 2})").status, 404);
    EXPECT_EQ(call("test_add", R"({"p_a": 2, "p_c": 1})").status, 404);
    EXPECT_EQ(call("test_count_ids", R"({"p_ids": ["9b2f0d3e-58b4-4a4e-9c55-0e6f43f1a001", "9b2f0d3e-58b4-4a4e-9c55-0e6f43f1a002"]})").body, "2");
    EXPECT_EQ(call("no_such_procedure", "{}").status, 404);
    EXPECT_EQ(client.as(&user, "GET", "/rest/v1/rpc/test_add?p_a=1").status, 405);
}

TEST_F(RpcTest, SetsVoidAndFailures) {
    ASSERT_EQ(client.as(&user, "POST", "/rest/v1/test_items", R"([{"id": 1, "name": "a", "score": 5}, {"id": 2, "name": "b", "score": 50}])").status, 201);
    const HttpResult rows = call("test_items_above", R"({"p_score": 10})");
    ASSERT_EQ(rows.status, 200);
    ASSERT_EQ(rows.json().array().size(), 1);
    EXPECT_EQ(rows.json().array().at(0)[QStringLiteral("id")].toInt(), 2);
    // A set asked for as one object: the object when exactly one row, otherwise refused.
    const Headers single{{"Accept", "application/vnd.pgrst.object+json"}};
    const HttpResult one = client.as(&user, "POST", "/rest/v1/rpc/test_items_above", R"({"p_score": 10})", single);
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(one.json().object()[QStringLiteral("id")].toInt(), 2);
    for (const char* body : {R"({"p_score": 1})", R"({"p_score": 100})"}) {
        const HttpResult refused = client.as(&user, "POST", "/rest/v1/rpc/test_items_above", body, single);
        EXPECT_EQ(refused.status, 406) << body;
        EXPECT_EQ(refused.json()[QStringLiteral("code")].toString(), QStringLiteral("PGRST116"));
    }
    EXPECT_EQ(call("test_nothing", "").status, 204);
    const HttpResult failed = call("test_fail", R"({"p_reason": "no such slide"})");
    EXPECT_EQ(failed.status, 400);
    EXPECT_EQ(failed.json()[QStringLiteral("code")].toString(), QStringLiteral("P0001"));
    EXPECT_EQ(failed.json()[QStringLiteral("message")].toString(), QStringLiteral("no such slide"));
    EXPECT_EQ(failed.json()[QStringLiteral("hint")].toString(), QStringLiteral("try again"));
}

TEST_F(RpcTest, BluetoothSecretIsStablePerAccountAndPrivate) {
    const HttpResult first = call("ble_account_secret", "");
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QString text = QJsonDocument::fromJson("[" + first.body + "]").array().at(0).toString();
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()).size(), 32);
    EXPECT_EQ(call("ble_account_secret", "").body, first.body);
    const SignedInUser other = client.signIn(QStringLiteral("rpc-other@example.com"), QStringLiteral("Other"));
    EXPECT_NE(call("ble_account_secret", "", &other).body, first.body);
    EXPECT_EQ(client.as(nullptr, "POST", "/rest/v1/rpc/ble_account_secret").status, 401);
}

}  // namespace
