// Sign-in, code exchange, refresh rotation, the user, sign-out and token checks.
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "support/TestSupport.h"
#include "AuthHandler.h"
#include "GatewayClient.h"
#include "GatewayShared.h"
#include "JwtSigner.h"
#include "PgConnection.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

using namespace tamvelo::test;
using tamvelo::backend::JwtSigner;

namespace {

class AuthTest : public testing::Test {
protected:
    HttpResult refresh(const QByteArray& token) {
        return client.send("POST", "/auth/v1/token?grant_type=refresh_token",
                           QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), QString::fromLatin1(token)}}).toJson());
    }
    GatewayClient client;
};

TEST_F(AuthTest, SignInGivesAUserWithTheTypedName) {
    const SignedInUser user = client.signIn(QStringLiteral("Ann@Example.com"), QStringLiteral("Ann Lee"));
    const HttpResult me = client.as(&user, "GET", "/auth/v1/user");
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json()[QStringLiteral("id")].toString(), user.userId);
    EXPECT_EQ(me.json()[QStringLiteral("email")].toString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(me.json()[QStringLiteral("user_metadata")][QStringLiteral("full_name")].toString(), QStringLiteral("Ann Lee"));
    // Signing in again is the same account.
    EXPECT_EQ(client.signIn(QStringLiteral("ann@example.com"), QStringLiteral("Other")).userId, user.userId);
}

TEST_F(AuthTest, CodeNeedsTheVerifierWorksOnceAndExpires) {
    const QByteArray verifier = GatewayClient::makeVerifier();
    const auto code = [&] {
        return GatewayClient::codeFromLocation(
            client.submitSignInForm(QStringLiteral("code@example.com"), QStringLiteral("C"), GatewayClient::challengeFor(verifier))
                .headers.value("location"));
    };
    EXPECT_EQ(client.exchange(code(), GatewayClient::makeVerifier()).status, 400);
    const QByteArray once = code();
    EXPECT_EQ(client.exchange(once, verifier).status, 200);
    EXPECT_EQ(client.exchange(once, verifier).status, 400);
    const QByteArray old = code();
    BackendStandIn::shared().database().exec("UPDATE auth.flow_state SET created_epoch = created_epoch - 301");
    EXPECT_EQ(client.exchange(old, verifier).status, 400);
}

TEST_F(AuthTest, AuthorizeRefusesUnsafeRequests) {
    const QByteArray challenge = GatewayClient::challengeFor(GatewayClient::makeVerifier());
    EXPECT_EQ(client.submitSignInForm(QStringLiteral("a@example.com"), QStringLiteral("A"), challenge,
                                      QStringLiteral("https://evil.example/cb")).status, 400);
    EXPECT_EQ(client.submitSignInForm(QStringLiteral("a@example.com"), QStringLiteral("A"), challenge,
                                      QStringLiteral("http://127.0.0.1.evil.example/cb")).status, 400);
    EXPECT_EQ(client.submitSignInForm(QStringLiteral("not-an-email"), QStringLiteral("A"), challenge).status, 400);
    // A new address: a known one signs in without a name.
    EXPECT_EQ(client.submitSignInForm(uniqueEmail(QStringLiteral("blank")), QStringLiteral("  "), challenge).status, 400);
    EXPECT_EQ(client.send("GET", "/auth/v1/authorize?provider=google&redirect_to=tamvelo://cb", {}, {}, false).status, 400);
    EXPECT_EQ(client.send("GET", "/auth/v1/authorize?provider=github&redirect_to=tamvelo://cb&code_challenge_method=s256&code_challenge=" + challenge,
                          {}, {}, false).status, 400);
    const QByteArray hostile = GatewayClient::encoded(QStringLiteral("\"><script>alert(1)</script>") + QString(40, QLatin1Char('a')));
    const HttpResult page = client.send(
        "GET", "/auth/v1/authorize?provider=google&code_challenge_method=s256&redirect_to=tamvelo://cb&code_challenge=" + hostile,
        {}, {}, false);
    ASSERT_EQ(page.status, 200);
    EXPECT_FALSE(page.body.contains("<script>"));
}

