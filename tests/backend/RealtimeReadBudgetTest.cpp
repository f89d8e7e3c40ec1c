// The sockets of one client address share one budget of messages, and all addresses the hub's:
// past it the hub stops reading them, while another address's join is answered; once the budget
// refills, what they sent is read and answered, none of it refused. The gateway's clock moves
// only when the test moves it, so the budgets refill exactly then.
#include "OwnGateway.h"
#include "RealtimeTestClient.h"
#include "SourceClient.h"
#include "support/RunUntil.h"

#include <QDateTime>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tamvelo::test;

namespace {

constexpr double kAddressBurst = 20;
constexpr int kSpending = 30;  // heartbeats of the first socket: past the budget, within its own

bool answeredOk(const QJsonObject& reply) {
    return reply.value(QStringLiteral("payload")).toObject().value(QStringLiteral("status")).toString() == QStringLiteral("ok");
}

bool holdsReplyTo(const RealtimeTestClient& client, const QString& ref) {
    for (const QJsonObject& message : client.kept())
        if (message.value(QStringLiteral("event")) == QStringLiteral("phx_reply") && message.value(QStringLiteral("ref")) == ref)
            return true;
    return false;
}

}  // namespace

TEST(RealtimeReadBudgetTest, AnAddressPastItsMessageBudgetIsReadLaterWhileAnotherAddressJoins) {
    const auto clock = std::make_shared<std::atomic<qint64>>(QDateTime::currentSecsSinceEpoch());
    OwnGateway gateway([clock](tamvelo::backend::GatewayConfig& config) {
        config.now = [clock] { return clock->load(); };
        config.limits.realtime.addressMessagesPerSecond = 100;
        config.limits.realtime.addressMessageBurst = kAddressBurst;
    });
    const SourceRelay flooding(SourceClient::loopback(7), gateway.url());
    const SourceRelay others(SourceClient::loopback(8), gateway.url());
    RealtimeTestClient spender(gateway.anonKey(), QStringLiteral("1.0.0"), flooding.url());
    RealtimeTestClient waiter(gateway.anonKey(), QStringLiteral("1.0.0"), flooding.url());
    RealtimeTestClient other(gateway.anonKey(), QStringLiteral("1.0.0"), others.url());

    // The first socket spends its address's whole budget: the reads that spent it are answered.
    QStringList refs;
    for (int i = 0; i < kSpending; ++i) refs.append(spender.send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {}));
    for (int i = 0; i < int(kAddressBurst); ++i) ASSERT_TRUE(answeredOk(spender.waitForReply(refs[i]))) << i;

    // Another socket of the same address is not read now; another address is.
    const QString held = waiter.send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {});
    const QJsonObject joined = other.join(QStringLiteral("realtime:beside-the-budget"), {});
    EXPECT_EQ(joined.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(holdsReplyTo(waiter, held)) << "a socket past its address's budget was read";

    // Once the budget refills, what waited is read and answered as ever.
    clock->fetch_add(2);
    EXPECT_TRUE(answeredOk(waiter.waitForReply(held, 60'000)));
    for (int i = int(kAddressBurst); i < kSpending; ++i) EXPECT_TRUE(answeredOk(spender.waitForReply(refs[i], 60'000))) << i;
}

// Many addresses, each within its own budget, spend the hub's together: past its shared part
// they wait, while a light address's join is read from the reserve they cannot take, and is
// answered; once the hub's budget refills, every message of theirs is answered.
TEST(RealtimeReadBudgetTest, AddressesPastTheHubsBudgetWaitWhileALightAddressJoins) {
    constexpr int kAddresses = 8, kEach = 20;
    constexpr double kHubBurst = 100;
    const auto clock = std::make_shared<std::atomic<qint64>>(QDateTime::currentSecsSinceEpoch());
    OwnGateway gateway([clock](tamvelo::backend::GatewayConfig& config) {
        config.now = [clock] { return clock->load(); };
        auto& limits = config.limits.realtime;
        limits.addressMessagesPerSecond = 100;
        limits.addressMessageBurst = kEach;  // each address alone is within its own
        limits.hubMessagesPerSecond = 100;
        limits.hubMessageBurst = kHubBurst;  // all of them together are not
        limits.hubReservedMessages = 60;
        limits.lightAddressMessages = 5;
        limits.idleMs = 24 * 3600 * 1000;  // the clock leaps below: held sockets are not idle
    });
    std::vector<std::unique_ptr<SourceRelay>> relays;
    std::vector<std::unique_ptr<RealtimeTestClient>> crowd;
    std::vector<QStringList> refs(kAddresses);
    for (int a = 0; a < kAddresses; ++a) {
        relays.push_back(std::make_unique<SourceRelay>(SourceClient::loopback(50 + a), gateway.url()));
        crowd.push_back(std::make_unique<RealtimeTestClient>(gateway.anonKey(), QStringLiteral("1.0.0"), relays.back()->url()));
        for (int i = 0; i < kEach; ++i) refs[a].append(crowd.back()->send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), {}));
    }
    const SourceRelay light(SourceClient::loopback(50 + kAddresses), gateway.url());
    RealtimeTestClient other(gateway.anonKey(), QStringLiteral("1.0.0"), light.url());
    const QJsonObject joined = other.join(QStringLiteral("realtime:beside-the-crowd"), {});
    EXPECT_EQ(joined.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));

    // What the crowd had answered by then is within the hub's budget, and stays so while the clock stands.
    const auto answered = [&] {
        int count = 0;
        for (int a = 0; a < kAddresses; ++a)
            for (const QString& ref : std::as_const(refs[a])) count += holdsReplyTo(*crowd[a], ref) ? 1 : 0;
        return count;
    };
    EXPECT_LE(answered(), int(kHubBurst));
    EXPECT_FALSE(other.join(QStringLiteral("realtime:beside-the-crowd-again"), {}).isEmpty());
    EXPECT_LE(answered(), int(kHubBurst)) << "the crowd was read past the hub's budget";

    // The hub's budget refills a second's worth at each step of the clock, and all is answered.
    const bool all = runUntil(
        [&] {
            clock->fetch_add(1);
            return answered() == kAddresses * kEach;
        },
        120'000);
    EXPECT_TRUE(all) << answered() << " of " << kAddresses * kEach << " answered";
}
