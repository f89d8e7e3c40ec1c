// The sockets of one client address share one budget of messages: past it the hub stops
// reading them, while another address's join is answered; once the budget refills, what
// they sent is read and answered, none of it refused. The gateway's clock moves only when
// the test moves it, so the budget refills exactly then.
#include "OwnGateway.h"
#include "RealtimeTestClient.h"
#include "SourceClient.h"

#include <QDateTime>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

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
