// The sign-in state against the running backend stand-in: the session check, the reaction to
// each auth event, a straight switch to another user, sign-out and account deletion.
#include "BackendClient/KeychainSessionStorage.h"
#include "PgConnection.h"
#include "Platform/Log.h"
#include "Platform/MemoryKeychain.h"
#include "Platform/UserDefaults.h"
#include "SignInTestSupport.h"
#include "TamveloData/AccountDeletionError.h"
#include "TamveloData/AccountDeletionService.h"
#include "TamveloData/ApplicationKeychainNames.h"
#include "TamveloData/SessionModeTracker.h"
#include "TamveloMac/app/RootViewModel.h"
#include "TamveloMac/app/UserSession.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>
#include <iostream>

namespace tamvelo {
namespace {

using test::clientWithStoredSession;
using test::makeSignedInUser;
using test::makeStandInClient;
using test::noDeletion;

struct MetadataCase {
    const char* name;
    QJsonObject metadata;
    std::optional<QString> displayName;
    std::optional<QUrl> avatar;
};
TAMVELO_PRINT_CASE_BY_NAME(MetadataCase)

class MacAuthStateMetadataTest : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(MacAuthStateMetadataTest, NameAndAvatarComeFromTheFirstStringKey) {
    const MetadataCase& c = GetParam();
    EXPECT_EQ(MacAuthState::displayName(c.metadata), c.displayName);
    EXPECT_EQ(MacAuthState::avatarURL(c.metadata), c.avatar);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacAuthStateMetadataTest,
    ::testing::Values(
        MetadataCase{"Empty", QJsonObject{}, std::nullopt, std::nullopt},
        MetadataCase{"FullNameFirst", QJsonObject{{"full_name", "Ada L"}, {"name", "Ada"}}, QString("Ada L"), std::nullopt},
        MetadataCase{"NumberFullNameFallsToName", QJsonObject{{"full_name", 42}, {"name", "Ada"}}, QString("Ada"), std::nullopt},
        MetadataCase{"EmptyFullNameKept", QJsonObject{{"full_name", ""}, {"name", "Ada"}}, QString(""), std::nullopt},
        MetadataCase{"PictureWhenNoAvatarURL", QJsonObject{{"picture", "https://img.example/p.png"}}, std::nullopt,
                     QUrl("https://img.example/p.png")},
        MetadataCase{"EmptyAvatarURLDecides", QJsonObject{{"avatar_url", ""}, {"picture", "https://img.example/p.png"}},
                     std::nullopt, std::nullopt},
        MetadataCase{"NonStringAvatarFallsToPicture", QJsonObject{{"avatar_url", 3}, {"picture", "https://img.example/q.png"}},
                     std::nullopt, QUrl("https://img.example/q.png")}),
    test::caseName<MetadataCase>);

AuthSession sessionFor(const QString& email, const QString& name) {
    AuthSession session;
    session.accessToken = "token";
    session.refreshToken = "refresh";
    session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    session.user.id = QUuid::createUuid();
    session.user.email = email;
    session.user.userMetadata = QJsonObject{{"full_name", name}};
    return session;
}

struct EventCase {
    const char* name;
    AuthChangeEvent event;
    bool withSession;
    bool storedSession;
    enum Outcome { Updated, Cleared, Unchanged } outcome;
};
TAMVELO_PRINT_CASE_BY_NAME(EventCase)

class MacAuthStateEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(MacAuthStateEventTest, EachEventUpdatesClearsOrKeeps) {
    const EventCase& c = GetParam();
    // A stored session exists when the client holds a real signed-in session.
    auto user = c.storedSession ? std::optional(makeSignedInUser()) : std::nullopt;
    auto freshClient = c.storedSession ? nullptr : makeStandInClient();
    BackendClient& client = user ? *user->client : *freshClient;

    MacAuthState state(client, noDeletion());
    const AuthSession before = sessionFor("before@example.com", "Before");
    state.updateUser(before.user);
    const AuthSession incoming = sessionFor("after@example.com", "After");

    state.handleAuthChange(AuthStateChange{c.event, c.withSession ? std::optional(incoming) : std::nullopt});

