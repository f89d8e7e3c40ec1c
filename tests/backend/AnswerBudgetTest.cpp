// Answers under bounds: the memory and disk they hold in flight come from one budget shared
// out by account and by client address, every answer (procedures' by POST included) is
// written as its rows come, a row past the bound is refused, and ranges and statuses are the
// hosted REST layer's.
#include "AnswerBudget.h"
#include "GatewayClient.h"
#include "OwnGateway.h"
#include "PgConnection.h"
#include "SourceClient.h"
#include "TestSchema.h"
#include "support/BackendStandIn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;
using tamvelo::backend::AnswerBudget;

namespace {

constexpr qint64 kMb = 1024 * 1024;

// Procedures over the test tables: a set of rows, and a set of single values.
void installAnswerProcedures() {
    installTestSchema();
    BackendStandIn::shared().database().execScript(R"sql(
CREATE OR REPLACE FUNCTION public.test_notes_all() RETURNS SETOF public.test_notes LANGUAGE sql STABLE AS
  'SELECT * FROM public.test_notes ORDER BY id';
CREATE OR REPLACE FUNCTION public.test_numbers(p_n int) RETURNS SETOF int LANGUAGE sql STABLE AS
  'SELECT generate_series(1, p_n)';
CREATE OR REPLACE FUNCTION public.test_notes_add(p_id int, p_title text) RETURNS public.test_notes LANGUAGE sql VOLATILE AS
  'INSERT INTO public.test_notes (id, title) VALUES (p_id, p_title) RETURNING *';
GRANT EXECUTE ON FUNCTION public.test_notes_all(), public.test_numbers(int), public.test_notes_add(int, text) TO authenticated;
)sql");
}

// `count` notes of `bytes` characters each, owned by `user`.
void addNotes(const SignedInUser& user, int firstId, int count, int bytes) {
    BackendStandIn::shared().database().exec(
        "INSERT INTO public.test_notes (id, owner, title) SELECT n, $1::uuid, repeat('x', $4::int) "
        "FROM generate_series($2::int, $2::int + $3::int - 1) n",
        {user.userId.toUtf8(), QByteArray::number(firstId), QByteArray::number(count), QByteArray::number(bytes)});
}

TEST(AnswerBudgetTest, EachAccountAndAddressHoldsOnlyItsShare) {
    qint64 freeBytes = 100 * kMb;
    AnswerBudget budget({400, 4000, 1000, 4}, {}, [&](const QString&) { return freeBytes; });
    using Kind = AnswerBudget::Kind;
    auto alice = budget.claim("alice", "127.0.0.2");
    EXPECT_TRUE(alice->take(Kind::Memory, 100));
    EXPECT_FALSE(alice->take(Kind::Memory, 1)) << "her share is spent";
    EXPECT_FALSE(budget.claim("alice", "127.0.0.3")->take(Kind::Memory, 1)) << "from another address too";
    EXPECT_FALSE(budget.claim("bob", "127.0.0.2")->take(Kind::Memory, 1)) << "her address's share is spent";
    EXPECT_FALSE(budget.claim("", "127.0.0.2")->take(Kind::Memory, 1)) << "without an account too";
    std::vector<std::shared_ptr<AnswerBudget::Claim>> others;
    for (const char* address : {"127.0.0.4", "127.0.0.5", "127.0.0.6"}) {
        others.push_back(budget.claim("", address));
        EXPECT_TRUE(others.back()->take(Kind::Memory, 100)) << address;
    }
    const auto late = budget.claim("carol", "127.0.0.7");
    EXPECT_FALSE(late->take(Kind::Memory, 1)) << "the whole budget is held";
    alice.reset();
    EXPECT_TRUE(late->take(Kind::Memory, 100)) << "a finished answer gives its part back";
    EXPECT_EQ(budget.inUse(Kind::Memory), 400);

    // The disk budget is apart, and never leaves the disk less than its floor free.
    EXPECT_TRUE(late->take(Kind::Disk, 500));
    freeBytes = 1500;
    EXPECT_FALSE(late->take(Kind::Disk, 501));
    EXPECT_TRUE(late->take(Kind::Disk, 500));
    EXPECT_EQ(budget.inUse(Kind::Disk), 1000);
}

// Slow readers of one account hold no more than its share of the spill files, whatever
// addresses they come from and whether they read a table or a procedure by POST; another
// account's answer still arrives, and so, whole, does each slow reader's.
TEST(AnswerBudgetTest, SlowReadersOfOneAccountHoldOnlyItsShareOfTheDisk) {
    installAnswerProcedures();
    BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        config.limits.answers.diskBytes = 96 * kMb;  // a share of 24 MB
        config.limits.answers.diskFloorBytes = 0;
    });
    const GatewayClient signIns(gateway.url(), gateway.anonKey());
    const SignedInUser flooder = signIns.signInNewUser(QStringLiteral("flooder"));
    const SignedInUser other = signIns.signInNewUser(QStringLiteral("other"));
    // 20 MB each: more than the sockets' buffers take in, so an unread answer stays in flight.
    addNotes(flooder, 1, 200, 100'000);
    addNotes(other, 1001, 200, 100'000);
    const SourceClient first(SourceClient::loopback(2), gateway.url(), gateway.anonKey());
    const SourceClient second(SourceClient::loopback(3), gateway.url(), gateway.anonKey());
    const SourceClient third(SourceClient::loopback(4), gateway.url(), gateway.anonKey());

    const auto slow = first.start(&flooder, "GET", "/rest/v1/test_notes?select=id,title&order=id");
    ASSERT_EQ(SourceClient::finishHead(*slow).status, 200);
    const HttpResult refused = second.as(&flooder, "POST", "/rest/v1/rpc/test_notes_all", "{}");
    EXPECT_EQ(refused.status, 503);
    EXPECT_TRUE(refused.body.contains("try again")) << refused.body.constData();
    EXPECT_FALSE(refused.headers.contains("content-range"));
    const HttpResult others = third.as(&other, "POST", "/rest/v1/rpc/test_notes_all", "{}");
    ASSERT_EQ(others.status, 200);
    EXPECT_EQ(others.headers.value("content-range"), "0-199/*");
    EXPECT_EQ(QJsonDocument::fromJson(others.body).array().size(), 200);

    const HttpResult whole = SourceClient::finish(*slow);
    EXPECT_EQ(QJsonDocument::fromJson(whole.body).array().size(), 200);
}

// A write commits only once its answer is whole and its room held: one whose answer the
// budget cannot hold is taken back and answered "try again", so a retry never writes twice.
TEST(AnswerBudgetTest, AWriteCommitsOnlyWhenItsAnswerIsHeld) {
    installAnswerProcedures();
    BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        config.limits.answers.memoryBytes = 256 * 1024;  // a share of 64 KB
    });
    const GatewayClient client(gateway.url(), gateway.anonKey());
    const SignedInUser user = client.signInNewUser(QStringLiteral("Writer"));
    BackendStandIn::shared().database().exec("INSERT INTO public.test_notes (id, owner, title) VALUES (1, $1::uuid, 'old')",
                                             {user.userId.toUtf8()});
    const Headers representation{{"Prefer", "return=representation"}};
    struct Case {
        const char* what;
        QByteArray method, path;
        int id;
        QByteArray bodyFor(const QString& title) const {
            if (method == "PATCH") return GatewayClient::body({{QStringLiteral("title"), title}});
            const QJsonObject row{{path.contains("rpc") ? QStringLiteral("p_id") : QStringLiteral("id"), id},
                                  {path.contains("rpc") ? QStringLiteral("p_title") : QStringLiteral("title"), title}};
            return GatewayClient::body(row);
        }
    };
    const Case cases[] = {
        {"insert", "POST", "/rest/v1/test_notes", 10},
        {"update", "PATCH", "/rest/v1/test_notes?id=eq.1", 1},
        {"procedure", "POST", "/rest/v1/rpc/test_notes_add", 20},
    };
    const auto titleOf = [](int id) {
        const tamvelo::backend::PgResult row =
            BackendStandIn::shared().database().exec("SELECT title FROM public.test_notes WHERE id = $1", {QByteArray::number(id)});
        return row.rows() == 1 ? row.text(0, 0).left(20).toStdString() : std::string("<none>");
    };
    for (const Case& c : cases) {
        const QString large(100'000, QLatin1Char('L'));
        const HttpResult refused = client.as(&user, c.method, c.path, c.bodyFor(large), representation);
        EXPECT_EQ(refused.status, 503) << c.what;
        EXPECT_TRUE(refused.body.contains("try again")) << c.what << refused.body.left(200).constData();
        EXPECT_EQ(titleOf(c.id), c.method == "PATCH" ? "old" : "<none>")
            << c.what << ": a write answered \"try again\" was taken back";

        const HttpResult written = client.as(&user, c.method, c.path, c.bodyFor(QStringLiteral("small")), representation);
        EXPECT_LT(written.status, 300) << c.what << written.body.constData();
        EXPECT_TRUE(written.body.contains("small")) << c.what;
        EXPECT_EQ(titleOf(c.id), "small") << c.what;
    }
}

