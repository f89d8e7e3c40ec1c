// The client libraries' password routes: sign-up, the password grant and changing the
// password or e-mail, with the sign-in page's password rules, back-off and sessions.
#include "AuthHandler.h"
#include "GatewayClient.h"
#include "OwnGateway.h"
#include "PasswordHasher.h"
#include "SourceClient.h"
#include "HttpServer.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"
#include "PgConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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

// A body of the password routes from `source`.
HttpResult postFrom(const SourceClient& source, const QByteArray& path, const QString& email,
                    const QString& password = QStringLiteral("long enough 1")) {
    return source.as(nullptr, "POST", path, GatewayClient::body({{"email", email}, {"password", password}}));
}

// The device token a sign-in gave its client, as the Cookie header brings it back.
QByteArray deviceCookie(const HttpResult& signedIn) {
    const QByteArray cookie = signedIn.headers.value("set-cookie").split(';').value(0);
    return cookie.startsWith(QByteArray(tamvelo::backend::AuthHandler::kDeviceCookie) + '=') ? cookie : QByteArray();
}

// A gateway on a clock of the test's own, which moves only when the test moves it.
struct SteppedGateway {
    explicit SteppedGateway(const std::function<void(tamvelo::backend::AuthLimits&)>& limit)
        : clock(std::make_shared<std::atomic<qint64>>(QDateTime::currentSecsSinceEpoch())),
          gateway([clock = clock, limit](tamvelo::backend::GatewayConfig& config) {
              config.now = [clock] { return clock->load(); };
              limit(config.limits.auth);
          }) {}
    SourceClient from(int n) const { return SourceClient(SourceClient::loopback(n), gateway.url(), gateway.anonKey()); }
    std::shared_ptr<std::atomic<qint64>> clock;
    OwnGateway gateway;
};

// A gateway whose buckets never refill during the test.
std::unique_ptr<OwnGateway> frozenGateway(const std::function<void(tamvelo::backend::AuthLimits&)>& limit) {
    const qint64 frozen = QDateTime::currentSecsSinceEpoch();
    return std::make_unique<OwnGateway>([frozen, limit](tamvelo::backend::GatewayConfig& config) {
        config.now = [frozen] { return frozen; };
        limit(config.limits.auth);
    });
}

}  // namespace

// New accounts are limited over all clients, and sign-ins and token grants per client address:
// another address's sign-in and refresh still pass.
TEST(AuthThrottleTest, SignUpsAreLimitedOverallAndGrantsPerAddress) {
    const auto gateway = frozenGateway([](tamvelo::backend::AuthLimits& auth) {
        auth.signUpBurst = 3;
        auth.addressGrantBurst = 4;
    });
    const auto from = [&](int n) { return SourceClient(SourceClient::loopback(n), gateway->url(), gateway->anonKey()); };
    const QString a = uniqueEmail(QStringLiteral("limit-a"));
    ASSERT_EQ(postFrom(from(2), "/auth/v1/signup", a).status, 200);
    ASSERT_EQ(postFrom(from(5), "/auth/v1/signup", uniqueEmail(QStringLiteral("limit-b"))).status, 200);
    ASSERT_EQ(postFrom(from(6), "/auth/v1/signup", uniqueEmail(QStringLiteral("limit-c"))).status, 200);
    const HttpResult fourth = postFrom(from(7), "/auth/v1/signup", uniqueEmail(QStringLiteral("limit-d")));
    EXPECT_EQ(fourth.status, 429);
    EXPECT_EQ(fourth.json()[QStringLiteral("error_code")].toString(), QStringLiteral("over_request_rate_limit"));

    for (int i = 0; i < 4; ++i) ASSERT_EQ(postFrom(from(3), "/auth/v1/token?grant_type=password", a).status, 200) << i;
    EXPECT_EQ(postFrom(from(3), "/auth/v1/token?grant_type=password", a).status, 429);
    const HttpResult elsewhere = postFrom(from(4), "/auth/v1/token?grant_type=password", a);
    ASSERT_EQ(elsewhere.status, 200);
    const QByteArray refreshToken = elsewhere.json()[QStringLiteral("refresh_token")].toString().toLatin1();
    EXPECT_EQ(from(4).as(nullptr, "POST", "/auth/v1/token?grant_type=refresh_token",
                         R"({"refresh_token": ")" + refreshToken + R"("})").status,
              200);
}

