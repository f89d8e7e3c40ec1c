// Tables through /rest/v1: filters, ordering, paging, counting and writes.
#include "GatewayClient.h"
#include "TestSchema.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

class RestTablesTest : public testing::Test {
protected:
    void SetUp() override {
        installTestSchema();
        clearTestItems();
        owner = client.signIn(QStringLiteral("owner@example.com"), QStringLiteral("Owner"));
        const HttpResult seeded = client.as(&owner, "POST", "/rest/v1/test_items", R"([
            {"id": 1, "name": "alpha", "score": 10, "tag": "red"},
            {"id": 2, "name": "Beta", "score": 20, "tag": null},
            {"id": 3, "name": "gamma", "score": 30, "tag": "blue"},
            {"id": 4, "name": "a,b", "score": 40, "tag": "red"},
            {"id": 5, "name": "delta", "score": null, "tag": "green"}])");
        ASSERT_EQ(seeded.status, 201) << seeded.body.toStdString();
    }

    static QList<int> ids(const HttpResult& result) {
        QList<int> out;
        for (const QJsonValue& row : result.json().array()) out << row[QStringLiteral("id")].toInt();
        return out;
    }

    GatewayClient client;
    SignedInUser owner;
};

struct FilterCase {
    const char* name;
    const char* query;
    QList<int> expected;  // in answer order when the query orders, else sorted
    bool ordered = false;
};
TAMVELO_PRINT_CASE_BY_NAME(FilterCase)

