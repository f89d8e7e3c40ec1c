#include "ClientTestHelpers.h"
#include "ClientTestSchema.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/MemorySessionStorage.h"
#include "JwtSigner.h"
#include "Platform/JSONCoding.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

const QString kQueryItems = QStringLiteral("client_items");

class TableQueryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { installClientTestSchema(); }
    void SetUp() override {
        user = makeSignedInUser(QStringLiteral("Tables"));
        const std::vector<NewClientItem> rows{
            {QStringLiteral("alpha"), QStringLiteral("Alpha 50%"), 10, QStringLiteral("red")},
            {QStringLiteral("beta"), QStringLiteral("Beta"), 30, std::nullopt},
            {QStringLiteral("gamma"), QStringLiteral("gamma_ray"), std::nullopt, QStringLiteral("blue")},
            {QStringLiteral("delta"), QStringLiteral("Delta, (quoted) \"x\""), 20, QStringLiteral("red")},
        };
        awaitTask(client().from(kQueryItems).insert(rows).execute());
    }
    BackendClient& client() { return *user.client; }
    QStringList slugs(const FilterBuilder& query) {
        QStringList result;
        for (const ClientItem& item : awaitTask(query.value<std::vector<ClientItem>>())) result << item.slug;
        return result;
    }

    TestUser user;
};

struct FilterCase {
    const char* name;
    std::function<void(FilterBuilder&)> apply;
    QStringList expected;  // slugs, ordered by slug
};
TAMVELO_PRINT_CASE_BY_NAME(FilterCase)