// Sign-up spends the budgets of new accounts only on accounts it makes, and one address spends
// only its part: replays of a taken address and floods from five addresses leave a new person
// elsewhere able to sign up, on the sign-up route and on the sign-in page.
TEST(AuthThrottleTest, SignUpSpendsItsBudgetsOnlyOnAccountsItMakes) {
    const auto gateway = frozenGateway([](tamvelo::backend::AuthLimits& auth) {
        auth.signUpBurst = 20;
        auth.addressSignUpBurst = 4;
    });
    const auto from = [&](int n) { return SourceClient(SourceClient::loopback(n), gateway->url(), gateway->anonKey()); };
    const QString taken = uniqueEmail(QStringLiteral("taken"));
    ASSERT_EQ(postFrom(from(2), "/auth/v1/signup", taken).status, 200);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(postFrom(from(2), "/auth/v1/signup", taken).status, 422) << i;
    std::vector<int> flood;
    for (int i = 0; i < 10; ++i) flood.push_back(postFrom(from(3), "/auth/v1/signup", uniqueEmail(QStringLiteral("flood"))).status);
    EXPECT_EQ(std::count(flood.begin(), flood.end(), 200), 4);
    EXPECT_EQ(std::count(flood.begin(), flood.end(), 429), 6);
    for (int n = 10; n < 14; ++n)
        for (int i = 0; i < 10; ++i) postFrom(from(n), "/auth/v1/signup", uniqueEmail(QStringLiteral("flood")));

    EXPECT_EQ(postFrom(from(4), "/auth/v1/signup", uniqueEmail(QStringLiteral("newcomer"))).status, 200);
    GatewayClient::FormOptions options;
    const auto [form, cookie] = GatewayClient(gateway->url(), gateway->anonKey())
                                    .signInForm(uniqueEmail(QStringLiteral("page-newcomer")), QStringLiteral("New"),
                                                GatewayClient::challengeFor(GatewayClient::makeVerifier()), options);
    EXPECT_EQ(from(5).as(nullptr, "POST", "/auth/v1/authorize", form,
                         {{"Content-Type", "application/x-www-form-urlencoded"}, {"Cookie", cookie}}).status,
              303);
}

