#include "ClientTestHelpers.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/KeychainSessionStorage.h"
#include "BackendClient/MemorySessionStorage.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "Platform/MemoryKeychain.h"
#include "PgConnection.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using namespace std::chrono_literals;

TEST(AuthClientTest, SignInWithOAuthStoresTheSessionAndReportsSignedIn) {
    const QString email = uniqueEmail(QStringLiteral("oauth"));
    auto storage = std::make_shared<MemorySessionStorage>();
    BackendClientOptions options;
    options.sessionStorage = storage;
    options.webAuthentication = std::make_shared<StandInWebAuthentication>(email, QStringLiteral("Ada Lovelace"));
    auto client = makeStandInClient(options);
    EventRecorder events(client->auth());

    const AuthSession session = awaitTask(client->auth().signInWithOAuth(QStringLiteral("google")));

    EXPECT_EQ(session.user.email, email);
    EXPECT_EQ(session.user.userMetadata.value(QStringLiteral("full_name")).toString(), QStringLiteral("Ada Lovelace"));
    EXPECT_FALSE(session.accessToken.isEmpty());
    EXPECT_FALSE(session.refreshToken.isEmpty());
    EXPECT_EQ(client->auth().currentSession(), session);
    EXPECT_EQ(events.names(), (QStringList{QStringLiteral("INITIAL_SESSION"), QStringLiteral("SIGNED_IN")}));
    EXPECT_FALSE(events.changes().front().session);
    EXPECT_EQ(events.changes().back().session, session);
    // The session is stored; the PKCE verifier is gone once used.
    const auto stored = storage->retrieve(QString::fromLatin1(BackendClient::kDefaultStorageKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(AuthSession::fromJson(QJsonDocument::fromJson(*stored).object(), QDateTime::currentDateTimeUtc()), session);
    EXPECT_FALSE(storage->retrieve(QString::fromLatin1(BackendClient::kDefaultStorageKey) + QStringLiteral("-code-verifier")));
    // The signed-in user is the backend's.
    EXPECT_EQ(awaitTask(client->auth().user()).id, session.user.id);
}

TEST(AuthClientTest, AuthorizeAddressCarriesAnS256ChallengeAndTheRedirect) {
    auto client = makeStandInClient();
    const QUrl address = client->auth().oauthSignInURL(QStringLiteral("google"));
    const QUrlQuery query(address);
    EXPECT_EQ(address.path(), QStringLiteral("/auth/v1/authorize"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded), QString::fromLatin1(kTestRedirect));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("s256"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("code_challenge")).size(), 43);
}

TEST(AuthClientTest, ClosingTheSignInWindowFailsWithCanceledLoginAndSignsNobodyIn) {
    BackendClientOptions options;
    auto web = std::make_shared<StandInWebAuthentication>(uniqueEmail(), QStringLiteral("Closer"));
    web->setCancelling(true);
    options.webAuthentication = web;
    auto client = makeStandInClient(options);
    const auto error = failureOf<WebAuthenticationError>(client->auth().signInWithOAuth(QStringLiteral("google")));
    EXPECT_EQ(error.code(), WebAuthenticationError::Code::CanceledLogin);
    EXPECT_FALSE(client->auth().currentSession());
}

TEST(AuthClientTest, ABadSignInCodeIsTheBackendsRefusal) {
    auto client = makeStandInClient();
    client->auth().oauthSignInURL(QStringLiteral("google"));
    const auto error = failureOf<BackendError>(
        client->auth().sessionFromCallback(QUrl(QStringLiteral("tamvelo://auth-callback?code=not-a-code"))));
    EXPECT_EQ(error.kind(), BackendError::Kind::HttpStatus);
    EXPECT_EQ(error.status(), 400);
    EXPECT_EQ(error.body().code, QStringLiteral("invalid_grant"));
    EXPECT_FALSE(client->auth().currentSession());
}

TEST(AuthClientTest, WithoutASessionCallsThatNeedOneFailAsNotSignedIn) {
    auto client = makeStandInClient();
    EXPECT_EQ(failureOf<BackendError>(client->auth().session()).kind(), BackendError::Kind::NotSignedIn);
    EXPECT_EQ(failureOf<BackendError>(client->auth().user()).kind(), BackendError::Kind::NotSignedIn);
    EXPECT_EQ(failureOf<BackendError>(client->auth().refreshSession()).kind(), BackendError::Kind::NotSignedIn);
    EXPECT_EQ(failureOf<BackendError>(client->auth().update({QJsonObject{}})).kind(), BackendError::Kind::NotSignedIn);
}

TEST(AuthClientTest, ANewClientStartsFromTheStoredSessionInTheKeychain) {
    MemoryKeychain keychain;
    auto storage = std::make_shared<KeychainSessionStorage>(keychain, QStringLiteral("com.tamvelo.macos.auth"));
    BackendClientOptions options;
    options.sessionStorage = storage;
    options.storageKey = QStringLiteral("com.tamvelo.macos.auth.session");
    TestUser user = makeSignedInUser(QStringLiteral("Stored"), options);
    ASSERT_TRUE(keychain.read(QStringLiteral("com.tamvelo.macos.auth"), QStringLiteral("com.tamvelo.macos.auth.session")));

    auto second = makeStandInClient(options);
    EXPECT_EQ(second->auth().currentSession(), user.session);
    EventRecorder events(second->auth());
    ASSERT_EQ(events.names(), QStringList{QStringLiteral("INITIAL_SESSION")});
    EXPECT_EQ(events.changes().front().session, user.session);
    EXPECT_EQ(awaitTask(second->auth().user()).id, user.id());
}

TEST(AuthClientTest, TheTimerRefreshesTheSessionShortlyBeforeItExpires) {
    ManualClock clock(QDateTime::currentDateTimeUtc());
    BackendClientOptions options;
    options.clock = &clock;
    TestUser user = makeSignedInUser(QStringLiteral("Timer"), options);
    EventRecorder events(user.client->auth());
    const qint64 untilExpiry = clock.now().secsTo(user.session.expiresAt);

    clock.advance(std::chrono::seconds(untilExpiry - AuthClient::kExpiryMarginSeconds - 5));
    EXPECT_EQ(user.client->auth().currentSession(), user.session);  // not yet due
    clock.advance(10s);
    // The timer's refresh is in flight; asking for the session joins it.
    const AuthSession refreshed = awaitTask(user.client->auth().session());
    EXPECT_NE(refreshed.refreshToken, user.session.refreshToken);
    EXPECT_EQ(refreshed.user.id, user.id());
    EXPECT_EQ(user.client->auth().currentSession(), refreshed);
    EXPECT_EQ(events.names(), (QStringList{QStringLiteral("INITIAL_SESSION"), QStringLiteral("TOKEN_REFRESHED")}));
    EXPECT_EQ(awaitTask(user.client->auth().user()).id, user.id());
}

TEST(AuthClientTest, AnExpiringSessionIsRefreshedOnDemandOnceForConcurrentCallers) {
    ManualClock clock(QDateTime::currentDateTimeUtc());
    BackendClientOptions options;
    options.clock = &clock;
    options.autoRefreshToken = false;
    TestUser user = makeSignedInUser(QStringLiteral("Demand"), options);
    EventRecorder events(user.client->auth());
    clock.advance(std::chrono::seconds(clock.now().secsTo(user.session.expiresAt) - 30));

    auto first = user.client->auth().session();
    auto second = user.client->auth().session();
    const AuthSession a = awaitTask(std::move(first));
    const AuthSession b = awaitTask(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_NE(a.refreshToken, user.session.refreshToken);
    EXPECT_EQ(events.names().count(QStringLiteral("TOKEN_REFRESHED")), 1);
}

TEST(AuthClientTest, ARequestWithAnExpiringSessionRefreshesItFirst) {
    ManualClock clock(QDateTime::currentDateTimeUtc());
    BackendClientOptions options;
    options.clock = &clock;
    options.autoRefreshToken = false;
    TestUser user = makeSignedInUser(QStringLiteral("Request"), options);
    EventRecorder events(user.client->auth());
    clock.advance(std::chrono::seconds(clock.now().secsTo(user.session.expiresAt) + 60));  // expired
    const BackendResponse response =
        awaitTask(user.client->from(QStringLiteral("user_profiles")).select().execute());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(events.names(), (QStringList{QStringLiteral("INITIAL_SESSION"), QStringLiteral("TOKEN_REFRESHED")}));
    EXPECT_NE(user.client->auth().currentSession()->refreshToken, user.session.refreshToken);
}

TEST(AuthClientTest, ARefusedRefreshTokenEndsTheSession) {
    TestUser user = makeSignedInUser(QStringLiteral("Rotate"));
    const AuthSession original = user.session;
    awaitTask(user.client->auth().refreshSession());
    // Refresh tokens rotate: the first one is spent once the few seconds allowed to a refresh
    // that raced are over.
    BackendStandIn::shared().database().exec(
        "UPDATE auth.refresh_tokens t SET revoked_epoch = revoked_epoch - 11 FROM auth.sessions s "
        "WHERE s.id = t.session_id AND s.user_id = $1::uuid AND t.revoked",
        {user.id().toString(QUuid::WithoutBraces).toUtf8()});
    EventRecorder events(user.client->auth());
    const auto error = failureOf<BackendError>(user.client->auth().refreshSession(original.refreshToken));
    EXPECT_EQ(error.kind(), BackendError::Kind::HttpStatus);
    EXPECT_EQ(error.body().code, QStringLiteral("refresh_token_already_used"));
    EXPECT_FALSE(user.client->auth().currentSession());
    EXPECT_EQ(events.names(), (QStringList{QStringLiteral("INITIAL_SESSION"), QStringLiteral("SIGNED_OUT")}));
}

TEST(AuthClientTest, UserUpdateMergesMetadataStoresItAndReportsUserUpdated) {
    auto storage = std::make_shared<MemorySessionStorage>();
    BackendClientOptions options;
    options.sessionStorage = storage;
    TestUser user = makeSignedInUser(QStringLiteral("Before"), options);
    EventRecorder events(user.client->auth());
    const AuthUser updated = awaitTask(user.client->auth().update(
        {QJsonObject{{QStringLiteral("full_name"), QStringLiteral("After")},
                     {QStringLiteral("avatar_url"), QStringLiteral("http://127.0.0.1/a.jpg")}}}));
    EXPECT_EQ(updated.userMetadata.value(QStringLiteral("full_name")).toString(), QStringLiteral("After"));
    EXPECT_EQ(updated.userMetadata.value(QStringLiteral("email")).toString(), user.email);  // merged, not replaced
    EXPECT_EQ(user.client->auth().currentUser(), updated);
    EXPECT_EQ(events.names(), (QStringList{QStringLiteral("INITIAL_SESSION"), QStringLiteral("USER_UPDATED")}));
    EXPECT_EQ(events.changes().back().session->user, updated);
    auto reopened = makeStandInClient(options);
    EXPECT_EQ(reopened->auth().currentUser(), updated);
}

struct SignOutCase {
    const char* name;
    SignOutScope scope;
    bool signerKeepsSession;
    bool otherSessionWorks;
};
TAMVELO_PRINT_CASE_BY_NAME(SignOutCase)

class SignOutTest : public testing::TestWithParam<SignOutCase> {};

TEST_P(SignOutTest, EndsTheSessionsOfItsScope) {
    const SignOutCase& c = GetParam();
    TestUser user = makeSignedInUser(QStringLiteral("Two Devices"));
    auto otherDevice = makeStandInClient();
    signInThroughClient(*otherDevice, user.email, QStringLiteral("Two Devices"));
    EventRecorder events(user.client->auth());

    awaitTask(user.client->auth().signOut(c.scope));

    EXPECT_EQ(user.client->auth().currentSession().has_value(), c.signerKeepsSession);
    EXPECT_EQ(events.names().contains(QStringLiteral("SIGNED_OUT")), !c.signerKeepsSession);
    if (c.otherSessionWorks) {
        EXPECT_EQ(awaitTask(otherDevice->auth().user()).id, user.id());
    } else {
        const auto error = failureOf<BackendError>(otherDevice->auth().user());
        EXPECT_EQ(error.status(), 401);
    }
    // The signer's old access token no longer works unless it kept its session.
    if (!c.signerKeepsSession) {
        const auto stale = std::make_shared<MemorySessionStorage>();
        stale->store(QString::fromLatin1(BackendClient::kDefaultStorageKey),
                     QJsonDocument(user.session.toJson()).toJson());
        BackendClientOptions options;
        options.sessionStorage = stale;
        auto replay = makeStandInClient(options);
        EXPECT_EQ(failureOf<BackendError>(replay->auth().user()).status(), 401);
    }
}

INSTANTIATE_TEST_SUITE_P(Scopes, SignOutTest,
                         testing::Values(SignOutCase{"global", SignOutScope::Global, false, false},
                                         SignOutCase{"local", SignOutScope::Local, false, true},
                                         SignOutCase{"others", SignOutScope::Others, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuthClientTest, SigningOutWithoutASessionSucceedsQuietly) {
    auto client = makeStandInClient();
    EventRecorder events(client->auth());
    awaitTask(client->auth().signOut());
    EXPECT_EQ(events.names(), QStringList{QStringLiteral("INITIAL_SESSION")});
}

TEST(AuthClientTest, TokensNeverReachTheLog) {
    LogCapture capture;
    ManualClock clock(QDateTime::currentDateTimeUtc());
    BackendClientOptions options;
    options.clock = &clock;
    TestUser user = makeSignedInUser(QStringLiteral("Private"), options);
    clock.advance(std::chrono::seconds(clock.now().secsTo(user.session.expiresAt)));
    const AuthSession refreshed = awaitTask(user.client->auth().session());
    awaitTask(user.client->auth().signOut());
    for (const LogRecord& record : capture.records()) {
        for (const QByteArray& secret : {user.session.accessToken, user.session.refreshToken, refreshed.accessToken,
                                         refreshed.refreshToken})
            EXPECT_FALSE(record.message.contains(QString::fromLatin1(secret))) << record.message.toStdString();
    }
}

}  // namespace
}  // namespace tamvelo::test
