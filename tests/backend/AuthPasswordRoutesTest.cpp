// The client libraries' password routes: sign-up, the password grant and changing the
// password or e-mail, with the sign-in page's password rules, back-off and sessions.
#include "GatewayClient.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "PgConnection.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo::test;

namespace {

class AuthPasswordRoutesTest : public testing::Test {
protected:
    HttpResult signUp(const QString& email, const QString& password, const QJsonObject& data = {}) const {
        QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
        if (!data.isEmpty()) body.insert(QStringLiteral("data"), data);
        return client.send("POST", "/auth/v1/signup", QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    HttpResult grant(const QString& email, const QString& password) const {
        const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
        return client.send("POST", "/auth/v1/token?grant_type=password", QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    static SignedInUser session(const HttpResult& result) {
        const QJsonObject o = result.json().object();
        return {o[QStringLiteral("user")][QStringLiteral("id")].toString(), o[QStringLiteral("access_token")].toString().toLatin1(),
                o[QStringLiteral("refresh_token")].toString().toLatin1()};
    }
    HttpResult refresh(const SignedInUser& user) const {
        return client.send("POST", "/auth/v1/token?grant_type=refresh_token",
                           R"({"refresh_token": ")" + user.refreshToken + R"("})");
    }
    static QString code(const HttpResult& result) { return result.json()[QStringLiteral("error_code")].toString(); }
    GatewayClient client;
};

TEST_F(AuthPasswordRoutesTest, SignUpMakesAnAccountWithASession) {
    const QString email = uniqueEmail(QStringLiteral("signup"));
    const HttpResult created = signUp(email, QStringLiteral("long enough 1"), {{"full_name", "Signed Up"}});
    ASSERT_EQ(created.status, 200) << created.body.constData();
    const SignedInUser user = session(created);
    EXPECT_EQ(created.json()[QStringLiteral("user")][QStringLiteral("email")].toString(), email);
    const HttpResult me = client.as(&user, "GET", "/auth/v1/user");
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json()[QStringLiteral("user_metadata")][QStringLiteral("full_name")].toString(), QStringLiteral("Signed Up"));
    // The sign-in page knows the account and its password.
    EXPECT_EQ(client.signIn(email, QStringLiteral("Signed Up"), QStringLiteral("long enough 1")).userId, user.userId);

    struct Case {
        const char* name;
        QString email, password;
        int status;
        QString errorCode;
    };
    const std::vector<Case> cases{
        {"taken", email.toUpper(), QStringLiteral("another one 2"), 422, QStringLiteral("user_already_exists")},
        {"short password", uniqueEmail(QStringLiteral("short")), QStringLiteral("short"), 400, QStringLiteral("weak_password")},
        {"no e-mail", QStringLiteral("nobody"), QStringLiteral("long enough 1"), 400, QStringLiteral("validation_failed")},
    };
    for (const Case& c : cases) {
        const HttpResult result = signUp(c.email, c.password);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.body.constData();
        EXPECT_EQ(code(result), c.errorCode) << c.name;
    }
    // Without a name the account takes the e-mail's first part.
    const QString plain = uniqueEmail(QStringLiteral("plain"));
    const HttpResult noName = signUp(plain, QStringLiteral("long enough 1"));
    ASSERT_EQ(noName.status, 200);
    EXPECT_EQ(noName.json()[QStringLiteral("user")][QStringLiteral("user_metadata")][QStringLiteral("name")].toString(),
              plain.section(QLatin1Char('@'), 0, 0));
}

TEST_F(AuthPasswordRoutesTest, PasswordGrantChecksAndBacksOff) {
    const QString email = uniqueEmail(QStringLiteral("grant"));
    ASSERT_EQ(signUp(email, QStringLiteral("right password")).status, 200);
    const HttpResult good = grant(email, QStringLiteral("right password"));
    ASSERT_EQ(good.status, 200) << good.body.constData();
    const SignedInUser user = session(good);
    EXPECT_EQ(client.as(&user, "GET", "/auth/v1/user").status, 200);
    EXPECT_EQ(refresh(user).status, 200);

    // An unknown e-mail fails like a wrong password, and makes no account.
    const QString unknown = uniqueEmail(QStringLiteral("unknown"));
    const HttpResult stranger = grant(unknown, QStringLiteral("any password"));
    EXPECT_EQ(stranger.status, 400);
    EXPECT_EQ(code(stranger), QStringLiteral("invalid_credentials"));
    EXPECT_EQ(BackendStandIn::shared().database().exec("SELECT count(*) FROM auth.users WHERE email = $1", {unknown.toUtf8()}).text(0, 0),
              QStringLiteral("0"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(code(grant(email, QStringLiteral("wrong password"))), QStringLiteral("invalid_credentials"));
    // The account now waits, the right password included.
    const HttpResult waiting = grant(email, QStringLiteral("right password"));
    EXPECT_EQ(waiting.status, 429);
    EXPECT_FALSE(waiting.headers.value("retry-after").isEmpty());
    EXPECT_EQ(client.send("POST", "/auth/v1/token?grant_type=nonsense", "{}").status, 400);
}

TEST_F(AuthPasswordRoutesTest, NewPasswordKeepsThisSessionAndEndsTheOthers) {
    const QString email = uniqueEmail(QStringLiteral("change"));
    const SignedInUser here = session(signUp(email, QStringLiteral("old password")));
    const SignedInUser elsewhere = session(grant(email, QStringLiteral("old password")));
    ASSERT_FALSE(elsewhere.accessToken.isEmpty());

    const auto change = [&](const QByteArray& body) { return client.as(&here, "PUT", "/auth/v1/user", body); };
    EXPECT_EQ(code(change(R"({"password": "short"})")), QStringLiteral("weak_password"));
    EXPECT_EQ(code(change(R"({"password": "old password"})")), QStringLiteral("same_password"));
    EXPECT_EQ(client.as(&elsewhere, "GET", "/auth/v1/user").status, 200);  // refusals changed nothing
    ASSERT_EQ(change(R"({"password": "new password"})").status, 200);

    EXPECT_EQ(client.as(&here, "GET", "/auth/v1/user").status, 200);
    EXPECT_EQ(refresh(here).status, 200);
    EXPECT_EQ(client.as(&elsewhere, "GET", "/auth/v1/user").status, 401);
    EXPECT_EQ(client.as(&elsewhere, "GET", "/rest/v1/user_profiles").status, 401);
    EXPECT_EQ(refresh(elsewhere).status, 400);
    EXPECT_EQ(grant(email, QStringLiteral("old password")).status, 400);
    EXPECT_EQ(grant(email, QStringLiteral("new password")).status, 200);
}

TEST_F(AuthPasswordRoutesTest, NewEmailSignsInFromNowOn) {
    const QString email = uniqueEmail(QStringLiteral("mail-old"));
    const QString taken = uniqueEmail(QStringLiteral("mail-taken"));
    const SignedInUser user = session(signUp(email, QStringLiteral("the password")));
    ASSERT_EQ(signUp(taken, QStringLiteral("the password")).status, 200);
    const QString fresh = uniqueEmail(QStringLiteral("mail-new"));

    const auto change = [&](const QString& to) {
        return client.as(&user, "PUT", "/auth/v1/user", QJsonDocument(QJsonObject{{QStringLiteral("email"), to}}).toJson());
    };
    EXPECT_EQ(code(change(taken)), QStringLiteral("email_exists"));
    EXPECT_EQ(code(change(QStringLiteral("not an address"))), QStringLiteral("validation_failed"));
    // One request changes all it asks for or nothing.
    const QByteArray both = R"({"email": ")" + fresh.toUtf8() + R"(", "password": "short"})";
    EXPECT_EQ(code(client.as(&user, "PUT", "/auth/v1/user", both)), QStringLiteral("weak_password"));
    EXPECT_EQ(client.as(&user, "GET", "/auth/v1/user").json()[QStringLiteral("email")].toString(), email);
    const HttpResult changed = change(fresh.toUpper());
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    EXPECT_EQ(changed.json()[QStringLiteral("email")].toString(), fresh);
    EXPECT_EQ(grant(fresh, QStringLiteral("the password")).status, 200);
    EXPECT_EQ(grant(email, QStringLiteral("the password")).status, 400);
    EXPECT_EQ(client.as(&user, "GET", "/auth/v1/user").status, 200);
}

}  // namespace