// Wrong passwords are bounded per client address over all e-mails, and per account over all
// addresses for clients that never signed in to it; right ones spend neither bound. A client
// that signed in to the account before is never refused for the others' failures, from any
// address, and its own failures slow only itself.
TEST(AuthThrottleTest, WrongPasswordsAreBoundedPerAddressAndPerAccount) {
    const auto gateway = frozenGateway([](tamvelo::backend::AuthLimits& auth) { auth.wrongPasswordBurst = 3; });
    const auto from = [&](int n) { return SourceClient(SourceClient::loopback(n), gateway->url(), gateway->anonKey()); };
    const auto grant = [&](int n, const QString& email, const QString& password, const QByteArray& device) {
        return from(n).as(nullptr, "POST", "/auth/v1/token?grant_type=password",
                          GatewayClient::body({{"email", email}, {"password", password}}), {{"Cookie", device}});
    };
    const auto signIn = [&](int n, const QString& email, const QString& password = QStringLiteral("long enough 1"),
                            const QByteArray& device = {}) { return grant(n, email, password, device).status; };
    const QString wrong = QStringLiteral("wrong password");
    QStringList accounts;
    QByteArray ownersDevice;
    for (int i = 0; i < 3; ++i) {
        accounts << uniqueEmail(QStringLiteral("bounded"));
        const HttpResult made = postFrom(from(20 + i), "/auth/v1/signup", accounts.back());
        ASSERT_EQ(made.status, 200);
        if (i == 1) ownersDevice = deviceCookie(made);
    }
    ASSERT_FALSE(ownersDevice.isEmpty());
    // One address guesses at three addresses: it waits, the others do not.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(signIn(2, uniqueEmail(QStringLiteral("guess")), wrong), 400) << i;
    EXPECT_EQ(signIn(2, accounts[0]), 429);
    EXPECT_EQ(signIn(3, accounts[0]), 200);
    // Three addresses guess at one account: it waits for clients that never signed in to it,
    // the others do not.
    for (int n = 4; n < 7; ++n) EXPECT_EQ(signIn(n, accounts[1], wrong), 400) << n;
    EXPECT_EQ(signIn(7, accounts[1]), 429);
    EXPECT_EQ(signIn(7, accounts[2]), 200);
    // The owner's client signs in, from elsewhere and from a guesser's address, with the token
    // its last sign-in gave; a token of another account, or a forged one, proves nothing.
    const HttpResult owner = grant(7, accounts[1], QStringLiteral("long enough 1"), ownersDevice);
    EXPECT_EQ(owner.status, 200) << owner.body.constData();
    const QByteArray renewed = deviceCookie(owner);
    EXPECT_FALSE(renewed.isEmpty());
    EXPECT_EQ(signIn(4, accounts[1], QStringLiteral("long enough 1"), renewed), 200);
    const QByteArray othersDevice = deviceCookie(grant(9, accounts[2], QStringLiteral("long enough 1"), {}));
    EXPECT_EQ(signIn(10, accounts[1], QStringLiteral("long enough 1"), othersDevice), 429);
    QByteArray forged = ownersDevice;
    forged[forged.size() - 2] = forged[forged.size() - 2] == 'A' ? 'B' : 'A';
    EXPECT_EQ(signIn(10, accounts[1], QStringLiteral("long enough 1"), forged), 429);
    // The owner's own wrong passwords slow the owner's client; those of a copy of its token
    // tried elsewhere slow only the copy.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(signIn(11, accounts[1], wrong, renewed), 400) << i;
    EXPECT_EQ(signIn(11, accounts[1], QStringLiteral("long enough 1"), renewed), 429);
    EXPECT_EQ(signIn(4, accounts[1], QStringLiteral("long enough 1"), renewed), 200);
    // Right passwords, many times over.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(signIn(8, accounts[2]), 200) << i;
}

// An address the budget over all clients refused keeps its own share for when the budget has
// room again.
TEST(AuthThrottleTest, ARefusalOverallLeavesTheAddressItsShare) {
    const SteppedGateway stepped([](tamvelo::backend::AuthLimits& auth) {
        auth.signUpsPerSecond = 1;
        auth.signUpBurst = 1;
        auth.addressSignUpsPerSecond = 0.001;
        auth.addressSignUpBurst = 1;
    });
    ASSERT_EQ(postFrom(stepped.from(2), "/auth/v1/signup", uniqueEmail(QStringLiteral("first"))).status, 200);
    EXPECT_EQ(postFrom(stepped.from(3), "/auth/v1/signup", uniqueEmail(QStringLiteral("refused"))).status, 429);
    *stepped.clock += 2;
    EXPECT_EQ(postFrom(stepped.from(3), "/auth/v1/signup", uniqueEmail(QStringLiteral("later"))).status, 200);
}

