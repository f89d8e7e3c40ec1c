#include "TamveloData/SupabaseClientFactory.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/MemorySessionStorage.h"

#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

TEST(SupabaseClientFactoryTest, MakesIndependentClientsThatSignInAndStoreUnderTheGivenKey) {
    test::BackendStandIn& standIn = test::BackendStandIn::shared();
    auto storage = std::make_shared<MemorySessionStorage>();
    auto first = SupabaseClientFactory::makeClient(QUrl(standIn.url()), QString::fromLatin1(standIn.anonKey()),
                                                   QUrl(test::kTestRedirect), storage, QStringLiteral("app.session"));
    auto second = SupabaseClientFactory::makeClient(QUrl(standIn.url()), QString::fromLatin1(standIn.anonKey()));
    ASSERT_NE(first.get(), second.get());
    const AuthSession session = test::signInThroughClient(*first, test::uniqueEmail(), "Factory");
    EXPECT_TRUE(storage->retrieve("app.session").has_value());
    EXPECT_FALSE(second->auth().currentSession());
    EXPECT_EQ(test::awaitTask(first->auth().session()).user.id, session.user.id);
    // The application's client has realtime channels, with a heartbeat every 25 s.
    EXPECT_EQ(first->realtime().options().heartbeatInterval, std::chrono::seconds(25));
    auto channel = first->channel(QStringLiteral("factory-") + QUuid::createUuid().toString(QUuid::Id128));
    test::awaitTask(channel->subscribe());
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::Subscribed);
}

// The application's client signs in through the web sign-in window it was built with.
TEST(SupabaseClientFactoryTest, ClientSignsInThroughTheGivenWebSignInWindow) {
    test::BackendStandIn& standIn = test::BackendStandIn::shared();
    const QString email = test::uniqueEmail(QStringLiteral("factory-web"));
    auto client = SupabaseClientFactory::makeClient(
        QUrl(standIn.url()), QString::fromLatin1(standIn.anonKey()), QUrl(test::kTestRedirect),
        std::make_shared<MemorySessionStorage>(), std::nullopt,
        std::make_shared<test::StandInWebAuthentication>(email, QStringLiteral("Web")));
    const AuthSession session = test::awaitTask(client->auth().signInWithOAuth(QStringLiteral("google")));
    EXPECT_EQ(session.user.email, email);
    EXPECT_EQ(client->auth().currentSession()->user.id, session.user.id);
}

}  // namespace
