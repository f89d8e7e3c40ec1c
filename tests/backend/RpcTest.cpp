// Remote procedures through /rest/v1/rpc.
#include "GatewayClient.h"
#include "TestSchema.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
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

TEST_F(RpcTest, SetsTakeTheTableQueryLanguage) {
    ASSERT_EQ(client.as(&user, "POST", "/rest/v1/test_items",
                        R"([{"id": 1, "name": "a", "score": 5}, {"id": 2, "name": "b", "score": 50},
                            {"id": 3, "name": "c", "score": 70}, {"id": 4, "name": "d", "score": 90}])").status, 201);
    struct Case {
        const char* name;
        QByteArray method, path, body;
        Headers headers;
        int status;
        QByteArray answer;        // the body, when given
        QByteArray contentRange;  // when given
    };
    const Headers exact{{"Prefer", "count=exact"}};
    const std::vector<Case> cases{
        {"select, filter and order", "POST", "/rest/v1/rpc/test_items_above?select=id,name&score=lt.80&order=id.desc",
         R"({"p_score": 10})", {}, 200, R"([{"id":3,"name":"c"},{"id":2,"name":"b"}])", "0-1/*"},
        {"range and exact count", "POST", "/rest/v1/rpc/test_items_above?select=id&order=id", R"({"p_score": 10})",
         {{"Prefer", "count=exact"}, {"Range", "1-1"}}, 206, R"([{"id":3}])", "1-1/3"},
        {"count past the last page", "POST", "/rest/v1/rpc/test_items_above?select=id&offset=10", R"({"p_score": 0})",
         exact, 416, {}, "*/4"},
        {"limit", "POST", "/rest/v1/rpc/test_items_above?select=id&limit=1&order=score.desc", R"({"p_score": 0})", {},
         200, R"([{"id":4}])", {}},
        {"GET of a stable procedure", "GET", "/rest/v1/rpc/test_items_above?p_score=60&select=id&name=neq.d", {}, {}, 200,
         R"([{"id":3}])", {}},
        {"HEAD counts without rows", "HEAD", "/rest/v1/rpc/test_items_above?p_score=0", {}, exact, 200, "", "0-3/4"},
        {"GET of a volatile procedure", "GET", "/rest/v1/rpc/test_add?p_a=1", {}, {}, 405, {}, {}},
        {"GET of a stable procedure that writes after all", "GET", "/rest/v1/rpc/test_stable_but_writes", {}, {}, 405, {}, {}},
        {"unknown column", "POST", "/rest/v1/rpc/test_items_above?select=nope", R"({"p_score": 0})", {}, 400, {}, {}},
        {"unknown filter column", "POST", "/rest/v1/rpc/test_items_above?nope=eq.1", R"({"p_score": 0})", {}, 400, {}, {}},
        {"table result by name", "POST", "/rest/v1/rpc/test_items_bump?select=item&new_score=gt.50&order=item", "{}",
         exact, 200, R"([{"item":2},{"item":3},{"item":4}])", "0-2/3"},
    };
    for (const Case& c : cases) {
        const HttpResult result = client.as(&user, c.method, c.path, c.body, c.headers);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body.toStdString();
        if (!c.answer.isNull()) {
            EXPECT_EQ(result.body, c.answer) << c.name;
        }
        if (!c.contentRange.isNull()) {
            EXPECT_EQ(result.headers.value("content-range"), c.contentRange) << c.name;
        }
    }
    // The volatile procedure ran once, though its rows were also counted.
    const HttpResult scores = client.as(&user, "GET", "/rest/v1/test_items?select=score&order=id");
    EXPECT_EQ(scores.body, R"([{"score":6},{"score":51},{"score":71},{"score":91}])");
    const HttpResult volatileGet = client.as(&user, "GET", "/rest/v1/rpc/test_items_bump");
    EXPECT_EQ(volatileGet.json()[QStringLiteral("code")].toString(), QStringLiteral("PGRST101"));
}

// The hosted table: every P0 code but P0001 (a raised exception) is 500, "no data found" included.
TEST_F(RpcTest, ErrorStatusesFollowTheHostedTable) {
    const std::vector<std::pair<const char*, int>> cases{
        {"P0001", 400}, {"P0002", 500}, {"P0004", 500}, {"23505", 409}, {"23503", 409}, {"23502", 400},
        {"22023", 400}, {"22001", 400}, {"42501", 403}, {"42883", 404}, {"42P01", 404}, {"42P17", 500},
        {"42703", 400}, {"25006", 405}, {"25001", 500}, {"28000", 403}, {"0L000", 403}, {"0P000", 403},
        {"40001", 500}, {"53300", 503}, {"53400", 500}, {"54000", 500}, {"57014", 500}, {"XX000", 500},
        {"HV000", 500}, {"PT402", 402}, {"PT999", 500}, {"2D000", 500}, {"38000", 500}, {"0A000", 400}};
    for (const auto& [state, status] : cases) {
        const HttpResult result = call("test_raise", QByteArray(R"({"p_state": ")") + state + R"("})");
        EXPECT_EQ(result.status, status) << state << ": " << result.body.toStdString();
        EXPECT_EQ(result.json()[QStringLiteral("code")].toString(), QString::fromLatin1(state));
    }
    // Insufficient privilege without a user is a missing sign-in.
    EXPECT_EQ(client.as(nullptr, "POST", "/rest/v1/rpc/test_add", R"({"p_a": 1})").status, 401);
}

// Procedures asked about someone else's row answer as for a row that does not exist: "no
// data found", which the hosted table answers 500.
TEST_F(RpcTest, AStrangersIdIsNotFound) {
    const HttpResult deck = client.as(&user, "POST", "/rest/v1/presentations", R"({"name": "Mine"})",
                                      {{"Prefer", "return=representation"}});
    ASSERT_EQ(deck.status, 201);
    const QString id = deck.json().array().at(0)[QStringLiteral("id")].toString();
    const SignedInUser stranger = client.signInNewUser(QStringLiteral("stranger"));
    for (const char* name : {"restore_presentation", "hard_delete_presentation", "soft_delete_presentation",
                             "duplicate_presentation", "touch_presentation"}) {
        const HttpResult answer = call(name, GatewayClient::body({{"p_presentation_id", id}}), &stranger);
        EXPECT_EQ(answer.status, 500) << name << ": " << answer.body.toStdString();
        EXPECT_EQ(answer.json()[QStringLiteral("code")].toString(), QStringLiteral("P0002")) << name;
    }
    const QByteArray unknown = GatewayClient::body({{"p_control_grant_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    for (const char* name : {"get_control_grant_status", "request_control"}) {
        const HttpResult answer = call(name, unknown, &stranger);
        EXPECT_EQ(answer.status, 500) << name;
        EXPECT_EQ(answer.json()[QStringLiteral("code")].toString(), QStringLiteral("P0002")) << name;
    }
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