// Refreshes are counted per session, whichever of its rotating tokens they bring, and a
// session keeps only its newest rotated tokens.
TEST(AuthThrottleTest, RefreshesAreLimitedPerSessionAndKeepFewTokens) {
    const QString email = uniqueEmail(QStringLiteral("refresher"));
    ASSERT_EQ(GatewayClient().send("POST", "/auth/v1/signup", GatewayClient::body({{"email", email}, {"password", "long enough 1"}}))
                  .status,
              200);
    const auto refreshAll = [&](double burst, int times) {
        const auto gateway = frozenGateway([burst](tamvelo::backend::AuthLimits& auth) { auth.sessionRefreshBurst = burst; });
        const SourceClient client(SourceClient::loopback(2), gateway->url(), gateway->anonKey());
        const auto signIn = [&] {
            const HttpResult made = postFrom(client, "/auth/v1/token?grant_type=password", email);
            EXPECT_EQ(made.status, 200);
            return made.json()[QStringLiteral("refresh_token")].toString().toLatin1();
        };
        QByteArray token = signIn();
        std::vector<int> statuses;
        for (int i = 0; i < times; ++i) {
            const HttpResult next = client.as(nullptr, "POST", "/auth/v1/token?grant_type=refresh_token",
                                              R"({"refresh_token": ")" + token + R"("})");
            statuses.push_back(next.status);
            if (next.status == 200) token = next.json()[QStringLiteral("refresh_token")].toString().toLatin1();
        }
        const QByteArray other = signIn();  // another session of the same user
        statuses.push_back(client.as(nullptr, "POST", "/auth/v1/token?grant_type=refresh_token",
                                     R"({"refresh_token": ")" + other + R"("})").status);
        return statuses;
    };
    const std::vector<int> pruned = refreshAll(100, 30);
    EXPECT_EQ(std::count(pruned.begin(), pruned.end(), 200), 31);
    const auto rows = BackendStandIn::shared().database().exec(
        "SELECT count(*) FROM auth.refresh_tokens t JOIN auth.sessions s ON s.id = t.session_id "
        "JOIN auth.users u ON u.id = s.user_id WHERE u.email = $1 GROUP BY s.id ORDER BY count(*) DESC LIMIT 1",
        {email.toUtf8()});
    EXPECT_EQ(rows.text(0, 0).toInt(), tamvelo::backend::AuthLimits().keptRotations + 1);

    EXPECT_EQ(refreshAll(5, 6), (std::vector<int>{200, 200, 200, 200, 200, 429, 200}));
}

