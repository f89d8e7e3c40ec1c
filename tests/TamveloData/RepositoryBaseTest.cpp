#include "TamveloData/RepositoryBase.h"
#include "TamveloData/RepositoryError.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"

#include "DataTestSupport.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

TEST(RepositoryBaseTest, GivesTheSignedInUsersId) {
    test::TestUser user = test::makeSignedInUser();
    RepositoryBase repository(*user.client, "com.tamvelo", "TestRepo");
    EXPECT_EQ(test::awaitTask(repository.requireUserId()), user.id());
}

TEST(RepositoryBaseTest, WithNobodySignedInItLogsReportsAndRefuses) {
    auto client = test::makeStandInClient();
    RepositoryBase repository(*client, "com.tamvelo", "TestRepo");
    test::ReporterScope reporting;
    LogCapture log;
    try {
        test::awaitTask(repository.requireUserId());
        FAIL() << "gave an id without a session";
    } catch (const RepositoryError& error) {
        EXPECT_EQ(error.kind(), RepositoryError::Kind::notAuthenticated);
        ASSERT_TRUE(error.message());
        EXPECT_EQ(error.localizedDescription(),
                  L10n::localizedNonisolated("error.repository.notAuthenticated") + " (" + *error.message() + ")");
    }
    EXPECT_EQ(log.messages("TestRepo"), QStringList{"Auth session failed: <private>"});
    ASSERT_EQ(reporting.reporter->received.size(), 1);
    EXPECT_EQ(reporting.reporter->received[0], (ErrorTags{{"feature", "auth"}, {"operation", "require-session"}}));
}

}  // namespace
