// Account deletion: the real "delete-account" function of the stand-in, and a scripted
// server for the answers the stand-in never gives.
#include "TamveloData/AccountDeletionError.h"
#include "TamveloData/AccountDeletionService.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"
#include "Platform/MemoryKeychain.h"

#include "DataTestSupport.h"
#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "support/TestSupport.h"

#include "PgConnection.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

int rowsFor(const char* sql, const QUuid& userId) {
    return test::BackendStandIn::shared()
        .database()
        .exec(sql, {userId.toString(QUuid::WithoutBraces).toUtf8()})
        .text(0, 0)
        .toInt();
}

TEST(AccountDeletionServiceTest, DeletesTheAccountItsProfileFilesAndSecret) {
    test::TestUser user = test::makeSignedInUser("Leaving");
    BackendClient& client = *user.client;
    const QString folder = user.id().toString(QUuid::WithoutBraces);
    test::awaitTask(client.storage().from("profile-avatars").upload(folder + "/a.jpg", "x", FileOptions{.contentType = "image/jpeg"}));
    test::awaitTask(client.rpc("ble_account_secret").execute());
    const QJsonObject row{{"user_id", folder}, {"display_name", "Leaving"}};
    test::awaitTask(client.from("user_profiles").insert(row).execute());

    QNetworkAccessManager network;
    const AccountDeletionService service(client, "delete-account", network);
    test::awaitTask(service.deleteAccount());

    EXPECT_EQ(rowsFor("SELECT count(*) FROM auth.users WHERE id = $1::uuid", user.id()), 0);
    EXPECT_EQ(rowsFor("SELECT count(*) FROM public.user_profiles WHERE user_id = $1::uuid", user.id()), 0);
    EXPECT_EQ(rowsFor("SELECT count(*) FROM private.ble_account_secrets WHERE user_id = $1::uuid", user.id()), 0);
    EXPECT_EQ(rowsFor("SELECT count(*) FROM storage.objects WHERE lower(split_part(name, '/', 1)) = $1", user.id()), 0);
}

TEST(AccountDeletionServiceTest, WithoutASessionNothingIsSentOrLogged) {
    auto client = test::makeStandInClient();
    QNetworkAccessManager network;
    LogCapture log;
    const AccountDeletionService service(*client, "delete-account", network);
    try {
        test::awaitTask(service.deleteAccount());
        FAIL() << "deleted without a session";
    } catch (const AccountDeletionError& error) {
        EXPECT_EQ(error, AccountDeletionError::notAuthenticated());
    }
    EXPECT_TRUE(log.messages("AccountDeletion").isEmpty());
}

TEST(AccountDeletionServiceTest, AnEndedSessionIsRefusedWith401AndReported) {
    // Two sessions of one user; ending every session leaves the second client's token unexpired
    // but no longer accepted by the function.
    const QString email = test::uniqueEmail();
    auto first = test::makeStandInClient();
    auto second = test::makeStandInClient();
    test::signInThroughClient(*first, email, "Twice");
    test::signInThroughClient(*second, email, "Twice");
    test::awaitTask(first->auth().signOut(SignOutScope::Global));

    QNetworkAccessManager network;
    test::ReporterScope reporting;
    LogCapture log;
    const AccountDeletionService service(*second, "delete-account", network);
    try {
        test::awaitTask(service.deleteAccount());
        FAIL() << "an ended session deleted the account";
    } catch (const AccountDeletionError& error) {
        EXPECT_EQ(error, AccountDeletionError::notAuthenticated());
    }
    EXPECT_EQ(log.messages("AccountDeletion"), QStringList{"delete-account rejected status=401 code=<private>"});
    ASSERT_EQ(reporting.reporter->received.size(), 1);
    EXPECT_EQ(reporting.reporter->received[0],
              (ErrorTags{{"feature", "account"}, {"operation", "delete-rejected"}, {"status", "401"}}));
}

struct AnswerCase {
    const char* name;
    int status;
    QByteArray body;
    std::optional<AccountDeletionError> expected;  // none: success
    QString logLine;
};
TAMVELO_PRINT_CASE_BY_NAME(AnswerCase)

class AccountDeletionAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(AccountDeletionAnswerTest, TheStatusAndEnvelopeDecide) {
    test::ScriptedBackend backend;
    backend.answer = {GetParam().status, GetParam().body};
    auto client = backend.clientWithSession();
    QNetworkAccessManager network;
    test::ReporterScope reporting;
    LogCapture log;
    const AccountDeletionService service(*client, "delete-account", network);
    std::optional<AccountDeletionError> thrown;
    try {
        test::awaitTask(service.deleteAccount());
    } catch (const AccountDeletionError& error) {
        thrown = error;
    }
    EXPECT_EQ(thrown, GetParam().expected);
    EXPECT_EQ(log.messages("AccountDeletion"), GetParam().logLine.isEmpty() ? QStringList() : QStringList{GetParam().logLine});
    EXPECT_EQ(reporting.reporter->received.size(), GetParam().expected ? 1 : 0);

    ASSERT_EQ(backend.requests.size(), 1);
    const test::ReceivedRequest& request = backend.requests.first();
    EXPECT_EQ(request.path, "/functions/v1/delete-account");
    EXPECT_EQ(request.body, "{}");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("apikey"), "anon-key");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer header.payload.signature");
}

const QByteArray kEnvelope = R"({"error":{"code":"still_owner"}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountDeletionAnswerTest,
    testing::Values(
        AnswerCase{"NoContentIsSuccess", 204, "", std::nullopt, ""},
        AnswerCase{"OkIsSuccess", 200, R"({"deleted":true})", std::nullopt, ""},
        AnswerCase{"UnauthorisedWinsOverEnvelope", 401, kEnvelope, AccountDeletionError::notAuthenticated(),
                   "delete-account rejected status=401 code=<private>"},
        AnswerCase{"ServerErrorWithEnvelope", 500, kEnvelope, AccountDeletionError::serverRejected("still_owner"),
                   "delete-account rejected status=500 code=<private>"},
        AnswerCase{"ErrorAsPlainString", 500, R"({"error":"boom"})", AccountDeletionError::invalidResponse(),
                   "delete-account rejected status=500 code=<private>"},
        AnswerCase{"BodyNotJson", 502, "<html>bad gateway</html>", AccountDeletionError::invalidResponse(),
                   "delete-account rejected status=502 code=<private>"},
        AnswerCase{"ThreeHundredIsFailure", 300, kEnvelope, AccountDeletionError::serverRejected("still_owner"),
                   "delete-account rejected status=300 code=<private>"}));

TEST(AccountDeletionServiceTest, NoAnswerIsANetworkFailure) {
    // Nothing listens at this address any more.
    QUrl deadUrl = std::make_unique<test::ScriptedBackend>()->url();
    auto deadClient = test::ScriptedBackend::clientWithSession(deadUrl);
    QNetworkAccessManager network;
    LogCapture log;
    const AccountDeletionService service(*deadClient, "delete-account", network);
    try {
        test::awaitTask(service.deleteAccount());
        FAIL() << "no answer counted as success";
    } catch (const AccountDeletionError& error) {
        EXPECT_EQ(error, AccountDeletionError::network());
    }
    EXPECT_EQ(log.messages("AccountDeletion"), QStringList{"delete-account transport failed: <private>"});
}

TEST(AccountDeletionServiceTest, TheKeychainWipeRemovesOnlyThisApplicationsItems) {
    test::ScriptedBackend backend;
    auto client = backend.clientWithSession();
    QNetworkAccessManager network;
    const AccountDeletionService service(*client, "delete-account", network);
    const QUuid userId = QUuid::createUuid();
    MemoryKeychain keychain;
    for (const auto& [service_, account] : AccountDeletionService::applicationKeychainItems(userId))
        keychain.write(service_, account, "secret");
    keychain.write("org.other.app", "token", "theirs");
    keychain.write("com.tamvelo.ble.accountkey", "someone-else", "kept");

    LogCapture log;
    service.wipeKeychain(keychain, userId);
    EXPECT_EQ(keychain.itemCount(), 2);
    EXPECT_EQ(keychain.read("org.other.app", "token"), "theirs");
    EXPECT_FALSE(keychain.read("com.tamvelo.macos.auth", "com.tamvelo.macos.auth.session"));
    EXPECT_FALSE(keychain.read("com.tamvelo.cache", "cache-encryption-key"));
    EXPECT_TRUE(log.messages("AccountDeletion").isEmpty());

    keychain.setUnavailable(true);
    service.wipeKeychain(keychain, userId);  // every removal fails; each is logged, none stops the wipe
    EXPECT_EQ(log.messages("AccountDeletion").size(),
              qsizetype(AccountDeletionService::applicationKeychainItems(userId).size()));
}

}  // namespace