    switch (c.outcome) {
    case EventCase::Updated:
        EXPECT_TRUE(state.isAuthenticated());
        EXPECT_EQ(state.userEmail(), "after@example.com");
        EXPECT_EQ(state.userDisplayName(), "After");
        break;
    case EventCase::Cleared:
        EXPECT_FALSE(state.isAuthenticated());
        EXPECT_FALSE(state.backendUser().has_value());
        EXPECT_FALSE(state.hasUserEmail());
        break;
    case EventCase::Unchanged:
        EXPECT_TRUE(state.isAuthenticated());
        EXPECT_EQ(state.userEmail(), "before@example.com");
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacAuthStateEventTest,
    ::testing::Values(
        EventCase{"InitialWithSession", AuthChangeEvent::InitialSession, true, false, EventCase::Updated},
        EventCase{"SignedInWithSession", AuthChangeEvent::SignedIn, true, false, EventCase::Updated},
        EventCase{"SignedOutWithSession", AuthChangeEvent::SignedOut, true, false, EventCase::Updated},
        EventCase{"UserUpdatedWithSession", AuthChangeEvent::UserUpdated, true, false, EventCase::Updated},
        EventCase{"SignedOutWithoutSession", AuthChangeEvent::SignedOut, false, true, EventCase::Cleared},
        EventCase{"SignedInWithoutSessionNothingStored", AuthChangeEvent::SignedIn, false, false, EventCase::Cleared},
        EventCase{"SignedInWithoutSessionButStored", AuthChangeEvent::SignedIn, false, true, EventCase::Unchanged},
        EventCase{"InitialWithoutSessionNothingStored", AuthChangeEvent::InitialSession, false, false, EventCase::Cleared},
        EventCase{"TokenRefreshedIgnored", AuthChangeEvent::TokenRefreshed, true, false, EventCase::Unchanged},
        EventCase{"UserDeletedIgnored", AuthChangeEvent::UserDeleted, false, false, EventCase::Unchanged},
        EventCase{"PasswordRecoveryIgnored", AuthChangeEvent::PasswordRecovery, true, false, EventCase::Unchanged}),
    test::caseName<EventCase>);

TEST(MacAuthStateTest, NothingStoredEndsLoadingSignedOut) {
    auto client = makeStandInClient();
    MacAuthState state(*client, noDeletion());
    EXPECT_TRUE(state.isLoading());
    CancellationToken token;
    auto listening = state.checkSessionAndListen(token);
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(isLoadingChanged()), [&] { return !state.isLoading(); }));
    EXPECT_FALSE(state.isAuthenticated());
    token.cancel();
    QCoro::waitFor(listening);
}

TEST(MacAuthStateTest, StoredSessionIsPublishedAtOnceAndConfirmed) {
    const auto user = makeSignedInUser(QStringLiteral("Stored Person"));
    auto client = clientWithStoredSession(user.session);
    ASSERT_TRUE(client->auth().currentSession().has_value());
    EXPECT_EQ(client->auth().currentSession()->user.email, std::optional(user.email));
    MacAuthState state(*client, noDeletion());
    CancellationToken token;
    auto listening = state.checkSessionAndListen(token);
    // Published before the backend answered.
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.isAuthenticated());
    EXPECT_EQ(state.userDisplayName(), "Stored Person");
    EXPECT_EQ(state.userEmail(), user.email);
    token.cancel();
    QCoro::waitFor(listening);
    EXPECT_TRUE(state.isAuthenticated());
}

TEST(MacAuthStateTest, StoredSessionStaysWhenTheBackendCannotBeReached) {
    AuthSession expired = sessionFor("offline@example.com", "Offline");
    expired.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    auto client = clientWithStoredSession(expired, QUrl("http://127.0.0.1:9"));
    MacAuthState state(*client, noDeletion());
    CancellationToken token;
    auto listening = state.checkSessionAndListen(token);
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(userChanged()), [&] { return listening.isReady() || !state.isLoading(); }));
    token.cancel();
    QCoro::waitFor(listening);
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.isAuthenticated());
    EXPECT_EQ(state.userEmail(), "offline@example.com");
}

TEST(MacAuthStateTest, StoredSessionRefusedByTheBackendSignsOut) {
    auto user = makeSignedInUser();
    AuthSession doctored = user.session;
    doctored.expiresAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    doctored.refreshToken = "not-a-refresh-token";
    auto client = clientWithStoredSession(doctored);
    MacAuthState state(*client, noDeletion());
    CancellationToken token;
    auto listening = state.checkSessionAndListen(token);
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(isAuthenticatedChanged()), [&] { return !state.isAuthenticated(); }));
    EXPECT_FALSE(state.isLoading());
    token.cancel();
    QCoro::waitFor(listening);
}

