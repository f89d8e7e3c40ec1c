// An account's proven sign-ins and its signed-in requests from one address, waiting for workers
// side by side, one of them cancelled by its client going: the gateway goes on serving.
#include "OwnGateway.h"
#include "SourceClient.h"
#include "support/BackendTestUser.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <sys/socket.h>

using namespace tamvelo::test;

namespace {

// Ends a connection with a reset, as a client that crashed or gave up does.
void reset(QTcpSocket& socket) {
    const linger now{1, 0};
    ::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket.abort();
}

}  // namespace

TEST(SharedQueueCancelTest, ARequestCancelledBesideItsAccountsProvenSignInsLeavesTheGatewayServing) {
    // Four workers: one for proven sign-ins, one for the other work without a user; one for
    // each account; every round's sign-ins proven.
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) {
        config.limits.http.workers = 4;
        config.limits.http.maxWorkersPerLane = 1;
        config.limits.auth.provenSignInBurst = 100;
    });
    const SourceClient client(SourceClient::loopback(31), gateway.url(), gateway.anonKey());
    const QString email = uniqueEmail(QStringLiteral("shared-queue"));
    const QByteArray grant = GatewayClient::body({{"email", email}, {"password", QStringLiteral("long enough 1")}});
    const HttpResult made = client.as(nullptr, "POST", "/auth/v1/signup", grant);
    ASSERT_EQ(made.status, 200) << made.body.constData();
    const QByteArray device = made.headers.value("set-cookie").split(';').value(0);
    ASSERT_TRUE(device.startsWith("tamvelo_device="));
    const SignedInUser user{made.json()[QStringLiteral("user")][QStringLiteral("id")].toString(),
                            made.json()[QStringLiteral("access_token")].toString().toLatin1(), {}};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // The first proven sign-in runs; the second waits for the proven share and the account's
        // share, the third runs beside them, and the account's read waits for its share; it is
        // cancelled while the second runs.
        const auto first = client.start(nullptr, "POST", "/auth/v1/token?grant_type=password", grant, {{"Cookie", device}});
        const auto second = client.start(nullptr, "POST", "/auth/v1/token?grant_type=password", grant, {{"Cookie", device}});
        const auto third = client.start(nullptr, "POST", "/auth/v1/token?grant_type=password", grant);
        const auto read = client.start(&user, "GET", "/rest/v1/presentations?select=id");
        const HttpResult firstAnswer = SourceClient::finishHead(*first);
        EXPECT_EQ(firstAnswer.status, 200) << firstAnswer.body.constData() << first->errorString().toStdString();
        reset(*read);
        EXPECT_EQ(SourceClient::finish(*second).status, 200);
        EXPECT_EQ(SourceClient::finish(*third).status, 200);
        EXPECT_EQ(client.as(&user, "GET", "/rest/v1/presentations?select=id").status, 200);
    }
}
