// Password sign-in on the stand-in's sign-in page (form token, Origin, back-off), and tokens
// tied to their session: sign-out, account deletion and refresh-token reuse end them everywhere.
#include "support/BackendStandIn.h"
#include "GatewayClient.h"
#include "PgConnection.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

QString freshEmail(const char* prefix) {
    return QString::fromLatin1(prefix) + QStringLiteral("-") + QUuid::createUuid().toString(QUuid::Id128).left(10) +
           QStringLiteral("@example.com");
}

class SignInAndSessionsTest : public testing::Test {
protected:
    HttpResult form(const QString& email, GatewayClient::FormOptions options) const {
        return client.submitSignInForm(email, QStringLiteral("Someone"), GatewayClient::challengeFor(GatewayClient::makeVerifier()),
                                       options);
    }
    HttpResult refresh(const QByteArray& token) const {
        return client.send("POST", "/auth/v1/token?grant_type=refresh_token",
                           QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), QString::fromLatin1(token)}}).toJson());
    }
    // The statuses a token gets on a table, a procedure, an upload and the user.
    std::vector<int> everywhere(const SignedInUser& user) const {
        return {client.as(&user, "GET", "/rest/v1/user_profiles").status,
                client.as(&user, "POST", "/rest/v1/rpc/ble_account_secret").status,
                client.as(&user, "POST", "/storage/v1/object/presentation-sources/" + user.userId.toUtf8() + "/late.pdf", "x",
                          {{"Content-Type", "application/pdf"}})
                    .status,
                client.as(&user, "GET", "/auth/v1/user").status};
    }
    GatewayClient client;
};

TEST_F(SignInAndSessionsTest, TheFormNeedsThePasswordItsTokenAndOurOrigin) {
    const QString email = freshEmail("form");
    GatewayClient::FormOptions first;
    ASSERT_EQ(form(email, first).status, 303);  // the first sign-in chooses the password
    struct Case {
        const char* name;
        GatewayClient::FormOptions options;
        int status;
    };
    GatewayClient::FormOptions wrongPassword;
    wrongPassword.password = QStringLiteral("not the password");
    GatewayClient::FormOptions noToken;
    noToken.withFormToken = false;
    GatewayClient::FormOptions foreignOrigin;
    foreignOrigin.headers = {{"Origin", "http://evil.example"}};
    GatewayClient::FormOptions crossSite;
    crossSite.headers = {{"Sec-Fetch-Site", "cross-site"}};
    GatewayClient::FormOptions shortPassword;
    shortPassword.password = QStringLiteral("short");
    const std::vector<Case> cases{{"WrongPassword", wrongPassword, 400},
                                  {"NoFormToken", noToken, 403},
                                  {"ForeignOrigin", foreignOrigin, 403},
                                  {"CrossSite", crossSite, 403},
                                  {"ShortPassword", shortPassword, 400},
                                  {"RightPassword", first, 303}};
    for (const Case& c : cases) EXPECT_EQ(form(email, c.options).status, c.status) << c.name;
    // The stored credential is a memory-hard hash, never the password.
    const auto row = BackendStandIn::shared().database().exec(
        "SELECT encrypted_password FROM auth.users WHERE email = $1", {email.toUtf8()});
    EXPECT_TRUE(row.value(0, 0).startsWith("$argon2id$"));
}

TEST_F(SignInAndSessionsTest, FailedSignInsBackOffPerAccount) {
    const QString email = freshEmail("throttle");
    ASSERT_EQ(form(email, {}).status, 303);
    GatewayClient::FormOptions wrong;
    wrong.password = QStringLiteral("wrong password");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(form(email, wrong).status, 400);
    const HttpResult held = form(email, {});  // even the right password waits now
    EXPECT_EQ(held.status, 429);
    EXPECT_GE(held.headers.value("retry-after").toInt(), 1);
    EXPECT_EQ(form(freshEmail("other-account"), {}).status, 303);
}

TEST_F(SignInAndSessionsTest, EndedSessionsTokensAreRefusedEverywhere) {
    const QString email = freshEmail("ended");
    const SignedInUser user = client.signIn(email, QStringLiteral("Ended"));
    const SignedInUser second = client.signIn(email, QStringLiteral("Ended"));
    EXPECT_EQ(everywhere(user), (std::vector<int>{200, 200, 200, 200}));
    ASSERT_EQ(client.as(&second, "POST", "/auth/v1/logout?scope=global").status, 204);
    EXPECT_EQ(everywhere(user), (std::vector<int>{401, 401, 401, 401}));

    const SignedInUser leaving = client.signIn(freshEmail("deleted"), QStringLiteral("Leaving"));
    ASSERT_EQ(client.as(&leaving, "POST", "/functions/v1/delete-account").status, 200);
    EXPECT_EQ(everywhere(leaving), (std::vector<int>{401, 401, 401, 401}));
    EXPECT_EQ(BackendStandIn::shared().database().exec("SELECT count(*) FROM storage.objects WHERE owner = $1",
                                                       {leaving.userId.toUtf8()}).text(0, 0),
              QStringLiteral("0"));
}

TEST_F(SignInAndSessionsTest, AReusedRefreshTokenEndsTheSession) {
    const SignedInUser user = client.signIn(freshEmail("reuse"), QStringLiteral("Reuse"));
    const HttpResult rotated = refresh(user.refreshToken);
    ASSERT_EQ(rotated.status, 200);
    const SignedInUser current{user.userId, rotated.json()[QStringLiteral("access_token")].toString().toLatin1(),
                               rotated.json()[QStringLiteral("refresh_token")].toString().toLatin1()};
    const HttpResult replay = refresh(user.refreshToken);
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(replay.json()[QStringLiteral("error_code")].toString(), QStringLiteral("refresh_token_already_used"));
    EXPECT_EQ(refresh(current.refreshToken).status, 400);
    EXPECT_EQ(client.as(&current, "GET", "/rest/v1/user_profiles").status, 401);
}

TEST_F(SignInAndSessionsTest, ASignInCodeIsSpentByAnyExchangeAttempt) {
    const QByteArray verifier = GatewayClient::makeVerifier();
    const HttpResult submitted = client.submitSignInForm(freshEmail("code"), QStringLiteral("C"), GatewayClient::challengeFor(verifier));
    const QByteArray code = GatewayClient::codeFromLocation(submitted.headers.value("location"));
    EXPECT_EQ(client.send("POST", "/auth/v1/token?grant_type=pkce",
                          QJsonDocument(QJsonObject{{QStringLiteral("auth_code"), QString::fromLatin1(code)}}).toJson())
                  .status,
              400);
    EXPECT_EQ(client.exchange(code, verifier).status, 400);
}

}  // namespace