TEST(MacAuthStateTest, ListenerFollowsSignInAndSignOutOfTheClient) {
    auto client = makeStandInClient();
    MacAuthState state(*client, noDeletion());
    CancellationToken token;
    auto listening = state.checkSessionAndListen(token);
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(isLoadingChanged()), [&] { return !state.isLoading(); }));

    const QString email = test::uniqueEmail(QStringLiteral("listener"));
    test::signInThroughClient(*client, email, QStringLiteral("Listener Person"));
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(userChanged()), [&] { return state.isAuthenticated(); }));
    EXPECT_EQ(state.userEmail(), email);
    EXPECT_EQ(state.userDisplayName(), "Listener Person");

    EXPECT_TRUE(QCoro::waitFor(state.signOutEverywhere()));
    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_FALSE(client->auth().currentSession().has_value());
    token.cancel();
    QCoro::waitFor(listening);
}

TEST(MacAuthStateTest, SwitchingStraightToAnotherUserClearsTheLocalCache) {
    auto client = makeStandInClient();
    MacAuthState state(*client, noDeletion());
    test::ScratchDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("defaults.ini")));
    int cacheClears = 0;
    SessionModeTracker sessionMode;
    QSignalSpy sessionEnds(&sessionMode, &SessionModeTracker::sessionPresentationChanged);
    RootViewModel root(state, defaults);
    UserSession session(state, {.sessionMode = &sessionMode, .clearLocalCache = [&] { ++cacheClears; }});
    CancellationToken token;
    auto listening = state.checkSessionAndListen(token);
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(isLoadingChanged()), [&] { return !state.isLoading(); }));

    test::signInThroughClient(*client, test::uniqueEmail(QStringLiteral("first")), QStringLiteral("First"));
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(userChanged()), [&] { return state.userDisplayName() == "First"; }));
    const int clearsAfterFirst = cacheClears;

    // A second sign-in without a sign-out in between.
    test::signInThroughClient(*client, test::uniqueEmail(QStringLiteral("second")), QStringLiteral("Second"));
    ASSERT_TRUE(test::waitUntil(&state, SIGNAL(userChanged()), [&] { return state.userDisplayName() == "Second"; }));
    EXPECT_EQ(cacheClears, clearsAfterFirst + 1);
    EXPECT_GE(sessionEnds.count(), 1);
    token.cancel();
    QCoro::waitFor(listening);
}

