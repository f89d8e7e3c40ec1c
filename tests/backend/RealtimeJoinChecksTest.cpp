// Joins that the hub decides in the database, under a flood of them: another address's join
// and row changes are not held up, a replaced join is never checked, and the pending checks
// of an address, a user and in all stay within their bounds. Private topics named "probe-..."
// are decided by a policy that waits (so that checks are under way while more arrive) and
// counts the checks of some, which makes the order of events certain, not a matter of speed.
#include "GatewayClient.h"
#include "OwnGateway.h"
#include "RealtimeTestClient.h"
#include "SourceClient.h"
#include "TestSchema.h"
#include "support/BackendStandIn.h"

#include "PgConnection.h"

#include <QJsonArray>
#include <QUuid>
#include <gtest/gtest.h>
#include <utility>

using namespace tamvelo::test;

namespace {

constexpr int kLongWaitMs = 120'000;

// "probe-slow-*": 200 ms per check; "probe-slower-*": 500 ms; "probe-count-*": counted;
// "probe-held-*": until the test lets its checks go (HeldChecks). All refused.
void installJoinProbe() {
    auto& db = BackendStandIn::shared().database();
    db.execScript(R"sql(
CREATE SEQUENCE IF NOT EXISTS public.test_join_checks;
CREATE OR REPLACE FUNCTION public.test_join_probe(topic text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, public AS $$
BEGIN
  IF topic LIKE 'probe-slow-%' THEN PERFORM pg_sleep(0.2); END IF;
  IF topic LIKE 'probe-slower-%' THEN PERFORM pg_sleep(0.5); END IF;
  IF topic LIKE 'probe-count-%' THEN PERFORM nextval('public.test_join_checks'); END IF;
  IF topic LIKE 'probe-held-%' THEN
    PERFORM pg_advisory_lock_shared(7100);
    PERFORM pg_advisory_unlock_shared(7100);
  END IF;
  RETURN false;
END
$$;
GRANT EXECUTE ON FUNCTION public.test_join_probe(text) TO anon, authenticated;
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_policy WHERE polname = 'test_join_probe') THEN
    CREATE POLICY test_join_probe ON realtime.messages FOR SELECT TO anon, authenticated
      USING (public.test_join_probe(realtime.topic()));
  END IF;
END $$;
)sql");
}

// While one lives, the checks of "probe-held-*" topics wait.
class HeldChecks {
public:
    HeldChecks() { BackendStandIn::shared().database().exec("SELECT pg_advisory_lock(7100)"); }
    ~HeldChecks() { release(); }
    HeldChecks(const HeldChecks&) = delete;
    HeldChecks& operator=(const HeldChecks&) = delete;
    void release() {
        if (std::exchange(m_held, false)) BackendStandIn::shared().database().exec("SELECT pg_advisory_unlock(7100)");
    }

private:
    bool m_held = true;
};

qint64 countedChecks() {
    return BackendStandIn::shared().database().exec("SELECT nextval('public.test_join_checks')").text(0, 0).toLongLong();
}

QJsonObject privateTopic(const QJsonArray& bindings = {}) {
    QJsonObject config{{QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), false}}},
                       {QStringLiteral("private"), true}};
    if (!bindings.isEmpty()) config.insert(QStringLiteral("postgres_changes"), bindings);
    return config;
}

QString replyReason(const QJsonObject& message) {
    return message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("response")).toObject()
        .value(QStringLiteral("reason")).toString();
}

bool isReply(const QJsonObject& message) { return message.value(QStringLiteral("event")) == QStringLiteral("phx_reply"); }

// Replies the checkers decided (the probe refuses every probe topic), as far as they arrived.
int decidedSoFar(const std::vector<std::unique_ptr<RealtimeTestClient>>& clients) {
    int decided = 0;
    for (const auto& client : clients)
        for (const QJsonObject& message : client->kept())
            if (isReply(message) && replyReason(message).startsWith(QStringLiteral("Unauthorized"))) ++decided;
    return decided;
}

QString shortId() { return QUuid::createUuid().toString(QUuid::Id128).left(8); }

}  // namespace