TEST_F(AuthTest, TheAppsClientCallbackGetsTheCode) {
    const QString callback = QStringLiteral("com.googleusercontent.apps.tamvelo-local://google/callback");
    const QByteArray verifier = GatewayClient::makeVerifier();
    const QByteArray challenge = GatewayClient::challengeFor(verifier);
    const HttpResult page = client.send("GET", "/auth/v1/authorize?provider=google&code_challenge_method=s256&redirect_to=" +
                                                   GatewayClient::encoded(callback) + "&code_challenge=" + challenge,
                                        {}, {}, false);
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.headers.value("content-security-policy").contains("com.googleusercontent.apps.tamvelo-local:"));
    const HttpResult submitted = client.submitSignInForm(QStringLiteral("app@example.com"), QStringLiteral("App"), challenge, callback);
    ASSERT_EQ(submitted.status, 303);
    const QByteArray location = submitted.headers.value("location");
    EXPECT_TRUE(location.startsWith(callback.toLatin1() + "?code=")) << location.constData();
    EXPECT_EQ(client.exchange(GatewayClient::codeFromLocation(location), verifier).status, 200);
}

struct RedirectCase {
    const char* name;
    const char* address;
    bool allowed;
};
TAMVELO_PRINT_CASE_BY_NAME(RedirectCase)