class RestFilterTest : public RestTablesTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(RestFilterTest, AnswersTheMatchingRows) {
    const FilterCase& c = GetParam();
    const HttpResult result = client.as(&owner, "GET", QByteArray("/rest/v1/test_items?") + c.query);
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    QList<int> got = ids(result);
    if (!c.ordered) std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RestFilterTest,
    testing::Values(FilterCase{"EqText", "name=eq.alpha", {1}}, FilterCase{"NeqSkipsNull", "tag=neq.red", {3, 5}},
                    FilterCase{"Gt", "score=gt.20", {3, 4}}, FilterCase{"Gte", "score=gte.20", {2, 3, 4}},
                    FilterCase{"Lt", "score=lt.20", {1}}, FilterCase{"Lte", "score=lte.20", {1, 2}},
                    FilterCase{"IsNull", "tag=is.null", {2}}, FilterCase{"NotIsNull", "tag=not.is.null", {1, 3, 4, 5}},
                    FilterCase{"In", "id=in.(1,3)", {1, 3}},
                    FilterCase{"InQuotedComma", "name=in.(%22a,b%22,alpha)", {1, 4}},
                    FilterCase{"IlikeInside", "name=ilike.*ET*", {2}}, FilterCase{"IlikePrefix", "name=ilike.a*", {1, 4}},
                    FilterCase{"LikeKeepsCase", "name=like.b*", {}}, FilterCase{"TwoFilters", "tag=eq.red&score=gt.10", {4}},
                    FilterCase{"OrderDescNullsLast", "order=score.desc.nullslast", {4, 3, 2, 1, 5}, true},
                    FilterCase{"OrderAscNullsFirst", "order=score.asc.nullsfirst", {5, 1, 2, 3, 4}, true},
                    FilterCase{"TwoOrderKeys", "order=tag.asc.nullslast,id.desc", {3, 5, 4, 1, 2}, true},
                    FilterCase{"LimitOffset", "order=id&limit=2&offset=1", {2, 3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    const char* query;
    int status;
    const char* code;
};
TAMVELO_PRINT_CASE_BY_NAME(ErrorCase)

class RestQueryErrorTest : public RestTablesTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(RestQueryErrorTest, RefusesWithAClearError) {
    const ErrorCase& c = GetParam();
    const HttpResult result = client.as(&owner, "GET", QByteArray("/rest/v1/test_items?") + c.query);
    EXPECT_EQ(result.status, c.status) << result.body.toStdString();
    EXPECT_EQ(result.json()[QStringLiteral("code")].toString(), QString::fromLatin1(c.code));
    EXPECT_FALSE(result.json()[QStringLiteral("message")].toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RestQueryErrorTest,
    testing::Values(ErrorCase{"UnknownColumn", "nope=eq.1", 400, "42703"},
                    ErrorCase{"UnknownOperator", "id=approx.1", 400, "PGRST100"},
                    ErrorCase{"BadIsValue", "tag=is.maybe", 400, "PGRST100"},
                    ErrorCase{"NegativeLimit", "limit=-1", 400, "PGRST100"},
                    ErrorCase{"WrongValueType", "id=eq.abc", 400, "22P02"},
                    ErrorCase{"UnknownOrderColumn", "order=nope.desc", 400, "42703"},
                    ErrorCase{"BadOrderModifier", "order=id.sideways", 400, "PGRST100"},
                    ErrorCase{"UnclosedInList", "id=in.(1,2", 400, "PGRST100"},
                    ErrorCase{"UnknownSelectColumn", "select=id,nope", 400, "42703"},
                    ErrorCase{"EmbeddedSelect", "select=id,owner(*)", 400, "PGRST200"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestTablesTest, SelectReturnsOnlyTheNamedColumns) {
    const HttpResult result = client.as(&owner, "GET", "/rest/v1/test_items?select=id,name&id=eq.1");
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(result.json().array().at(0).toObject().keys(), (QStringList{"id", "name"}));
}

TEST_F(RestTablesTest, RangeHeaderPagesAndReportsTheSpan) {
    const HttpResult result = client.as(&owner, "GET", "/rest/v1/test_items?order=id", {}, {{"Range", "1-2"}});
    ASSERT_EQ(result.status, 200);
    EXPECT_EQ(ids(result), (QList<int>{2, 3}));
    EXPECT_EQ(result.headers.value("content-range"), "1-2/*");
}

TEST_F(RestTablesTest, ExactCountWithHeadAndWithAPage) {
    const HttpResult head = client.as(&owner, "HEAD", "/rest/v1/test_items?tag=not.is.null", {}, {{"Prefer", "count=exact"}});
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    EXPECT_EQ(head.headers.value("content-range"), "*/4");
    const HttpResult page = client.as(&owner, "GET", "/rest/v1/test_items?limit=2&order=id", {}, {{"Prefer", "count=exact"}});
    EXPECT_EQ(page.headers.value("content-range"), "0-1/5");
}

TEST_F(RestTablesTest, SingleObjectNeedsExactlyOneRow) {
    const Headers single{{"Accept", "application/vnd.pgrst.object+json"}};
    const HttpResult one = client.as(&owner, "GET", "/rest/v1/test_items?id=eq.3", {}, single);
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(one.json().object()[QStringLiteral("name")].toString(), QStringLiteral("gamma"));
    for (const char* query : {"id=gt.1", "id=eq.99"}) {
        const HttpResult refused = client.as(&owner, "GET", QByteArray("/rest/v1/test_items?") + query, {}, single);
        EXPECT_EQ(refused.status, 406) << query;
        EXPECT_EQ(refused.json()[QStringLiteral("code")].toString(), QStringLiteral("PGRST116"));
    }
}

TEST_F(RestTablesTest, InsertFillsDefaultsAndAnswersAsPreferred) {
    const HttpResult full = client.as(&owner, "POST", "/rest/v1/test_items", R"({"id": 6, "name": "new"})",
                                      {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    ASSERT_EQ(full.status, 201) << full.body.toStdString();
    EXPECT_EQ(full.json()[QStringLiteral("owner")].toString(), owner.userId);
    EXPECT_TRUE(full.json()[QStringLiteral("score")].isNull());
    const HttpResult minimal = client.as(&owner, "POST", "/rest/v1/test_items", R"({"id": 7, "name": "quiet"})");
    EXPECT_EQ(minimal.status, 201);
    EXPECT_TRUE(minimal.body.isEmpty());
    const HttpResult duplicate = client.as(&owner, "POST", "/rest/v1/test_items", R"({"id": 7, "name": "again"})");
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.json()[QStringLiteral("code")].toString(), QStringLiteral("23505"));
}

// Objects without keys insert rows of defaults, one per object; a table that needs a value
// refuses them with a clear error.
TEST_F(RestTablesTest, EmptyObjectsInsertRowsOfDefaults) {
    struct Case {
        const char* name;
        QByteArray path;
        QByteArray body;
        int status;
        int rows;
    };
    const std::vector<Case> cases{
        {"EmptyObject", "/rest/v1/test_defaults", "{}", 201, 1},
        {"TwoEmptyObjects", "/rest/v1/test_defaults", "[{}, {}]", 201, 2},
        {"EmptyArray", "/rest/v1/test_defaults", "[]", 201, 0},
        {"TableNeedsValues", "/rest/v1/test_items", "{}", 400, 0},
    };
    for (const Case& c : cases) {
        const HttpResult result = client.as(&owner, "POST", c.path, c.body, {{"Prefer", "return=representation"}});
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body.toStdString();
        if (c.status != 201) continue;
        const QJsonArray rows = result.json().array();
        EXPECT_EQ(rows.size(), c.rows) << c.name;
        for (const QJsonValue& row : rows) {
            EXPECT_EQ(row[QStringLiteral("owner")].toString(), owner.userId) << c.name;
            EXPECT_EQ(row[QStringLiteral("note")].toString(), QStringLiteral("blank")) << c.name;
        }
    }
    EXPECT_EQ(client.as(&owner, "POST", "/rest/v1/test_items", "{}").json()[QStringLiteral("code")].toString(),
              QStringLiteral("23502"));
    EXPECT_EQ(ids(client.as(&owner, "GET", "/rest/v1/test_items?order=id")), (QList<int>{1, 2, 3, 4, 5}));
}

// An answer larger than what the gateway keeps in memory for a client arrives whole.
TEST_F(RestTablesTest, ALargeAnswerArrivesWhole) {
    QJsonArray rows;
    for (int id = 100; id < 1600; ++id)
        rows.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QString(1000, QLatin1Char('a' + id % 26))}});
    ASSERT_EQ(client.as(&owner, "POST", "/rest/v1/test_items", QJsonDocument(rows).toJson(QJsonDocument::Compact)).status, 201);
    const HttpResult all = client.as(&owner, "GET", "/rest/v1/test_items?id=gte.100&order=id");
    ASSERT_EQ(all.status, 200);
    EXPECT_GT(all.body.size(), 1024 * 1024);
    const QJsonArray got = all.json().array();
    ASSERT_EQ(got.size(), 1500);
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i][QStringLiteral("name")].toString(), QString(1000, QLatin1Char('a' + (100 + i) % 26))) << i;
}

TEST_F(RestTablesTest, UpsertMergesAndKeepsColumnsThatWereLeftOut) {
    const QByteArray path = "/rest/v1/user_profiles?on_conflict=user_id";
    const Headers merge{{"Prefer", "return=representation,resolution=merge-duplicates"}};
    const QString id = owner.userId;
    ASSERT_EQ(client.as(&owner, "POST", path,
                        QStringLiteral(R"({"user_id": "%1", "display_name": "A", "avatar_url": "http://x/a.jpg"})").arg(id).toUtf8(), merge)
                  .status,
              201);
    const HttpResult merged = client.as(&owner, "POST", path,
                                        QStringLiteral(R"({"user_id": "%1", "display_name": "B"})").arg(id).toUtf8(), merge);
    ASSERT_EQ(merged.status, 201) << merged.body.toStdString();
    const QJsonObject row = merged.json().array().at(0).toObject();
    EXPECT_EQ(row[QStringLiteral("display_name")].toString(), QStringLiteral("B"));
    EXPECT_EQ(row[QStringLiteral("avatar_url")].toString(), QStringLiteral("http://x/a.jpg"));
    const HttpResult ignored = client.as(&owner, "POST", path,
                                         QStringLiteral(R"({"user_id": "%1", "display_name": "C"})").arg(id).toUtf8(),
                                         {{"Prefer", "return=representation,resolution=ignore-duplicates"}});
    EXPECT_EQ(ignored.json().array().size(), 0);
}

TEST_F(RestTablesTest, PatchChangesOnlyFilteredRows) {
    const HttpResult patched = client.as(&owner, "PATCH", "/rest/v1/test_items?tag=eq.red", R"({"score": 99})",
                                         {{"Prefer", "return=representation"}});
    ASSERT_EQ(patched.status, 200) << patched.body.toStdString();
    EXPECT_EQ(ids(patched).size(), 2);
    EXPECT_EQ(ids(client.as(&owner, "GET", "/rest/v1/test_items?score=eq.99&order=id")), (QList<int>{1, 4}));
    const HttpResult quiet = client.as(&owner, "PATCH", "/rest/v1/test_items?id=eq.2", R"({"name": "beta"})");
    EXPECT_EQ(quiet.status, 204);
}

TEST_F(RestTablesTest, SingleObjectWriteOfSeveralRowsChangesNothing) {
    const HttpResult refused = client.as(&owner, "PATCH", "/rest/v1/test_items?tag=eq.red", R"({"score": 1})",
                                         {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(refused.status, 406);
    EXPECT_TRUE(ids(client.as(&owner, "GET", "/rest/v1/test_items?score=eq.1")).isEmpty());
}

TEST_F(RestTablesTest, DeleteRemovesFilteredRows) {
    const HttpResult removed = client.as(&owner, "DELETE", "/rest/v1/test_items?id=in.(1,2)", {},
                                         {{"Prefer", "return=representation"}});
    ASSERT_EQ(removed.status, 200);
    EXPECT_EQ(ids(removed).size(), 2);
    EXPECT_EQ(client.as(&owner, "DELETE", "/rest/v1/test_items?id=eq.3").status, 204);
    EXPECT_EQ(ids(client.as(&owner, "GET", "/rest/v1/test_items?order=id")), (QList<int>{4, 5}));
}

TEST_F(RestTablesTest, BadBodiesAndUnknownTablesAreRefused) {
    EXPECT_EQ(client.as(&owner, "POST", "/rest/v1/test_items", "{not json").status, 400);
    const HttpResult unknownColumn = client.as(&owner, "POST", "/rest/v1/test_items", R"({"id": 8, "colour": "x"})");
    EXPECT_EQ(unknownColumn.status, 400);
    EXPECT_EQ(unknownColumn.json()[QStringLiteral("code")].toString(), QStringLiteral("PGRST204"));
    EXPECT_EQ(client.as(&owner, "GET", "/rest/v1/no_such_table").status, 404);
    EXPECT_EQ(client.as(&owner, "PATCH", "/rest/v1/test_items?id=eq.1", R"([{"name": "x"}])").status, 400);
}

// A change that sets no column touches no row and answers as the hosted REST layer does for
// zero rows; a caller without rights on the table is still refused.
struct EmptyUpdateCase {
    const char* name;
    const char* body;
    QByteArray prefer;
    bool anonymous = false;
    int status = 204;
    QByteArray answer = {};
};
TAMVELO_PRINT_CASE_BY_NAME(EmptyUpdateCase)

class RestEmptyUpdateTest : public RestTablesTest, public testing::WithParamInterface<EmptyUpdateCase> {};

TEST_P(RestEmptyUpdateTest, ChangesNoRow) {
    const EmptyUpdateCase& c = GetParam();
    const HttpResult before = client.as(&owner, "GET", "/rest/v1/test_items?order=id");
    Headers headers;
    if (!c.prefer.isEmpty()) headers.append({"Prefer", c.prefer});
    const HttpResult result = client.as(c.anonymous ? nullptr : &owner, "PATCH", "/rest/v1/test_items?tag=eq.red", c.body, headers);
    EXPECT_EQ(result.status, c.status) << result.body.toStdString();
    if (c.status < 300) {
        EXPECT_EQ(result.body, c.answer);
        EXPECT_EQ(result.headers.value("content-range"), c.prefer.contains("count=exact") ? "*/0" : "*/*");
    }
    EXPECT_EQ(client.as(&owner, "GET", "/rest/v1/test_items?order=id").body, before.body);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RestEmptyUpdateTest,
    testing::Values(EmptyUpdateCase{"EmptyObject", "{}", {}},
                    EmptyUpdateCase{"EmptyArray", "[]", {}},
                    EmptyUpdateCase{"ArrayOfAnEmptyObject", "[{}]", {}},
                    EmptyUpdateCase{"RowsAsked", "{}", "return=representation", false, 200, "[]"},
                    EmptyUpdateCase{"ExactCount", "{}", "count=exact", false, 204, {}},
                    EmptyUpdateCase{"NoRightsOnTheTable", "{}", {}, true, 401}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
