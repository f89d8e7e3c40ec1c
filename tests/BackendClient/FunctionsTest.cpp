#include "ClientTestHelpers.h"

#include "BackendClient/BackendClient.h"
#include "support/BackendTestUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

TEST(FunctionsTest, InvokeSendsTheSessionAndDecodesTheErrorEnvelope) {
    auto anonymous = makeStandInClient();
    const auto refused = failureOf<BackendError>(anonymous->functions().invoke(QStringLiteral("delete-account")));
    EXPECT_EQ(refused.status(), 401);
    EXPECT_EQ(refused.body().code, QStringLiteral("not_authenticated"));

    TestUser user = makeSignedInUser(QStringLiteral("Leaving"));
    const auto missing = failureOf<BackendError>(user.client->functions().invoke(QStringLiteral("no-such-function")));
    EXPECT_EQ(missing.status(), 404);
    EXPECT_EQ(missing.body().code, QStringLiteral("function_not_found"));

    const BackendResponse deleted = awaitTask(user.client->functions().invoke(QStringLiteral("delete-account")));
    EXPECT_EQ(deleted.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(deleted.data).object().value(QStringLiteral("deleted")).toBool());
    // The account is gone: its session no longer reaches the user.
    EXPECT_EQ(failureOf<BackendError>(user.client->auth().user()).kind(), BackendError::Kind::HttpStatus);
}

}  // namespace
}  // namespace tamvelo::test