// An e-mail without an account costs a password check, as an account's wrong password does, so
// the time of the answer does not tell which addresses have accounts.
TEST(AuthThrottleTest, AnUnknownEmailCostsAPasswordCheck) {
    OwnGateway gateway([](tamvelo::backend::GatewayConfig&) {});
    const GatewayClient client(gateway.url(), gateway.anonKey());
    const auto post = [&](const QByteArray& path, const QString& email, const QString& password) {
        const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
        return client.send("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    };
    const QString known = uniqueEmail(QStringLiteral("known"));
    ASSERT_EQ(post("/auth/v1/signup", known, QStringLiteral("right password")).status, 200);
    for (const QString& email : {known, uniqueEmail(QStringLiteral("unknown"))}) {
        const quint64 before = tamvelo::backend::PasswordHasher::verifications();
        EXPECT_EQ(post("/auth/v1/token?grant_type=password", email, QStringLiteral("wrong password")).status, 400);
        EXPECT_EQ(tamvelo::backend::PasswordHasher::verifications() - before, 1u) << email.toStdString();
    }
}

// Work without a user token queues by its client address, whatever e-mail or token it names,
// but a password sign-in that brings the device token of the account whose e-mail it names runs
// as that account's work, in the account's own lane, from any address. A signed-in user's work
// queues as the user's from any address, but a sign-in never does: a user token proves nothing
// of the account it signs in to.
TEST(AuthThrottleTest, WorkQueuesByWhatItProves) {
    using tamvelo::backend::WorkerLane;
    // The rate of proven sign-ins is another test's.
    OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) { config.limits.auth.provenSignInBurst = 100; });
    const SourceClient source(SourceClient::loopback(2), gateway.url(), gateway.anonKey());
    const QString email = uniqueEmail(QStringLiteral("lanes"));
    const HttpResult made = postFrom(source, "/auth/v1/signup", email);
    ASSERT_EQ(made.status, 200);
    const QByteArray device = deviceCookie(made);
    const QByteArray userId = made.json()[QStringLiteral("user")][QStringLiteral("id")].toString().toLatin1();
    const QString other = uniqueEmail(QStringLiteral("lanes-other"));
    const QByteArray othersDevice = deviceCookie(postFrom(source, "/auth/v1/signup", other));
    ASSERT_FALSE(device.isEmpty());
    ASSERT_FALSE(othersDevice.isEmpty());
    QByteArray forged = device;
    forged[forged.size() - 2] = forged[forged.size() - 2] == 'A' ? 'B' : 'A';
    // A refresh token names its account with the gateway's tag: another id, or another tag,
    // proves nothing.
    const QByteArray refreshToken = made.json()[QStringLiteral("refresh_token")].toString().toLatin1();
    const QList<QByteArray> refreshParts = refreshToken.split('.');
    ASSERT_EQ(refreshParts.size(), 3);
    const QByteArray othersId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    const QByteArray renamedRefresh = refreshParts[0] + '.' + othersId + '.' + refreshParts[2];
    QByteArray forgedRefresh = refreshToken;
    forgedRefresh[forgedRefresh.size() - 2] = forgedRefresh[forgedRefresh.size() - 2] == 'A' ? 'B' : 'A';
    const auto refreshBody = [](const QByteArray& token) { return R"({"refresh_token": ")" + token + R"("})"; };

    const auto lane = [&](const QByteArray& path, const QByteArray& body, const QByteArray& address,
                          const QByteArray& cookie = {}, const QString& user = {}) {
        tamvelo::backend::GatewayRequest request;
        request.method = QStringLiteral("POST");
        const QByteArray bare = path.split('?').first();
        for (const QByteArray& segment : bare.mid(1).split('/')) request.segments << QString::fromLatin1(segment);
        if (path.contains("grant_type="))
            request.query.append({QStringLiteral("grant_type"), QString::fromLatin1(path.mid(path.indexOf('=') + 1))});
        request.body = body;
        request.peerAddress = address;
        if (!cookie.isEmpty()) request.headers.insert("cookie", "theme=dark; " + cookie);
        if (!user.isEmpty()) {
            request.caller.role = QStringLiteral("authenticated");
            request.caller.userId = user;
        }
        return gateway.server().laneOf(request);
    };
    const QByteArray grant = "/auth/v1/token?grant_type=password";
    const QByteArray asJson = R"({"email": ")" + email.toUtf8() + R"(", "password": "long enough 1"})";
    const QByteArray othersJson = R"({"email": ")" + other.toUtf8() + R"(", "password": "long enough 1"})";
    const QByteArray here = "127.0.0.2";
    const std::vector<WorkerLane> fromHere{
        lane("/auth/v1/signup", R"({"email": "a@example.com"})", here),
        lane("/auth/v1/signup", R"({"email": "b@example.com"})", here),
        lane(grant, R"({"email": "a@example.com"})", here),
        lane(grant, R"({"email": "b@example.com"})", here),
        lane("/auth/v1/authorize", "email=c%40example.com&password=x", here),
        lane("/auth/v1/token?grant_type=refresh_token", R"({"refresh_token": "x"})", here),
        lane("/auth/v1/token?grant_type=refresh_token", R"({"refresh_token": "y"})", here),
        lane("/auth/v1/token?grant_type=pkce", R"({"auth_code": "z"})", here),
        lane("/rest/v1/decks", {}, here),
        // A device token proves only the account it names, and only on a password sign-in.
        lane(grant, othersJson, here, device),
        lane(grant, R"({"email": "a@example.com"})", here, device),
        lane("/auth/v1/authorize", "email=" + QUrl::toPercentEncoding(other) + "&password=x", here, device),
        lane(grant, asJson, here, othersDevice),
        lane(grant, asJson, here, forged),
        lane("/auth/v1/signup", asJson, here, device),
        lane("/auth/v1/token?grant_type=refresh_token", R"({"refresh_token": "x"})", here, device),
        lane(grant, "not json", here, device),
        lane(grant, othersJson, here, {}, QString::fromLatin1(userId)),
        lane("/auth/v1/token?grant_type=refresh_token", refreshBody(renamedRefresh), here),
        lane("/auth/v1/token?grant_type=refresh_token", refreshBody(forgedRefresh), here),
        lane("/auth/v1/token?grant_type=refresh_token", refreshBody(refreshParts[0]), here),
        lane("/auth/v1/token?grant_type=pkce", refreshBody(refreshToken), here),
    };
    for (const WorkerLane& each : fromHere) {
        EXPECT_EQ(each.name, fromHere.front().name);
        EXPECT_EQ(each.address, here);
        EXPECT_FALSE(each.signedIn);
        EXPECT_FALSE(each.deviceSignIn);
    }
    EXPECT_NE(lane(grant, R"({"email": "a@example.com"})", "127.0.0.3").name, fromHere.front().name);
    const WorkerLane user = lane("/auth/v1/logout", {}, here, {}, QString::fromLatin1(userId));
    const WorkerLane sameUserElsewhere = lane("/auth/v1/logout", {}, "127.0.0.3", {}, QString::fromLatin1(userId));
    EXPECT_EQ(user.name, "user:" + userId);
    EXPECT_EQ(sameUserElsewhere.name, user.name);
    EXPECT_EQ(sameUserElsewhere.address, "127.0.0.3");
    EXPECT_TRUE(user.signedIn);
    // A refresh with the account's own token runs as the account's work, from any address.
    for (const QByteArray& address : {here, QByteArray("127.0.0.3")}) {
        const WorkerLane refresh = lane("/auth/v1/token?grant_type=refresh_token", refreshBody(refreshToken), address);
        EXPECT_EQ(refresh.name, user.name);
        EXPECT_EQ(refresh.address, address);
        EXPECT_TRUE(refresh.signedIn);
    }

    const std::vector<WorkerLane> proven{
        lane(grant, asJson, here, device),
        lane(grant, R"({"email": "  )" + email.toUpper().toUtf8() + R"( ", "password": "x"})", here, device),
        lane("/auth/v1/authorize", "email=" + QUrl::toPercentEncoding(email) + "&password=x", here, device),
        lane(grant, asJson, "127.0.0.3", device),
    };
    for (const WorkerLane& each : proven) {
        EXPECT_EQ(each.name, user.name);  // the account's one bound
        EXPECT_FALSE(each.signedIn);
        EXPECT_TRUE(each.deviceSignIn);
    }
    EXPECT_EQ(proven.back().address, "127.0.0.3");
}

