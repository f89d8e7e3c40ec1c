// The stand-in's command-line options set the limits they name, and a bad value stops the
// start with a clear message instead of serving with a limit nobody chose.
#include "SourceClient.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tamvelo::test;

namespace {

// A sign-up from a loopback address of its own, so that only the limit over all clients counts.
int signUpFromOwnAddress(const BackendStandIn& standIn, int source) {
    const QJsonObject body{{QStringLiteral("email"), uniqueEmail(QStringLiteral("rate"))},
                           {QStringLiteral("password"), QStringLiteral("long enough 1")}};
    const SourceClient client(SourceClient::loopback(source), standIn.url(), standIn.anonKey());
    return client.as(nullptr, "POST", "/auth/v1/signup", QJsonDocument(body).toJson(QJsonDocument::Compact)).status;
}

}  // namespace

TEST(StandInOptionsTest, SignUpRateSetsHowManyNewAccountsPass) {
    // 0.2 a second: one sign-up at once, the next five seconds later.
    BackendStandIn standIn({QStringLiteral("--sign-ups-per-second"), QStringLiteral("0.2")});
    EXPECT_EQ(signUpFromOwnAddress(standIn, 20), 200);
    EXPECT_EQ(signUpFromOwnAddress(standIn, 21), 429);
}

TEST(StandInOptionsTest, ABadSignUpRateStopsTheStart) {
    for (const char* value : {"0", "-5", "many", "100001"}) {
        try {
            BackendStandIn standIn({QStringLiteral("--sign-ups-per-second"), QString::fromLatin1(value)});
            ADD_FAILURE() << "started with " << value;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("--sign-ups-per-second must be"), std::string::npos) << error.what();
        }
    }
}
