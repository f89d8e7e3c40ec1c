// Where sign-ins and other grants queue, and where they are refused: a known device's sign-ins
// have a lane of their own only at a small rate per account, and a client past its grants is
// refused at the gate, before any worker.
#include "AuthHandler.h"
#include "GatewayClient.h"
#include "OwnGateway.h"
#include "SourceClient.h"
#include "support/BackendTestUser.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace tamvelo::test;
using tamvelo::backend::WorkerLane;

namespace {

QByteArray deviceCookieOf(const HttpResult& signedIn) {
    return signedIn.headers.value("set-cookie").split(';').value(0);
}

// A password sign-in as the gate has it once its body has come.
tamvelo::backend::GatewayRequest passwordSignIn(const QString& email, const QByteArray& cookie, const QByteArray& address) {
    tamvelo::backend::GatewayRequest request;
    request.method = QStringLiteral("POST");
    request.segments = QStringList{QStringLiteral("auth"), QStringLiteral("v1"), QStringLiteral("token")};
    request.query.append({QStringLiteral("grant_type"), QStringLiteral("password")});
    request.body = GatewayClient::body({{"email", email}, {"password", QStringLiteral("long enough 1")}});
    request.peerAddress = address;
    request.headers.insert("cookie", cookie);
    return request;
}

}  // namespace

// Past a small rate, an account's sign-ins with its device token queue as work without a user,
// from every address; another account's still have their lane, and so do the account's own once
// the rate has let one more through.
TEST(SignInLanesTest, AnAccountsProvenSignInsPastASmallRateQueueAsUnproven) {
    const auto clock = std::make_shared<std::atomic<qint64>>(QDateTime::currentSecsSinceEpoch());
    const OwnGateway gateway([clock](tamvelo::backend::GatewayConfig& config) {
        config.now = [clock] { return clock->load(); };
        config.limits.auth.provenSignInBurst = 3;
        config.limits.auth.provenSignInsPerSecond = 0.1;
    });
    const SourceClient source(SourceClient::loopback(40), gateway.url(), gateway.anonKey());
    const QString email = uniqueEmail(QStringLiteral("proven-rate"));
    const QString other = uniqueEmail(QStringLiteral("proven-rate-other"));
    const QByteArray grant = GatewayClient::body({{"email", email}, {"password", QStringLiteral("long enough 1")}});
    const QByteArray device = deviceCookieOf(source.as(nullptr, "POST", "/auth/v1/signup", grant));
    const QByteArray othersDevice = deviceCookieOf(source.as(
        nullptr, "POST", "/auth/v1/signup", GatewayClient::body({{"email", other}, {"password", QStringLiteral("long enough 1")}})));
    ASSERT_TRUE(device.startsWith("tamvelo_device="));
    ASSERT_TRUE(othersDevice.startsWith("tamvelo_device="));
    const auto laneOf = [&](const QString& who, const QByteArray& cookie, const QByteArray& address) {
        return gateway.server().laneOf(passwordSignIn(who, cookie, address));
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(laneOf(email, device, "127.0.0." + QByteArray::number(40 + i)).deviceSignIn) << i;
    for (const QByteArray address : {"127.0.0.40", "127.0.0.43"}) {
        const WorkerLane past = laneOf(email, device, address);
        EXPECT_FALSE(past.deviceSignIn);
        EXPECT_FALSE(past.signedIn);
        EXPECT_EQ(past.name, "address:" + address);
    }
    EXPECT_TRUE(laneOf(other, othersDevice, "127.0.0.40").deviceSignIn);
    clock->fetch_add(10);
    EXPECT_TRUE(laneOf(email, device, "127.0.0.40").deviceSignIn);
    EXPECT_FALSE(laneOf(email, device, "127.0.0.40").deviceSignIn);
}

// Sign-ups and token grants past their address's rate are refused at the gate: with no worker
// able to serve (the request role's database is unreachable, so each request a worker takes is 503), the
// refusal is still 429, and another address still reaches a worker.
TEST(SignInLanesTest, GrantsPastTheirRateAreRefusedBeforeAWorker) {
    const OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        config.requestConnection = QStringLiteral("host=/nonexistent port=1 connect_timeout=1");
        config.limits.auth.addressGrantBurst = 2;
        config.limits.auth.addressGrantsPerSecond = 0.001;
    });
    const SourceClient source(SourceClient::loopback(44), gateway.url(), gateway.anonKey());
    const QByteArray grant = GatewayClient::body({{"email", QStringLiteral("nobody@example.com")}, {"password", QStringLiteral("long enough 1")}});
    EXPECT_EQ(source.as(nullptr, "POST", "/auth/v1/token?grant_type=password", grant).status, 503);
    EXPECT_EQ(source.as(nullptr, "POST", "/auth/v1/signup", grant).status, 503);
    for (const char* path : {"/auth/v1/token?grant_type=password", "/auth/v1/token?grant_type=refresh_token", "/auth/v1/signup"}) {
        const HttpResult refused = source.as(nullptr, "POST", path, grant);
        EXPECT_EQ(refused.status, 429) << path;
        EXPECT_EQ(refused.json()[QStringLiteral("error_code")].toString(), QStringLiteral("over_request_rate_limit")) << path;
        EXPECT_FALSE(refused.headers.value("retry-after").isEmpty()) << path;
    }
    const SourceClient elsewhere(SourceClient::loopback(45), gateway.url(), gateway.anonKey());
    EXPECT_EQ(elsewhere.as(nullptr, "POST", "/auth/v1/token?grant_type=password", grant).status, 503);
}