// Hundreds of sign-ins, each from a client address of its own, take only their share of the
// workers: another user's read, and the sign-in of a client that signed in to its account
// before, are answered while most of them still wait. So they do when the flood brings device
// tokens of accounts it made itself, on sign-ins to other e-mails (they prove nothing) or to
// those accounts (their turns are by account, in a share of their own). Were either let in only
// beside them, it would wait for its turn behind each address still waiting, and nearly all of
// them would be answered first.
TEST(AuthThrottleTest, ASignInFloodLeavesWorkersForAnotherUsersRead) {
    enum class Flood { Strangers, OtherAccountsTokens, OwnAccountsWithTheirTokens };
    struct Case {
        const char* name;
        Flood flood;
    };
    const std::vector<Case> cases{
        {"throwaway e-mails", Flood::Strangers},
        {"throwaway e-mails with the tokens of eight accounts of the flood's own", Flood::OtherAccountsTokens},
        {"the flood's own eight accounts with their tokens and passwords", Flood::OwnAccountsWithTheirTokens},
    };
    const SignedInUser reader = GatewayClient().signInNewUser(QStringLiteral("reader"));
    const auto floodAddress = [](int i) {
        return "127.1." + QByteArray::number(i / 250) + '.' + QByteArray::number(i % 250 + 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnGateway gateway([](tamvelo::backend::GatewayConfig& config) { config.limits.http.workers = 8; });
        const SourceClient returning(SourceClient::loopback(3), gateway.url(), gateway.anonKey());
        const QString ownersEmail = uniqueEmail(QStringLiteral("returning"));
        const QByteArray ownersDevice = deviceCookie(postFrom(returning, "/auth/v1/signup", ownersEmail));
        ASSERT_FALSE(ownersDevice.isEmpty());
        // The flood's accounts, signed up from its own addresses.
        QStringList floodEmails;
        QByteArrayList floodDevices;
        for (int i = 0; c.flood != Flood::Strangers && i < 8; ++i) {
            floodEmails << uniqueEmail(QStringLiteral("flood-account"));
            floodDevices << deviceCookie(
                postFrom(SourceClient(floodAddress(i), gateway.url(), gateway.anonKey()), "/auth/v1/signup", floodEmails.back()));
            ASSERT_FALSE(floodDevices.back().isEmpty());
        }
        constexpr int kSignIns = 300;
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < kSignIns; ++i) {
            const SourceClient source(floodAddress(i), gateway.url(), gateway.anonKey());
            const bool own = c.flood == Flood::OwnAccountsWithTheirTokens;
            const QJsonObject body{
                {QStringLiteral("email"), own ? floodEmails[i % 8] : uniqueEmail(QStringLiteral("throwaway"))},
                {QStringLiteral("password"), own ? QStringLiteral("long enough 1") : QStringLiteral("any password")}};
            Headers headers;
            if (c.flood != Flood::Strangers) headers.append({"Cookie", floodDevices[i % 8]});
            flood.push_back(
                source.send(nullptr, "POST", "/auth/v1/token?grant_type=password", GatewayClient::body(body), headers));
        }
        const auto answeredSoFar = [&] {
            QCoreApplication::processEvents();
            return int(std::count_if(flood.begin(), flood.end(), [](const auto& socket) { return SourceClient::answered(*socket); }));
        };
        const auto sending = [](const auto& socket) {
            return socket->state() == QAbstractSocket::ConnectingState || socket->bytesToWrite() > 0;
        };
        QElapsedTimer clock;
        clock.start();
        while (std::any_of(flood.begin(), flood.end(), sending) && !clock.hasExpired(30000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        const int waitingBefore = kSignIns - answeredSoFar();
        ASSERT_GT(waitingBefore, kSignIns / 3) << "the flood was over before the read";
        const SourceClient elsewhere(SourceClient::loopback(2), gateway.url(), gateway.anonKey());
        EXPECT_EQ(elsewhere.as(&reader, "GET", "/rest/v1/user_profiles?limit=1").status, 200);
        const int answeredBeforeRead = answeredSoFar() - (kSignIns - waitingBefore);
        EXPECT_LT(answeredBeforeRead, waitingBefore / 4) << waitingBefore;
        const HttpResult signedIn =
            returning.as(nullptr, "POST", "/auth/v1/token?grant_type=password",
                         GatewayClient::body({{"email", ownersEmail}, {"password", "long enough 1"}}), {{"Cookie", ownersDevice}});
        EXPECT_EQ(signedIn.status, 200) << signedIn.body.constData();
        const int answeredMeanwhile = answeredSoFar() - (kSignIns - waitingBefore);
        EXPECT_LT(answeredMeanwhile, waitingBefore / 4) << waitingBefore;
    }
}

// Sign-in codes never exchanged and sessions unused for long go, the oldest first, a few at each
// new sign-in; an account keeps its most recently used sessions and the others end.
TEST(AuthThrottleTest, StaleSessionsAndCodesGo) {
    using tamvelo::backend::AuthHandler;
    const SteppedGateway stepped([](tamvelo::backend::AuthLimits&) {});
    tamvelo::backend::PgConnection& database = BackendStandIn::shared().database();
    const QString email = uniqueEmail(QStringLiteral("stale"));
    const auto tokenOf = [](const HttpResult& result) { return result.json()[QStringLiteral("refresh_token")].toString().toLatin1(); };
    const auto refresh = [&](const QByteArray& token) {
        return stepped.from(2).as(nullptr, "POST", "/auth/v1/token?grant_type=refresh_token",
                                  R"({"refresh_token": ")" + token + R"("})");
    };
    const auto count = [&](const char* table) {
        return database.exec(QByteArray("SELECT count(*) FROM ") + table +
                                 " t JOIN auth.users u ON u.id = t.user_id WHERE u.email = $1",
                             {email.toUtf8()})
            .text(0, 0)
            .toInt();
    };
    const auto signInOnPage = [&] {
        const auto [form, cookie] = GatewayClient(stepped.gateway.url(), stepped.gateway.anonKey())
                                        .signInForm(email, QStringLiteral("Stale"),
                                                    GatewayClient::challengeFor(GatewayClient::makeVerifier()), {});
        return stepped.from(3).as(nullptr, "POST", "/auth/v1/authorize", form,
                                  {{"Content-Type", "application/x-www-form-urlencoded"}, {"Cookie", cookie}}).status;
    };
    const HttpResult made = postFrom(stepped.from(2), "/auth/v1/signup", email, QString::fromLatin1(GatewayClient::kPassword));
    ASSERT_EQ(made.status, 200);
    const QByteArray unused = tokenOf(made);

    // A code and a session left alone for longer than they last (made older here).
    ASSERT_EQ(signInOnPage(), 303);
    ASSERT_EQ(count("auth.flow_state"), 1);
    database.exec("UPDATE auth.flow_state f SET created_epoch = created_epoch - 1000000 FROM auth.users u "
                  "WHERE u.id = f.user_id AND u.email = $1", {email.toUtf8()});
    database.exec("UPDATE auth.sessions s SET active_epoch = active_epoch - $2::bigint FROM auth.users u "
                  "WHERE u.id = s.user_id AND u.email = $1",
                  {email.toUtf8(), QByteArray::number(AuthHandler::kSessionIdleSeconds + 1000000)});
    EXPECT_EQ(refresh(unused).status, 400);
    ASSERT_EQ(signInOnPage(), 303);
    EXPECT_EQ(count("auth.flow_state"), 1);  // the new code only
    const HttpResult first = postFrom(stepped.from(2), "/auth/v1/token?grant_type=password", email,
                                      QString::fromLatin1(GatewayClient::kPassword));
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(count("auth.sessions"), 1);

    // Many sign-ins: the session in use stays, the least recently used ones end.
    const auto grantRight = [&] {
        return postFrom(stepped.from(2), "/auth/v1/token?grant_type=password", email, QString::fromLatin1(GatewayClient::kPassword));
    };
    QList<QByteArray> others;
    for (int i = 1; i < tamvelo::backend::AuthLimits().maxSessionsPerUser; ++i) {
        const HttpResult next = grantRight();
        ASSERT_EQ(next.status, 200) << i;
        others << tokenOf(next);
    }
    *stepped.clock += 1;
    const HttpResult used = refresh(tokenOf(first));
    ASSERT_EQ(used.status, 200);
    *stepped.clock += 1;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(grantRight().status, 200) << i;
    EXPECT_EQ(count("auth.sessions"), tamvelo::backend::AuthLimits().maxSessionsPerUser);
    EXPECT_EQ(refresh(tokenOf(used)).status, 200);
    EXPECT_EQ(refresh(others.front()).status, 400);
    EXPECT_EQ(refresh(others.back()).status, 200);
}