// An anonymous address floods private joins; a user from another address joins a private
// topic with row changes while most of the flood still waits, and gets her row change.
TEST(RealtimeJoinChecksTest, AFloodOfPrivateJoinsHoldsUpNeitherAnotherAddressesJoinNorItsRowChanges) {
    installRealtimeTestSchema();
    installJoinProbe();
    clearTestItems();
    const SignedInUser owner =
        GatewayClient().signIn(QStringLiteral("flooded-") + shortId() + QStringLiteral("@example.com"), QStringLiteral("owner"));
    OwnGateway gateway([](tamvelo::backend::GatewayConfig&) {});
    const SourceRelay flooding(SourceClient::loopback(2), gateway.url());
    const SourceRelay owners(SourceClient::loopback(3), gateway.url());
    RealtimeTestClient mine({}, QStringLiteral("1.0.0"), owners.url());

    constexpr int kSockets = 40, kJoinsEach = 2, kFlood = kSockets * kJoinsEach;
    std::vector<std::unique_ptr<RealtimeTestClient>> flood;
    for (int s = 0; s < kSockets; ++s) {
        flood.push_back(std::make_unique<RealtimeTestClient>(QByteArray(), QStringLiteral("1.0.0"), flooding.url()));
        for (int j = 0; j < kJoinsEach; ++j)
            flood.back()->sendJoin(QStringLiteral("realtime:probe-slow-%1-%2-%3").arg(shortId()).arg(s).arg(j), privateTopic());
    }
    // The flood is at the hub once its first check is decided.
    ASSERT_FALSE(flood.front()->waitFor(isReply, kLongWaitMs).isEmpty());

    const QString topic = QStringLiteral("realtime:user-") + owner.userId;
    const QJsonObject rows{{QStringLiteral("event"), QStringLiteral("INSERT")}, {QStringLiteral("schema"), QStringLiteral("public")},
                           {QStringLiteral("table"), QStringLiteral("test_items")}, {QStringLiteral("filter"), QStringLiteral("id=eq.41")}};
    const QString ref = mine.sendJoin(topic, privateTopic({rows}), owner.accessToken);
    const QJsonObject reply = mine.waitForReply(ref, kLongWaitMs);
    const int decidedBeforeHers = decidedSoFar(flood);
    ASSERT_EQ(reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")).toString(), QStringLiteral("ok"))
        << replyReason(reply).toStdString();
    // Her address took its turn beside the flooding one: behind the checks under way, not
    // behind the flood's sockets, let alone all their joins.
    EXPECT_LT(decidedBeforeHers, kSockets / 2) << decidedBeforeHers << " of the flood's joins were decided first";

    BackendStandIn::shared().database().exec(
        "INSERT INTO public.test_items (id, owner, name) VALUES (41, $1, 'during the flood')", {owner.userId.toUtf8()});
    EXPECT_FALSE(mine.waitForEvent(topic, QStringLiteral("postgres_changes"), kLongWaitMs).isEmpty()) << "her row change was lost";
    // Her change did not wait for the flood's checks either.
    const int decidedBeforeHerChange = decidedSoFar(flood);
    EXPECT_LT(decidedBeforeHerChange, kFlood / 2) << decidedBeforeHerChange << " of the flood's joins were decided first";

    // And every join of the flood is answered in the end.
    int answered = 1;  // the first one, taken above
    for (int s = 0; s < kSockets; ++s)
        for (int j = s == 0 ? 1 : 0; j < kJoinsEach; ++j)
            if (!flood[s]->waitFor(isReply, kLongWaitMs).isEmpty()) ++answered;
    EXPECT_EQ(answered, kFlood);
}

// A topic joined again and again while the socket's earlier check runs is checked once for
// its latest join: the replaced ones are dropped before they run, and only the last is answered.
TEST(RealtimeJoinChecksTest, AReplacedJoinIsNeverChecked) {
    installRealtimeTestSchema();
    installJoinProbe();
    OwnGateway gateway([](tamvelo::backend::GatewayConfig&) {});
    const SourceRelay relay(SourceClient::loopback(4), gateway.url());
    RealtimeTestClient client({}, QStringLiteral("1.0.0"), relay.url());
    const qint64 before = countedChecks();

    const QString busy = client.sendJoin(QStringLiteral("realtime:probe-slower-") + shortId(), privateTopic());
    const QString topic = QStringLiteral("realtime:probe-count-") + shortId();
    constexpr int kRejoins = 40;
    QString last;
    for (int i = 0; i < kRejoins; ++i) last = client.sendJoin(topic, privateTopic());
    EXPECT_FALSE(client.waitForReply(busy, kLongWaitMs).isEmpty());
    const QJsonObject reply = client.waitForReply(last, kLongWaitMs);
    EXPECT_TRUE(replyReason(reply).startsWith(QStringLiteral("Unauthorized"))) << replyReason(reply).toStdString();

    // One check of the latest join (two if the socket's turn came while the joins arrived).
    const qint64 checks = countedChecks() - before - 1;
    EXPECT_GE(checks, 1);
    EXPECT_LE(checks, 2);
    int replies = 0;
    for (const QJsonObject& message : client.drain())
        if (isReply(message) && message.value(QStringLiteral("topic")) == topic) ++replies;
    EXPECT_EQ(replies, 0) << "a replaced join was answered";
}

// Past a bound of pending checks a join is refused at once with its reason; the joins within
// it are all decided.
TEST(RealtimeJoinChecksTest, PendingChecksAreBoundedByAddressUserAndInAll) {
    installRealtimeTestSchema();
    installJoinProbe();
    const SignedInUser user =
        GatewayClient().signIn(QStringLiteral("pending-") + shortId() + QStringLiteral("@example.com"), QStringLiteral("pending"));
    struct Case {
        const char* name;
        std::function<void(tamvelo::backend::RealtimeLimits&)> bound;
        bool asUser;
        QString refusal;
    };
    constexpr int kBound = 5;
    const std::vector<Case> cases{
        {"address", [](auto& l) { l.maxPendingChecksPerAddress = kBound; }, false,
         QStringLiteral("too many joins waiting for their check from this address")},
        {"user", [](auto& l) { l.maxPendingChecksPerUser = kBound; }, true,
         QStringLiteral("too many joins waiting for their check for this user")},
        {"in all",
         [](auto& l) {
             l.maxPendingChecks = kBound;
             l.reservedPendingChecks = 0;
         },
         false,
         QStringLiteral("too many joins waiting for their check; try again later")},
    };
    int source = 5;
    for (const Case& c : cases) {
        OwnGateway gateway([&](tamvelo::backend::GatewayConfig& config) { c.bound(config.limits.realtime); });
        const SourceRelay relay(SourceClient::loopback(source++), gateway.url());
        RealtimeTestClient client({}, QStringLiteral("1.0.0"), relay.url());
        const QByteArray token = c.asUser ? user.accessToken : QByteArray();
        // The first check holds the socket's turn while the others arrive and wait.
        QStringList refs{client.sendJoin(QStringLiteral("realtime:probe-slower-") + shortId(), privateTopic(), token)};
        constexpr int kJoins = 20;
        for (int i = 0; i < kJoins; ++i)
            refs << client.sendJoin(QStringLiteral("realtime:probe-slow-%1-%2").arg(shortId()).arg(i), privateTopic(), token);
        int refused = 0, decided = 0;
        QString otherReason;
        for (const QString& ref : refs) {
            const QString why = replyReason(client.waitForReply(ref, kLongWaitMs));
            if (why == c.refusal) ++refused;
            else if (why.startsWith(QStringLiteral("Unauthorized"))) ++decided;
            else otherReason = why;
        }
        EXPECT_EQ(otherReason, QString()) << c.name;
        EXPECT_GE(refused, kJoins + 1 - 2 * kBound) << c.name;
        EXPECT_LE(decided, 2 * kBound) << c.name;
        EXPECT_GE(decided, kBound) << c.name;
    }
}

// Many addresses fill the room of joins waiting for their check, each within its own share; the
// next client's join still waits for its check, from the reserve the crowd cannot fill, and is
// accepted. The crowd's checks wait until the test lets them go, so the room is full for certain.
TEST(RealtimeJoinChecksTest, AddressesFillingTheWaitingChecksLeaveRoomForTheNextClient) {
    installRealtimeTestSchema();
    installJoinProbe();
    const SignedInUser owner =
        GatewayClient().signIn(QStringLiteral("reserve-") + shortId() + QStringLiteral("@example.com"), QStringLiteral("owner"));
    constexpr int kAddresses = 6, kJoinsEach = 5;
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        auto& limits = config.limits.realtime;
        limits.joinCheckers = 1;
        limits.maxPendingChecksPerAddress = kJoinsEach;
        limits.maxPendingChecks = 24;  // fewer than the crowd's joins
        limits.reservedPendingChecks = 16;
        limits.lightPendingChecks = 2;
    });
    HeldChecks held;
    std::vector<std::unique_ptr<SourceRelay>> relays;
    std::vector<std::unique_ptr<RealtimeTestClient>> crowd;
    int refused = 0;
    for (int a = 0; a < kAddresses; ++a) {
        relays.push_back(std::make_unique<SourceRelay>(SourceClient::loopback(40 + a), gateway.url()));
        crowd.push_back(std::make_unique<RealtimeTestClient>(QByteArray(), QStringLiteral("1.0.0"), relays.back()->url()));
        for (int j = 0; j < kJoinsEach; ++j)
            crowd.back()->sendJoin(QStringLiteral("realtime:probe-held-%1-%2-%3").arg(shortId()).arg(a).arg(j), privateTopic());
        // The heartbeat's answer comes after the hub took in every join before it.
        const QString beat = crowd.back()->send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
        ASSERT_FALSE(crowd.back()->waitForReply(beat, kLongWaitMs).isEmpty());
        for (const QJsonObject& message : crowd.back()->kept())
            if (isReply(message) && replyReason(message) == QStringLiteral("too many joins waiting for their check; try again later"))
                ++refused;
    }
    ASSERT_GT(refused, 0) << "the crowd did not fill the room";

    const SourceRelay owners(SourceClient::loopback(40 + kAddresses), gateway.url());
    RealtimeTestClient mine({}, QStringLiteral("1.0.0"), owners.url());
    const QString topic = QStringLiteral("realtime:user-") + owner.userId;
    const QString ref = mine.sendJoin(topic, privateTopic(), owner.accessToken);
    const QString beat = mine.send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
    ASSERT_FALSE(mine.waitForReply(beat, kLongWaitMs).isEmpty());
    held.release();
    const QJsonObject reply = mine.waitForReply(ref, kLongWaitMs);
    EXPECT_EQ(reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")).toString(), QStringLiteral("ok"))
        << replyReason(reply).toStdString();
}