TEST(MacAuthStateTest, FailedSignOutIsLoggedAndKeepsTheUser) {
    AuthSession stored = sessionFor("keep@example.com", "Keep");
    auto client = clientWithStoredSession(stored, QUrl("http://127.0.0.1:9"));
    MacAuthState state(*client, noDeletion());
    state.updateUser(stored.user);
    LogCapture logs;
    EXPECT_FALSE(QCoro::waitFor(state.signOutEverywhere()));
    EXPECT_TRUE(state.isAuthenticated());
    const QStringList lines = logs.messages(QStringLiteral("Auth"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith("Sign out error: ")) << lines.first().toStdString();
}

TEST(MacAuthStateTest, TheUsersServicesEndBeforeTheSignOutAndStartAgainWhenItFails) {
    AuthSession stored = sessionFor("again@example.com", "Again");
    auto client = clientWithStoredSession(stored, QUrl("http://127.0.0.1:9"));
    MacAuthState state(*client, noDeletion());
    int ends = 0;
    UserSession session(state, {.clearLocalCache = [&] { ++ends; }});
    state.setUserServices({[&] { return session.end(); }, [&] { session.resume(); }});
    state.updateUser(stored.user);
    ASSERT_EQ(session.userId(), state.userId());
    EXPECT_FALSE(QCoro::waitFor(state.signOutEverywhere()));
    EXPECT_EQ(ends, 1);  // ended before the backend was asked
    EXPECT_TRUE(state.isAuthenticated());
    EXPECT_EQ(session.userId(), state.userId());  // and running again for the user who stays
}

TEST(MacAuthStateTest, DeletionWithoutSessionAsksToSignInAgainAndSendsNothing) {
    auto client = makeStandInClient();
    bool called = false;
    MacAuthState state(*client, {[&]() -> QCoro::Task<> { called = true; co_return; }, nullptr});
    LogCapture logs;
    try {
        test::awaitTask(state.deleteAccount());
        FAIL() << "deleteAccount returned";
    } catch (const MacAuthState::DeletionFailure& failure) {
        EXPECT_EQ(failure.kind(), MacAuthState::DeletionError::reauthenticationRequired);
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(logs.messages(QStringLiteral("AccountDeletion")).isEmpty());
}

struct DeletionErrorCase {
    const char* name;
    std::function<void()> thrower;
    MacAuthState::DeletionError expected;
    bool logged;
};
TAMVELO_PRINT_CASE_BY_NAME(DeletionErrorCase)

class MacAuthStateDeletionErrorTest : public ::testing::TestWithParam<DeletionErrorCase> {};

TEST_P(MacAuthStateDeletionErrorTest, ServiceFailuresMapToTheSheetsCases) {
    const DeletionErrorCase& c = GetParam();
    auto user = makeSignedInUser();
    bool wiped = false;
    MacAuthState state(*user.client, {[&]() -> QCoro::Task<> {
                                          c.thrower();
                                          co_return;
                                      },
                                      [&](const std::optional<QUuid>&) { wiped = true; }});
    state.updateUser(user.session.user);
    LogCapture logs;
    try {
        test::awaitTask(state.deleteAccount());
        FAIL() << "deleteAccount returned";
    } catch (const MacAuthState::DeletionFailure& failure) {
        EXPECT_EQ(failure.kind(), c.expected);
    }
    EXPECT_FALSE(wiped);
    EXPECT_TRUE(state.isAuthenticated());
    EXPECT_TRUE(user.client->auth().currentSession().has_value());
    const QStringList lines = logs.messages(QStringLiteral("AccountDeletion"));
    EXPECT_EQ(lines.filter(QStringLiteral("deleteAccount unexpected error")).size(), c.logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacAuthStateDeletionErrorTest,
    ::testing::Values(
        DeletionErrorCase{"ServerRejected", [] { throw AccountDeletionError::serverRejected("delete_failed"); },
                          MacAuthState::DeletionError::serverError, false},
        DeletionErrorCase{"NotAuthenticated", [] { throw AccountDeletionError::notAuthenticated(); },
                          MacAuthState::DeletionError::reauthenticationRequired, false},
        DeletionErrorCase{"Network", [] { throw AccountDeletionError::network(); }, MacAuthState::DeletionError::offline, false},
        DeletionErrorCase{"InvalidResponse", [] { throw AccountDeletionError::invalidResponse(); },
                          MacAuthState::DeletionError::serverError, false},
        DeletionErrorCase{"Other", [] { throw std::runtime_error("boom"); }, MacAuthState::DeletionError::serverError, true}),
    test::caseName<DeletionErrorCase>);

// The deletion the application wires: the edge function through the client, and the wipe of
// the application's items from the keychain its session is kept in.
TEST(MacAuthStateTest, ApplicationDeletionDeletesSignsOutWipesAndClears) {
    MemoryKeychain keychain;
    BackendClientOptions options;
    options.sessionStorage = std::make_shared<KeychainSessionStorage>(
        keychain, QString::fromLatin1(ApplicationKeychainNames::kSessionService));
    options.storageKey = QString::fromLatin1(ApplicationKeychainNames::kSessionKey);
    auto client = test::makeStandInClient(std::move(options));
    const AuthSession session = test::signInThroughClient(*client, test::uniqueEmail(QStringLiteral("leaving")),
                                                          QStringLiteral("Leaving Person"));
    const QUuid userId = session.user.id;
    const QString bluetoothService = QString::fromLatin1(ApplicationKeychainNames::kBluetoothAccountKeyService);
    keychain.write(bluetoothService, userId.toString(QUuid::WithoutBraces), QByteArray(32, 'k'));
    keychain.write(QStringLiteral("com.example.other"), QStringLiteral("item"), "kept");
    ASSERT_TRUE(keychain.read(QString::fromLatin1(ApplicationKeychainNames::kSessionService),
                              QString::fromLatin1(ApplicationKeychainNames::kSessionKey)));
    MacAuthState state(*client, MacAuthState::applicationDeletion(*client, keychain));
    state.updateUser(session.user);

    test::awaitTask(state.deleteAccount());

    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_FALSE(client->auth().currentSession().has_value());
    EXPECT_FALSE(keychain.read(QString::fromLatin1(ApplicationKeychainNames::kSessionService),
                               QString::fromLatin1(ApplicationKeychainNames::kSessionKey)));
    EXPECT_FALSE(keychain.read(bluetoothService, userId.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(keychain.read(QStringLiteral("com.example.other"), QStringLiteral("item")), QByteArray("kept"));
    EXPECT_EQ(keychain.itemCount(), 1);
    const auto rows = test::BackendStandIn::shared().database().exec(
        "SELECT count(*) FROM auth.users WHERE id = $1::uuid", {userId.toString(QUuid::WithoutBraces).toUtf8()});
    EXPECT_EQ(rows.text(0, 0), "0");
}

}  // namespace
}  // namespace tamvelo