// A row longer than the bound never reaches the gateway: the database refuses it, clearly,
// however it was asked for.
TEST(RestRowBoundTest, ARowPastTheBoundIsRefused) {
    installAnswerProcedures();
    BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) { config.limits.rest.maxRowBytes = 10'000; });
    const GatewayClient client(gateway.url(), gateway.anonKey());
    const SignedInUser user = client.signInNewUser(QStringLiteral("rows"));
    addNotes(user, 1, 1, 6'000);
    EXPECT_EQ(client.as(&user, "GET", "/rest/v1/test_notes?select=title").status, 200);
    struct Case {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };
    const std::vector<Case> cases{
        {"GET", "/rest/v1/test_notes?select=a:title,b:title", {}},
        {"GET", "/rest/v1/rpc/test_notes_all?select=a:title,b:title", {}},
        {"POST", "/rest/v1/rpc/test_notes_all?select=a:title,b:title", "{}"},
    };
    for (const Case& c : cases) {
        const HttpResult answer = client.as(&user, c.method, c.path, c.body);
        EXPECT_EQ(answer.status, 500) << c.path.constData();
        EXPECT_EQ(answer.json()[QStringLiteral("code")].toString(), QStringLiteral("54000")) << c.path.constData();
        EXPECT_TRUE(answer.json()[QStringLiteral("message")].toString().contains(QStringLiteral("10000 bytes")))
            << answer.body.constData();
        EXPECT_FALSE(answer.headers.contains("content-range"));
    }
    // A HEAD is sent no row, only each row's length: the long one is counted, not refused.
    const HttpResult head = client.as(&user, "HEAD", "/rest/v1/rpc/test_notes_all?select=a:title,b:title");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.value("content-range"), "0-0/*");
    // A write answers its rows the same way, and is then not made.
    const HttpResult write = client.as(&user, "PATCH", "/rest/v1/test_notes?id=eq.1&select=a:title,b:title",
                                       R"({"title": "short enough? no"})", {{"Prefer", "return=representation"}});
    EXPECT_EQ(write.status, 200) << write.body.constData();
    const HttpResult longWrite = client.as(&user, "PATCH", "/rest/v1/test_notes?id=eq.1&select=a:title,b:title",
                                           GatewayClient::body({{"title", QString(6'000, u'y')}}),
                                           {{"Prefer", "return=representation"}});
    EXPECT_EQ(longWrite.status, 500);
    EXPECT_EQ(client.as(&user, "GET", "/rest/v1/test_notes?select=title").json()[0][QStringLiteral("title")].toString(),
              QStringLiteral("short enough? no"));
}

// Ranges and statuses as the hosted REST layer gives them, for tables and procedures alike.
TEST(RestRangesTest, RangesAndStatusesFollowTheHostedLayer) {
    installAnswerProcedures();
    BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
    const OwnGateway byRows([](tamvelo::backend::GatewayConfig& config) { config.limits.rest.maxRows = 2; });
    const GatewayClient client(byRows.url(), byRows.anonKey());
    const SignedInUser user = client.signInNewUser(QStringLiteral("Ranges"));
    addNotes(user, 1, 4, 1);
    struct Case {
        QByteArray method;
        QByteArray path;
        bool exactCount;
        int status;
        QByteArray range;  // empty: none
        QByteArray body;   // empty: not compared
    };
    const std::vector<Case> cases{
        // Without a total nobody can tell a part: 200, as the hosted layer answers.
        {"GET", "/rest/v1/test_notes?select=id&order=id", false, 200, "0-1/*", R"([{"id":1},{"id":2}])"},
        {"GET", "/rest/v1/test_notes?select=id&order=id", true, 206, "0-1/4", R"([{"id":1},{"id":2}])"},
        {"GET", "/rest/v1/test_notes?select=id&order=id&limit=1", true, 206, "0-0/4", R"([{"id":1}])"},
        {"GET", "/rest/v1/test_notes?select=id&order=id&offset=3", true, 206, "3-3/4", R"([{"id":4}])"},
        {"GET", "/rest/v1/test_notes?select=id&offset=4", true, 206, "*/4", "[]"},
        {"GET", "/rest/v1/test_notes?select=id&offset=9", true, 416, "*/4", {}},
        {"GET", "/rest/v1/test_notes?select=id&id=gt.9", true, 200, "*/0", "[]"},
        {"GET", "/rest/v1/rpc/test_notes_all?select=id&offset=9", true, 416, "*/4", {}},
        {"POST", "/rest/v1/rpc/test_notes_all?select=id", true, 206, "0-1/4", R"([{"id":1},{"id":2}])"},
        // A set of single values is cut at the bound too, and says so.
        {"GET", "/rest/v1/rpc/test_numbers?p_n=5", false, 200, "0-1/*", "[1,2]"},
        {"POST", "/rest/v1/rpc/test_numbers", false, 200, "0-1/*", "[1,2]"},
        {"HEAD", "/rest/v1/rpc/test_notes_all?select=id", true, 206, "0-1/4", {}},
    };
    for (const Case& c : cases) {
        const Headers prefer = c.exactCount ? Headers{{"Prefer", "count=exact"}} : Headers{};
        const QByteArray body = c.method != "POST" ? QByteArray() : c.path.contains("numbers") ? QByteArray(R"({"p_n": 5})") : QByteArray("{}");
        const HttpResult answer = client.as(&user, c.method, c.path, body, prefer);
        EXPECT_EQ(answer.status, c.status) << c.method.constData() << ' ' << c.path.constData();
        EXPECT_EQ(answer.headers.value("content-range"), c.range) << c.method.constData() << ' ' << c.path.constData();
        if (!c.body.isEmpty()) {
            EXPECT_EQ(answer.body, c.body) << c.path.constData();
        }
        if (c.status == 416) {
            EXPECT_EQ(answer.json()[QStringLiteral("code")].toString(), QStringLiteral("PGRST103"));
        }
    }
}

// An answer that cannot be stored is an error without a range; a HEAD never stores one.
TEST(RestRangesTest, AnAnswerThatCannotBeStoredHasNoRangeAndAHeadStoresNone) {
    installAnswerProcedures();
    BackendStandIn::shared().database().exec("DELETE FROM public.test_notes");
    const OwnGateway broken([](tamvelo::backend::GatewayConfig& config) {
        config.answerFolder = QStringLiteral("/nonexistent-answer-folder");
    });
    const GatewayClient client(broken.url(), broken.anonKey());
    const SignedInUser user = client.signInNewUser(QStringLiteral("Unstored"));
    addNotes(user, 1, 20, 100'000);  // 2 MB: past what stays in memory
    const HttpResult unstored = client.as(&user, "GET", "/rest/v1/test_notes?select=id,title");
    EXPECT_EQ(unstored.status, 500);
    EXPECT_EQ(unstored.json()[QStringLiteral("message")].toString(), QStringLiteral("Cannot store the answer"));
    EXPECT_FALSE(unstored.headers.contains("content-range"));
    const HttpResult head = client.as(&user, "HEAD", "/rest/v1/rpc/test_notes_all?select=id,title", {}, {{"Prefer", "count=exact"}});
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.value("content-range"), "0-19/20");
}

}  // namespace