class RedirectTest : public testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectTest, OnlyTheAppsOwnOrLoopbackAddressesGetACode) {
    EXPECT_EQ(tamvelo::backend::AuthHandler::isAllowedRedirect(QString::fromUtf8(GetParam().address)), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RedirectTest,
    testing::Values(RedirectCase{"AppScheme", "tamvelo://auth-callback", true},
                    RedirectCase{"ClientCallback", "com.googleusercontent.apps.tamvelo-local://google/callback", true},
                    RedirectCase{"ClientCallbackSingleSlash", "com.googleusercontent.apps.123-abc:/oauth2redirect", true},
                    RedirectCase{"ClientPrefixWithoutId", "com.googleusercontent.apps.://google/callback", false},
                    RedirectCase{"OtherCustomScheme", "com.example.other://callback", false},
                    RedirectCase{"Loopback", "http://127.0.0.1:8765/callback", true},
                    RedirectCase{"LoopbackName", "http://localhost/callback", true},
                    RedirectCase{"RemoteWeb", "https://evil.example/cb", false},
                    RedirectCase{"LoopbackLookalike", "http://127.0.0.1.evil.example/cb", false},
                    RedirectCase{"Script", "javascript:alert(1)", false},
                    RedirectCase{"Data", "data:text/html,hi", false},
                    RedirectCase{"File", "file:///etc/passwd", false},
                    RedirectCase{"Relative", "/callback", false}),
    testing::PrintToStringParamName());

TEST_F(AuthTest, RefreshTokensRotate) {
    const SignedInUser user = client.signIn(QStringLiteral("rotate@example.com"), QStringLiteral("R"));
    const HttpResult next = refresh(user.refreshToken);
    ASSERT_EQ(next.status, 200);
    const QByteArray newToken = next.json()[QStringLiteral("refresh_token")].toString().toLatin1();
    EXPECT_NE(newToken, user.refreshToken);
    EXPECT_EQ(refresh(newToken).status, 200);
    EXPECT_EQ(refresh("made-up").status, 400);
}

TEST_F(AuthTest, LogoutEndsOneOrEverySession) {
    const SignedInUser first = client.signIn(QStringLiteral("out@example.com"), QStringLiteral("O"));
    const SignedInUser second = client.signIn(QStringLiteral("out@example.com"), QStringLiteral("O"));
    EXPECT_EQ(client.as(&first, "POST", "/auth/v1/logout?scope=local").status, 204);
    EXPECT_EQ(refresh(first.refreshToken).status, 400);
    EXPECT_EQ(client.as(&first, "GET", "/auth/v1/user").status, 401);
    const HttpResult stillIn = refresh(second.refreshToken);
    ASSERT_EQ(stillIn.status, 200);
    EXPECT_EQ(client.as(&second, "POST", "/auth/v1/logout?scope=global").status, 204);
    EXPECT_EQ(refresh(stillIn.json()[QStringLiteral("refresh_token")].toString().toLatin1()).status, 400);
}

TEST_F(AuthTest, UserMetadataUpdatesMerge) {
    const SignedInUser user = client.signIn(QStringLiteral("meta@example.com"), QStringLiteral("Meta"));
    const HttpResult updated = client.as(&user, "PUT", "/auth/v1/user", R"({"data": {"avatar_url": "http://x/a.jpg"}})");
    ASSERT_EQ(updated.status, 200);
    const QJsonObject metadata = updated.json()[QStringLiteral("user_metadata")].toObject();
    EXPECT_EQ(metadata[QStringLiteral("avatar_url")].toString(), QStringLiteral("http://x/a.jpg"));
    EXPECT_EQ(metadata[QStringLiteral("full_name")].toString(), QStringLiteral("Meta"));
    EXPECT_EQ(client.as(&user, "PUT", "/auth/v1/user", R"({"phone": "+15550100"})").status, 422);
    EXPECT_EQ(client.as(nullptr, "PUT", "/auth/v1/user", R"({"data": {}})").status, 401);
}

struct TokenCase {
    const char* name;
    QJsonObject claims;
    bool ownSecret;
};

TEST_F(AuthTest, BadTokensAndKeysGet401) {
    const SignedInUser user = client.signIn(QStringLiteral("tokens@example.com"), QStringLiteral("T"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const JwtSigner own(BackendStandIn::shared().jwtSecret());
    const JwtSigner foreign(QByteArray(48, 'x'));
    const QString sessionId = JwtSigner(BackendStandIn::shared().jwtSecret())
                                  .verify(user.accessToken, now)
                                  ->value(QStringLiteral("session_id"))
                                  .toString();
    const QJsonObject valid{{QStringLiteral("sub"), user.userId}, {QStringLiteral("role"), QStringLiteral("authenticated")},
                            {QStringLiteral("exp"), now + 600}, {QStringLiteral("session_id"), sessionId}};
    QJsonObject sessionless = valid;
    sessionless.remove(QStringLiteral("session_id"));
    QJsonObject expired = valid;
    expired[QStringLiteral("exp")] = now - 1;
    QJsonObject otherRole = valid;
    otherRole[QStringLiteral("role")] = QStringLiteral("postgres");
    EXPECT_EQ(client.as(nullptr, "GET", "/rest/v1/user_profiles", {}, {}).status, 401);  // anon has no grant
    const auto withToken = [&](const QByteArray& token) {
        return client.send("GET", "/rest/v1/user_profiles", {}, {{"Authorization", "Bearer " + token}}).status;
    };
    EXPECT_EQ(withToken(own.sign(valid)), 200);
    EXPECT_EQ(withToken(own.sign(expired)), 401);
    EXPECT_EQ(withToken(own.sign(sessionless)), 401);
    EXPECT_EQ(withToken(own.sign(otherRole)), 401);
    EXPECT_EQ(withToken(foreign.sign(valid)), 401);
    EXPECT_EQ(withToken(user.accessToken.left(user.accessToken.size() - 2) + "xx"), 401);
    EXPECT_EQ(client.send("GET", "/rest/v1/user_profiles", {}, {}, false).status, 401);
    EXPECT_EQ(client.send("GET", "/rest/v1/user_profiles", {}, {{"apikey", user.accessToken}}, false).status, 401);
}

}  // namespace

namespace {

QStringList g_authLog;

void keepAuthLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "tamvelo.backend.auth") g_authLog << message;
}

}  // namespace

// A database failure on a sign-in route is answered 500 and leaves one line naming the route
// and the database's error code, and nothing the client sent.
TEST(AuthDatabaseFailureTest, IsLoggedWithTheRouteAndCodeOnly) {
    using namespace tamvelo::backend;
    // The requests' role may not read the accounts: the sign-in fails in the database.
    PgConnection unprivileged(BackendStandIn::shared().connectionString(QStringLiteral("authenticator")));
    GatewayShared shared(QByteArray(32, 's'), [] { return QDateTime::currentSecsSinceEpoch(); });
    AuthHandler handler(unprivileged, shared);
    GatewayRequest request;
    request.method = QStringLiteral("POST");
    request.query = {{QStringLiteral("grant_type"), QStringLiteral("password")}};
    request.peerAddress = "127.0.0.9";
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("email"), QStringLiteral("logged-nowhere@example.com")},
                                             {QStringLiteral("password"), QStringLiteral("secret-of-the-client")}})
                       .toJson();
    g_authLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepAuthLog);
    const HttpReply reply = handler.handle(request, {QStringLiteral("token")});
    qInstallMessageHandler(previous);
    EXPECT_EQ(reply.status, 500);
    ASSERT_EQ(g_authLog.size(), 1) << g_authLog.join(QLatin1Char('\n')).toStdString();
    const QString line = g_authLog.first();
    EXPECT_TRUE(line.contains(QStringLiteral("POST token (password)"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("42501"))) << line.toStdString();  // permission denied
    EXPECT_FALSE(line.contains(QStringLiteral("logged-nowhere"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("secret-of-the-client"))) << line.toStdString();
}
