// The table query language beyond single-column filters: or/and trees (nested, negated),
// containment and overlap on arrays and jsonb, renamed and cast columns in select, and a
// clear refusal of embedded relations.
#include "GatewayClient.h"
#include "TestSchema.h"
#include "support/BackendStandIn.h"
#include "PgConnection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

class RestQueryLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        installTestSchema();
        BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
        user = client.signIn(QStringLiteral("query-") + QUuid::createUuid().toString(QUuid::Id128).left(8) +
                                 QStringLiteral("@example.com"),
                             QStringLiteral("Query"));
        ASSERT_EQ(client.as(&user, "POST", "/rest/v1/test_notes", R"([
            {"id": 1, "title": "alpha", "tags": ["talk", "draft"], "data": {"lang": "en", "slides": 10}},
            {"id": 2, "title": "beta, with comma", "tags": ["talk"], "data": {"lang": "fr"}},
            {"id": 3, "title": "gamma", "tags": [], "data": {"lang": "en", "slides": 3}},
            {"id": 4, "title": null, "tags": ["keynote", "draft"], "data": null}])").status, 201);
    }
    GatewayClient client;
    SignedInUser user;
};

TEST_F(RestQueryLanguageTest, FiltersAndLogicTrees) {
    struct Case {
        QByteArray query;
        QList<int> ids;  // the rows answered, by id
    };
    const std::vector<Case> cases{
        {"or=(id.eq.1,title.eq.gamma)", {1, 3}},
        {"or=(id.eq.1,and(title.like.*a*,id.gt.2))", {1, 3}},
        {"and=(id.gt.1,or(title.is.null,title.eq.alpha))", {4}},
        {"not.or=(id.eq.1,id.eq.2)", {3, 4}},
        {"or=(id.eq.1,not.and(id.gt.1,id.lt.4))", {1, 4}},
        {"or=(title.not.eq.alpha,id.eq.1)&id=lt.3", {1, 2}},
        {"or=(title.eq.%22beta,%20with%20comma%22,id.in.(3,4))", {2, 3, 4}},
        {"or=(tags.cs.%7Bkeynote%7D,data.cs.%7B%22slides%22:3%7D)", {3, 4}},
        {"tags=cs.%7Btalk,draft%7D", {1}},
        {"tags=cd.%7Btalk,draft%7D", {1, 2, 3}},
        {"tags=ov.%7Bkeynote,talk%7D", {1, 2, 4}},
        {"tags=not.ov.%7Bdraft%7D", {2, 3}},
        {"data=cs.%7B%22lang%22:%22en%22%7D", {1, 3}},
        {"data=cd.%7B%22lang%22:%22fr%22,%22x%22:1%7D", {2}},
    };
    for (const Case& c : cases) {
        const HttpResult result = client.as(&user, "GET", "/rest/v1/test_notes?select=id&order=id&" + c.query);
        EXPECT_EQ(result.status, 200) << c.query.constData() << ": " << result.body.constData();
        QList<int> ids;
        for (const QJsonValue& row : result.json().array()) ids << row[QStringLiteral("id")].toInt();
        EXPECT_EQ(ids, c.ids) << c.query.constData();
    }
    // The trees apply to writes too.
    ASSERT_EQ(client.as(&user, "DELETE", "/rest/v1/test_notes?or=(id.eq.3,id.eq.4)").status, 204);
    EXPECT_EQ(client.as(&user, "GET", "/rest/v1/test_notes?select=id&order=id").body, R"([{"id":1},{"id":2}])");
}

TEST_F(RestQueryLanguageTest, RenamedAndCastColumns) {
    EXPECT_EQ(client.as(&user, "GET", "/rest/v1/test_notes?select=name:title,id::text&id=eq.1").body,
              R"([{"name":"alpha","id":"1"}])");
    EXPECT_EQ(client.as(&user, "GET", "/rest/v1/test_notes?select=key:id::text,tags&id=eq.2").body,
              R"([{"key":"2","tags":["talk"]}])");
    const HttpResult written = client.as(&user, "PATCH", "/rest/v1/test_notes?id=eq.3&select=heading:title",
                                         R"({"title": "delta"})", {{"Prefer", "return=representation"}});
    EXPECT_EQ(written.body, R"([{"heading":"delta"}])");
}

TEST_F(RestQueryLanguageTest, MistakesAreNamed) {
    struct Case {
        QByteArray query;
        int status;
        QString code;
    };
    const std::vector<Case> cases{
        {"select=id,test_items(name)", 400, QStringLiteral("PGRST200")},
        {"select=id,items:test_items!inner(name)", 400, QStringLiteral("PGRST200")},
        {"select=id::text;drop", 400, QStringLiteral("PGRST100")},
        {"select=id::nosuchtype", 400, QStringLiteral("42704")},
        {"select=id::numeric(10,2)", 400, QStringLiteral("PGRST100")},
        {"select=x:nope", 400, QStringLiteral("42703")},
        {"or=(id.eq.1", 400, QStringLiteral("PGRST100")},
        {"or=(nope.eq.1)", 400, QStringLiteral("42703")},
        {"or=(id.zz.1)", 400, QStringLiteral("PGRST100")},
        {"or=id.eq.1", 400, QStringLiteral("PGRST100")},
        {"or=(title.eq.%22open)", 400, QStringLiteral("PGRST100")},
        {"or=(" + QByteArray("or(").repeated(20) + "id.eq.1" + QByteArray(")").repeated(20) + ")", 400,
         QStringLiteral("PGRST100")},
    };
    for (const Case& c : cases) {
        const HttpResult result = client.as(&user, "GET", "/rest/v1/test_notes?" + c.query);
        EXPECT_EQ(result.status, c.status) << c.query.constData() << ": " << result.body.constData();
        EXPECT_EQ(result.json()[QStringLiteral("code")].toString(), c.code) << c.query.constData();
    }
    const HttpResult embedded = client.as(&user, "GET", "/rest/v1/test_notes?select=id,test_items(name)");
    EXPECT_TRUE(embedded.json()[QStringLiteral("message")].toString().contains(QStringLiteral("not offered")));
}

}  // namespace