class FilterTest : public TableQueryTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, ReadsTheMatchingRows) {
    FilterBuilder query = client().from(kQueryItems).select();
    GetParam().apply(query);
    query.order(QStringLiteral("slug"));
    EXPECT_EQ(slugs(query), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterTest,
    testing::Values(
        FilterCase{"eq_text", [](FilterBuilder& q) { q.eq(QStringLiteral("tag"), "red"); }, {"alpha", "delta"}},
        FilterCase{"eq_number", [](FilterBuilder& q) { q.eq(QStringLiteral("score"), 30); }, {"beta"}},
        FilterCase{"eq_text_with_reserved_characters",
                   [](FilterBuilder& q) { q.eq(QStringLiteral("name"), "Delta, (quoted) \"x\""); }, {"delta"}},
        FilterCase{"neq", [](FilterBuilder& q) { q.neq(QStringLiteral("tag"), "red"); }, {"gamma"}},
        FilterCase{"is_null", [](FilterBuilder& q) { q.is(QStringLiteral("score"), IsValue::Null); }, {"gamma"}},
        FilterCase{"not_is_null", [](FilterBuilder& q) { q.notFilter(QStringLiteral("tag"), "is", "null"); },
                   {"alpha", "delta", "gamma"}},
        FilterCase{"in_list", [](FilterBuilder& q) { q.in(QStringLiteral("slug"), {"beta", "gamma", "nothing"}); },
                   {"beta", "gamma"}},
        FilterCase{"in_list_with_reserved_characters",
                   [](FilterBuilder& q) { q.in(QStringLiteral("name"), {"Delta, (quoted) \"x\"", "Beta"}); },
                   {"beta", "delta"}},
        FilterCase{"in_empty_list", [](FilterBuilder& q) { q.in(QStringLiteral("slug"), {}); }, {}},
        FilterCase{"ilike_any_case", [](FilterBuilder& q) { q.ilike(QStringLiteral("name"), "%A%"); },
                   {"alpha", "beta", "delta", "gamma"}},
        FilterCase{"ilike_escaped_wildcards", [](FilterBuilder& q) { q.ilike(QStringLiteral("name"), "%\\_%"); },
                   {"gamma"}},
        FilterCase{"ilike_escaped_percent", [](FilterBuilder& q) { q.ilike(QStringLiteral("name"), "%50\\%"); },
                   {"alpha"}},
        FilterCase{"range_comparisons",
                   [](FilterBuilder& q) { q.gte(QStringLiteral("score"), 10).lt(QStringLiteral("score"), 30); },
                   {"alpha", "delta"}},
        FilterCase{"combined_filters_all_hold",
                   [](FilterBuilder& q) { q.eq(QStringLiteral("tag"), "red").gt(QStringLiteral("score"), 15); },
                   {"delta"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableQueryTest, OrderLimitOffsetAndRangePageThroughRows) {
    auto ordered = [&] {
        return client().from(kQueryItems).select().order(QStringLiteral("score"), {false, false});
    };
    EXPECT_EQ(slugs(ordered()), (QStringList{"beta", "delta", "alpha", "gamma"}));
    EXPECT_EQ(slugs(client().from(kQueryItems).select().order(QStringLiteral("score"), {true, true})),
              (QStringList{"gamma", "alpha", "delta", "beta"}));
    EXPECT_EQ(slugs(ordered().limit(2)), (QStringList{"beta", "delta"}));
    EXPECT_EQ(slugs(ordered().limit(2).offset(2)), (QStringList{"alpha", "gamma"}));
    EXPECT_EQ(slugs(ordered().range(1, 2)), (QStringList{"delta", "alpha"}));
    EXPECT_EQ(slugs(client()
                        .from(kQueryItems)
                        .select()
                        .order(QStringLiteral("tag"), {true, false})
                        .order(QStringLiteral("slug"), {false})),
              (QStringList{"gamma", "delta", "alpha", "beta"}));
}

TEST_F(TableQueryTest, SelectListNamesTheColumnsSent) {
    const QJsonArray rows = awaitTask(client()
                                               .from(kQueryItems)
                                               .select(QStringLiteral("slug, score"))
                                               .eq(QStringLiteral("slug"), "beta")
                                               .value<QJsonValue>())
                                .toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject(), (QJsonObject{{"slug", "beta"}, {"score", 30}}));
}

TEST_F(TableQueryTest, SingleAnswersWithOneObjectOrFails) {
    const ClientItem beta = awaitTask(
        client().from(kQueryItems).select().eq(QStringLiteral("slug"), "beta").single().value<ClientItem>());
    EXPECT_EQ(beta.name, QStringLiteral("Beta"));
    EXPECT_EQ(beta.owner, user.id());
    for (auto query : {client().from(kQueryItems).select().eq(QStringLiteral("slug"), "none").single(),
                       client().from(kQueryItems).select().eq(QStringLiteral("tag"), "red").single()}) {
        const auto error = failureOf<BackendError>(query.execute());
        EXPECT_EQ(error.status(), 406);
        EXPECT_EQ(error.body().code, QStringLiteral("PGRST116"));
    }
}

TEST_F(TableQueryTest, ExactCountWithHeadGivesOnlyTheTotal) {
    const BackendResponse head = awaitTask(
        client().from(kQueryItems).select(QStringLiteral("*"), {true, CountOption::Exact}).eq(QStringLiteral("tag"), "red").execute());
    EXPECT_EQ(head.count, 2);
    EXPECT_TRUE(head.data.isEmpty());
    const BackendResponse page = awaitTask(
        client().from(kQueryItems).select(QStringLiteral("*"), {false, CountOption::Exact}).limit(1).execute());
    EXPECT_EQ(page.count, 4);
    EXPECT_EQ(page.decode<std::vector<ClientItem>>().size(), 1u);
    const BackendResponse uncounted = awaitTask(client().from(kQueryItems).select().execute());
    EXPECT_FALSE(uncounted.count);
}

TEST_F(TableQueryTest, InsertReturnsTheStoredRowWhenAsked) {
    const NewClientItem epsilon{QStringLiteral("epsilon"), QStringLiteral("Epsilon"), 5, std::nullopt};
    const ClientItem stored = awaitTask(client()
                                                 .from(kQueryItems)
                                                 .insert(epsilon, {Returning::Representation})
                                                 .single()
                                                 .value<ClientItem>());
    EXPECT_EQ(stored.slug, QStringLiteral("epsilon"));
    EXPECT_EQ(stored.owner, user.id());
    EXPECT_FALSE(stored.id.isNull());
    EXPECT_TRUE(stored.createdAt.isValid());
    const BackendResponse minimal = awaitTask(
        client().from(kQueryItems).insert(NewClientItem{QStringLiteral("zeta"), QStringLiteral("Zeta")}).execute());
    EXPECT_EQ(minimal.status, 201);
    EXPECT_TRUE(minimal.data.isEmpty());
    // The unique key holds: a second "zeta" is the database's conflict.
    const auto conflict = failureOf<BackendError>(
        client().from(kQueryItems).insert(NewClientItem{QStringLiteral("zeta"), QStringLiteral("Again")}).execute());
    EXPECT_EQ(conflict.status(), 409);
    EXPECT_EQ(conflict.body().code, QStringLiteral("23505"));
}

TEST_F(TableQueryTest, UpdateChangesOnlyTheFilteredRows) {
    const auto changed = awaitTask(client()
                                            .from(kQueryItems)
                                            .update(QJsonObject{{"score", 99}}, {Returning::Representation})
                                            .eq(QStringLiteral("tag"), "red")
                                            .value<std::vector<ClientItem>>());
    EXPECT_EQ(changed.size(), 2u);
    EXPECT_EQ(slugs(client().from(kQueryItems).select().eq(QStringLiteral("score"), 99).order(QStringLiteral("slug"))),
              (QStringList{"alpha", "delta"}));
    EXPECT_EQ(slugs(client().from(kQueryItems).select().eq(QStringLiteral("slug"), "beta")), QStringList{"beta"});
}

TEST_F(TableQueryTest, UpsertMergesOnTheConflictColumnsOrIgnoresDuplicates) {
    const std::vector<NewClientItem> rows{{QStringLiteral("alpha"), QStringLiteral("Alpha Two"), 11, std::nullopt},
                                          {QStringLiteral("omega"), QStringLiteral("Omega"), 1, std::nullopt}};
    UpsertOptions merge;
    merge.onConflict = QStringLiteral("owner,slug");
    merge.returning = Returning::Representation;
    // "owner" is not sent; it comes from the caller, so the conflict target needs both columns.
    const auto written = awaitTask(client().from(kQueryItems).upsert(rows, merge).value<std::vector<ClientItem>>());
    EXPECT_EQ(written.size(), 2u);
    const ClientItem alpha = awaitTask(
        client().from(kQueryItems).select().eq(QStringLiteral("slug"), "alpha").single().value<ClientItem>());
    EXPECT_EQ(alpha.name, QStringLiteral("Alpha Two"));
    EXPECT_EQ(alpha.score, 11);

    UpsertOptions ignore = merge;
    ignore.ignoreDuplicates = true;
    awaitTask(client()
                       .from(kQueryItems)
                       .upsert(NewClientItem{QStringLiteral("alpha"), QStringLiteral("Ignored")}, ignore)
                       .execute());
    EXPECT_EQ(awaitTask(client().from(kQueryItems).select().eq(QStringLiteral("slug"), "alpha").single().value<ClientItem>())
                  .name,
              QStringLiteral("Alpha Two"));
}

TEST_F(TableQueryTest, DeleteRemovesTheFilteredRowsAndCanReturnThem) {
    const auto removed = awaitTask(client()
                                            .from(kQueryItems)
                                            .remove({Returning::Representation})
                                            .in(QStringLiteral("slug"), {"alpha", "beta"})
                                            .value<std::vector<ClientItem>>());
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(slugs(client().from(kQueryItems).select().order(QStringLiteral("slug"))), (QStringList{"delta", "gamma"}));
}

struct SumParams {
    int pFirst;
    int pSecond;
    TAMVELO_JSON_FIELDS(SumParams, pFirst, pSecond)
};

TEST_F(TableQueryTest, ProceduresTakeNamedParametersAndAnswerScalarsOrRows) {
    EXPECT_EQ(awaitTask(client().rpc(QStringLiteral("client_sum"), SumParams{2, 40}).value<int>()), 42);
    EXPECT_EQ(awaitTask(client()
                                 .rpc(QStringLiteral("client_sum"), QJsonObject{{"p_second", 1}, {"p_first", 2}})
                                 .value<int>()),
              3);
    const auto rows = awaitTask(client()
                                         .rpc(QStringLiteral("client_items_scoring"), QJsonObject{{"p_min", 20}})
                                         .value<std::vector<ClientItem>>());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].slug, QStringLiteral("delta"));
    EXPECT_EQ(awaitTask(client().rpc(QStringLiteral("client_items_scoring"), QJsonObject{{"p_min", 100}})
                            .value<std::vector<ClientItem>>())
                  .size(),
              0u);
}

TEST_F(TableQueryTest, AFailingProcedureGivesItsStatusAndErrorBody) {
    const auto error = failureOf<BackendError>(
        client().rpc(QStringLiteral("client_fail"), QJsonObject{{"p_reason", "quota reached"}}).execute());
    EXPECT_EQ(error.kind(), BackendError::Kind::HttpStatus);
    EXPECT_EQ(error.status(), 400);
    EXPECT_EQ(error.body().code, QStringLiteral("P0001"));
    EXPECT_EQ(error.body().message, QStringLiteral("quota reached"));
    EXPECT_EQ(error.body().hint, QStringLiteral("check the reason"));
    const auto unknown = failureOf<BackendError>(client().rpc(QStringLiteral("no_such_procedure")).execute());
    EXPECT_EQ(unknown.status(), 404);
}

TEST_F(TableQueryTest, AnAnswerOfTheWrongShapeIsADecodingError) {
    const auto wrongType = failureOf<BackendError>(client().rpc(QStringLiteral("client_sum"), SumParams{1, 2}).value<QString>());
    EXPECT_EQ(wrongType.kind(), BackendError::Kind::Decoding);
    ASSERT_TRUE(wrongType.decodingError());
    EXPECT_EQ(wrongType.decodingError()->kind(), json::DecodingError::Kind::TypeMismatch);

    const auto badDate = failureOf<BackendError>(client().rpc(QStringLiteral("client_bad_date")).value<ClientItem>());
    EXPECT_EQ(badDate.kind(), BackendError::Kind::Decoding);
    ASSERT_TRUE(badDate.decodingError());
    EXPECT_EQ(badDate.decodingError()->debugDescription(), QStringLiteral("Expected ISO8601 date string, got: 2024-05-01"));
}

// A client whose stored session carries `accessToken` and claims to be valid for an hour.
std::unique_ptr<BackendClient> clientWithAccessToken(const AuthSession& real, const QByteArray& accessToken) {
    AuthSession forged = real;
    forged.accessToken = accessToken;
    forged.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    auto storage = std::make_shared<MemorySessionStorage>();
    storage->store(QString::fromLatin1(BackendClient::kDefaultStorageKey), QJsonDocument(forged.toJson()).toJson());
    BackendClientOptions options;
    options.sessionStorage = storage;
    options.autoRefreshToken = false;
    return makeStandInClient(options);
}

TEST_F(TableQueryTest, BadOrExpiredTokensAre401) {
    const backend::JwtSigner signer(BackendStandIn::shared().jwtSecret());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject claims{{"sub", user.id().toString(QUuid::WithoutBraces)},
                             {"role", "authenticated"},
                             {"aud", "authenticated"},
                             {"iat", now - 7200},
                             {"exp", now - 3600}};
    QByteArray tampered = user.session.accessToken;
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';
    const QByteArray foreign = backend::JwtSigner("another secret of enough length for hs256").sign(claims);
    for (const QByteArray& token : {signer.sign(claims), tampered, foreign}) {
        auto client = clientWithAccessToken(user.session, token);
        const auto error = failureOf<BackendError>(client->from(kQueryItems).select().execute());
        EXPECT_EQ(error.kind(), BackendError::Kind::HttpStatus);
        EXPECT_EQ(error.status(), 401);
        EXPECT_FALSE(error.body().code.isEmpty());
    }
}

TEST_F(TableQueryTest, CancellingARequestIsNotAFailure) {
    CancellationToken token;
    auto task = client().from(kQueryItems).select().execute(token);
    token.cancel();
    EXPECT_THROW(awaitTask(std::move(task)), CancellationError);
    CancellationToken already;
    already.cancel();
    EXPECT_THROW(awaitTask(client().from(kQueryItems).select().execute(already)), CancellationError);
}

TEST(TableQueryTransportTest, NamesThatWouldReachAnotherAddressAreRefused) {
    auto client = makeStandInClient();
    for (const QString& name : {QString(), QStringLiteral(".."), QStringLiteral("rpc/client_fail"), QStringLiteral("a/../b")}) {
        try {
            client->from(name);
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const BackendError& error) {
            EXPECT_EQ(error.kind(), BackendError::Kind::InvalidRequest);
        }
        EXPECT_THROW(client->rpc(name), BackendError);
        EXPECT_THROW(client->storage().from(name), BackendError);
    }
}

TEST(TableQueryTransportTest, AnUnreachableBackendIsATransportError) {
    BackendClient client(QUrl(QStringLiteral("http://127.0.0.1:1")), "key");
    const auto error = failureOf<BackendError>(client.from(kQueryItems).select().execute());
    EXPECT_EQ(error.kind(), BackendError::Kind::Transport);
    EXPECT_NE(error.networkErrorCode(), 0);
}

TEST(TableQueryTransportTest, WithoutASessionRequestsGoOutAsTheAnonymousRole) {
    installClientTestSchema();
    auto client = makeStandInClient();
    // Row-level security shows the anonymous role nothing, and refuses its writes.
    const auto error = failureOf<BackendError>(
        client->from(kQueryItems).insert(NewClientItem{QStringLiteral("anon"), QStringLiteral("Anon")}).execute());
    EXPECT_EQ(error.kind(), BackendError::Kind::HttpStatus);
    EXPECT_GE(error.status(), 400);
}

}  // namespace
}  // namespace tamvelo::test
