// Password sign-in on the stand-in's sign-in page (form token, Origin, back-off per account and
// client address), and tokens
// tied to their session: sign-out, account deletion and refresh-token reuse end them everywhere;
// refreshes that raced keep the session.
#include "support/BackendStandIn.h"
#include "GatewayClient.h"
#include "OwnGateway.h"
#include "PgConnection.h"
#include "SourceClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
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
    // The sign-in page's form, and the password grant, sent from `source`.
    HttpResult formFrom(const SourceClient& source, const QString& email, const GatewayClient::FormOptions& options) const {
        const auto [body, cookie] = client.signInForm(email, QStringLiteral("Someone"),
                                                      GatewayClient::challengeFor(GatewayClient::makeVerifier()), options);
        return source.as(nullptr, "POST", "/auth/v1/authorize", body,
                         {{"Content-Type", "application/x-www-form-urlencoded"}, {"Cookie", cookie}});
    }
    static HttpResult grantFrom(const SourceClient& source, const QString& email) {
        return source.as(nullptr, "POST", "/auth/v1/token?grant_type=password",
                         GatewayClient::body({{"email", email}, {"password", QString::fromLatin1(GatewayClient::kPassword)}}));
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
    // Moves the rotations of the user's refresh tokens `seconds` into the past.
    static void rotatedSecondsAgo(const SignedInUser& user, int seconds) {
        BackendStandIn::shared().database().exec(
            "UPDATE auth.refresh_tokens t SET revoked_epoch = revoked_epoch - $2::bigint FROM auth.sessions s "
            "WHERE s.id = t.session_id AND s.user_id = $1::uuid AND t.revoked",
            {user.userId.toUtf8(), QByteArray::number(seconds)});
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
    // A page of a name that resolves to this machine: its Host matches its Origin.
    const QByteArray port = QByteArray::number(QUrl(BackendStandIn::shared().url()).port());
    GatewayClient::FormOptions reboundName;
    reboundName.headers = {{"Origin", "http://evil.example:" + port}, {"Host", "evil.example:" + port}};
    GatewayClient::FormOptions loopbackName;
    loopbackName.headers = {{"Origin", "http://localhost:" + port}, {"Host", "localhost:" + port}};
    GatewayClient::FormOptions ownOrigin;
    ownOrigin.headers = {{"Origin", "http://127.0.0.1:" + port}};
    const std::vector<Case> cases{{"WrongPassword", wrongPassword, 400},
                                  {"NoFormToken", noToken, 403},
                                  {"ForeignOrigin", foreignOrigin, 403},
                                  {"ReboundName", reboundName, 403},
                                  {"LoopbackName", loopbackName, 303},
                                  {"OwnOrigin", ownOrigin, 303},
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

// A refusal the person can mend comes back as the sign-in page itself: the message on the form,
// the address as typed, and a form that signs in once the password is right.
TEST_F(SignInAndSessionsTest, RefusalsShowOnTheFormWithTheAddressKept) {
    const QString email = freshEmail("Kept");
    ASSERT_EQ(form(email, {}).status, 303);
    GatewayClient::FormOptions wrong;
    wrong.password = QStringLiteral("wrong password");
    GatewayClient::FormOptions tooShort;
    tooShort.password = QStringLiteral("short");
    struct Case {
        const char* name;
        GatewayClient::FormOptions options;
        int repeat;
        int status;
        const char* message;
    };
    const std::vector<Case> cases{{"WrongPassword", wrong, 1, 400, "Wrong e-mail or password"},
                                  {"TooShort", tooShort, 1, 400, "A password has at least 8 characters"},
                                  {"Locked", wrong, 5, 429, "Too many failed sign-ins; try again later"}};
    HttpResult page;
    for (const Case& c : cases) {
        for (int i = 0; i < c.repeat; ++i) page = form(email, c.options);
        EXPECT_EQ(page.status, c.status) << c.name;
        EXPECT_TRUE(page.headers.value("content-type").startsWith("text/html")) << c.name;
        const QString body = QString::fromUtf8(page.body);
        EXPECT_TRUE(body.contains(QStringLiteral("role=\"alert\">") + QString::fromLatin1(c.message))) << c.name;
        EXPECT_TRUE(body.contains(QStringLiteral("value=\"%1\"").arg(email))) << c.name;
        EXPECT_FALSE(body.contains(QStringLiteral("error_code"))) << c.name;
    }
}

TEST_F(SignInAndSessionsTest, TheRefusalsFormSignsInOnceThePasswordIsRight) {
    const QString email = freshEmail("again");
    ASSERT_EQ(form(email, {}).status, 303);
    GatewayClient::FormOptions wrong;
    wrong.password = QStringLiteral("wrong password");
    const QByteArray challenge = GatewayClient::challengeFor(GatewayClient::makeVerifier());
    const HttpResult refused = client.submitSignInForm(email, QStringLiteral("Someone"), challenge, wrong);
    ASSERT_EQ(refused.status, 400);
    // The shown form, filled in again: its own fields and token, the page's cookie still held.
    static const QRegularExpression field(QStringLiteral("<input type=\"hidden\" name=\"([a-z_]+)\" value=\"([^\"]*)\">"));
    QUrlQuery again;
    for (auto it = field.globalMatch(QString::fromUtf8(refused.body)); it.hasNext();) {
        const QRegularExpressionMatch hidden = it.next();
        again.addQueryItem(hidden.captured(1), QString::fromUtf8(GatewayClient::encoded(hidden.captured(2))));
    }
    EXPECT_EQ(again.queryItemValue(QStringLiteral("code_challenge")), QString::fromLatin1(challenge));
    again.addQueryItem(QStringLiteral("email"), QString::fromUtf8(GatewayClient::encoded(email)));
    again.addQueryItem(QStringLiteral("password"), QString::fromUtf8(GatewayClient::encoded(QString::fromLatin1(GatewayClient::kPassword))));
    const HttpResult signedIn = client.send("POST", "/auth/v1/authorize", again.query(QUrl::FullyEncoded).toUtf8(),
                                            {{"Content-Type", "application/x-www-form-urlencoded"}}, false);
    EXPECT_EQ(signedIn.status, 303) << signedIn.body.constData();
}

// Wrong passwords slow the address that sends them, loopback addresses included, for the
// account they were for: the owner at another address signs in at once, on the page and by the
// password grant, and failures on some accounts leave the sender's other accounts alone.
TEST_F(SignInAndSessionsTest, AStrangersWrongPasswordsSlowOnlyTheStranger) {
    const QString owned = freshEmail("owned");
    ASSERT_EQ(form(owned, {}).status, 303);
    const SourceClient stranger(SourceClient::loopback(2));
    const SourceClient owner(SourceClient::loopback(3));
    GatewayClient::FormOptions wrong;
    wrong.password = QStringLiteral("wrong password");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(formFrom(stranger, owned, wrong).status, 400) << i;
    EXPECT_EQ(formFrom(stranger, owned, {}).status, 429);
    EXPECT_EQ(grantFrom(stranger, owned).status, 429);
    EXPECT_EQ(formFrom(owner, owned, {}).status, 303);
    EXPECT_EQ(grantFrom(owner, owned).status, 200);

    QStringList guessed;
    for (int account = 0; account < 5; ++account) {
        guessed << freshEmail("guessed");
        ASSERT_EQ(form(guessed.back(), {}).status, 303);
    }
    const SourceClient guesser(SourceClient::loopback(4));
    for (const QString& email : guessed) {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(formFrom(guesser, email, wrong).status, 400) << i;
        EXPECT_EQ(formFrom(guesser, email, {}).status, 429);
    }
    EXPECT_EQ(formFrom(guesser, owned, {}).status, 303);
    EXPECT_EQ(formFrom(guesser, freshEmail("bystander"), {}).status, 303);
}

// Parallel wrong guesses are counted as they start, not as they end.
TEST_F(SignInAndSessionsTest, ParallelGuessesAreCountedBeforeTheyAreTried) {
    const QString email = freshEmail("parallel");
    ASSERT_EQ(form(email, {}).status, 303);
    GatewayClient::FormOptions wrong;
    wrong.password = QStringLiteral("wrong password");
    const QByteArray request = client.rawSignInForm(email, QStringLiteral("Someone"),
                                                    GatewayClient::challengeFor(GatewayClient::makeVerifier()), wrong);
    const QUrl url(BackendStandIn::shared().url());
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 40; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(url.host(), quint16(url.port()));
    }
    for (auto& socket : sockets) {
        ASSERT_TRUE(socket->waitForConnected(5000));
        socket->write(request);
        socket->flush();
    }
    QMap<int, int> statuses;
    for (auto& socket : sockets) {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->waitForReadyRead(20000)) {}
        const QByteArray answer = socket->readAll();
        ++statuses[answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0];
    }
    EXPECT_LE(statuses.value(400), 5) << statuses.value(429);
    EXPECT_EQ(statuses.value(400) + statuses.value(429), 40);
    // The right password waits for a client that never signed in to the account; this client
    // did, and the guesses were not its own.
    EXPECT_EQ(formFrom(SourceClient(SourceClient::loopback(1)), email, {}).status, 429);
    EXPECT_EQ(form(email, {}).status, 303);
}

// Strangers at twenty addresses spend the account's bound on wrong passwords: a client without
// proof now waits, but the owner's, which signed in before, signs in on the page and by the
// password grant, from anywhere, and its refresh token still works. (The gateway's clock stands
// still, so that the bound does not refill meanwhile.)
TEST_F(SignInAndSessionsTest, AnOwnerWhoSignedInBeforeIsNeverLockedOutByStrangers) {
    const qint64 frozen = QDateTime::currentSecsSinceEpoch();
    const OwnGateway gateway([frozen](tamvelo::backend::GatewayConfig& config) { config.now = [frozen] { return frozen; }; });
    const GatewayClient pages(gateway.url(), gateway.anonKey());
    const auto from = [&](int n) { return SourceClient(SourceClient::loopback(n), gateway.url(), gateway.anonKey()); };
    const QString email = freshEmail("owner");
    // The page's form sent from address `n`, with more cookies if any.
    const auto formAt = [&](int n, const GatewayClient::FormOptions& options, const QByteArray& moreCookies = {}) {
        auto [body, cookie] = pages.signInForm(email, QStringLiteral("Owner"),
                                               GatewayClient::challengeFor(GatewayClient::makeVerifier()), options);
        if (!moreCookies.isEmpty()) cookie += "; " + moreCookies;
        return from(n).as(nullptr, "POST", "/auth/v1/authorize", body,
                          {{"Content-Type", "application/x-www-form-urlencoded"}, {"Cookie", cookie}});
    };
    const HttpResult first = formAt(30, {});
    ASSERT_EQ(first.status, 303);
    const QByteArray device = first.headers.value("set-cookie").split(';').value(0);
    ASSERT_TRUE(device.startsWith("tamvelo_device=")) << device.constData();

    GatewayClient::FormOptions wrong;
    wrong.password = QStringLiteral("wrong password");
    int refused = 0;
    for (int n = 40; n < 60; ++n)
        for (int i = 0; i < 5; ++i) refused += formAt(n, wrong).status == 400;
    EXPECT_EQ(refused, 100);
    EXPECT_EQ(formAt(60, {}).status, 429);

    EXPECT_EQ(formAt(30, {}, device).status, 303);
    EXPECT_EQ(formAt(40, {}, device).status, 303);
    const HttpResult granted =
        from(61).as(nullptr, "POST", "/auth/v1/token?grant_type=password",
                    GatewayClient::body({{"email", email}, {"password", QString::fromLatin1(GatewayClient::kPassword)}}),
                    {{"Cookie", device}});
    ASSERT_EQ(granted.status, 200) << granted.body.constData();
    const QByteArray refreshToken = granted.json()[QStringLiteral("refresh_token")].toString().toLatin1();
    EXPECT_EQ(from(62).as(nullptr, "POST", "/auth/v1/token?grant_type=refresh_token",
                          R"({"refresh_token": ")" + refreshToken + R"("})").status,
              200);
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
    rotatedSecondsAgo(user, 11);
    const HttpResult replay = refresh(user.refreshToken);
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(replay.json()[QStringLiteral("error_code")].toString(), QStringLiteral("refresh_token_already_used"));
    EXPECT_EQ(refresh(current.refreshToken).status, 400);
    EXPECT_EQ(client.as(&current, "GET", "/rest/v1/user_profiles").status, 401);
}

// Two refreshes with the same token race (two windows, a retry): shortly after the rotation
// the old token gets the session's current one, so both holders stay signed in.
TEST_F(SignInAndSessionsTest, ARefreshThatRacedGetsTheCurrentSession) {
    const SignedInUser user = client.signIn(freshEmail("race"), QStringLiteral("Race"));
    QNetworkAccessManager manager;
    std::vector<QNetworkReply*> replies;
    for (int i = 0; i < 4; ++i) {
        QNetworkRequest request(QUrl(BackendStandIn::shared().url() + QStringLiteral("/auth/v1/token?grant_type=refresh_token")));
        request.setRawHeader("apikey", BackendStandIn::shared().anonKey());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        replies.push_back(manager.post(request, "{\"refresh_token\": \"" + user.refreshToken + "\"}"));
    }
    QSet<QByteArray> tokens;
    for (QNetworkReply* reply : replies) {
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        tokens.insert(QJsonDocument::fromJson(reply->readAll())[QStringLiteral("refresh_token")].toString().toLatin1());
        reply->deleteLater();
    }
    ASSERT_EQ(tokens.size(), 1);
    const QByteArray current = *tokens.begin();
    EXPECT_NE(current, user.refreshToken);

    // One rotation later the first token still leads to the current one.
    const HttpResult next = refresh(current);
    ASSERT_EQ(next.status, 200);
    const QByteArray latest = next.json()[QStringLiteral("refresh_token")].toString().toLatin1();
    const HttpResult late = refresh(user.refreshToken);
    ASSERT_EQ(late.status, 200);
    EXPECT_EQ(late.json()[QStringLiteral("refresh_token")].toString().toLatin1(), latest);
    const SignedInUser again{user.userId, late.json()[QStringLiteral("access_token")].toString().toLatin1(), latest};
    EXPECT_EQ(client.as(&again, "GET", "/rest/v1/user_profiles").status, 200);

    // After the interval a copy of a rotated token ends the session.
    rotatedSecondsAgo(user, 11);
    EXPECT_EQ(refresh(current).status, 400);
    EXPECT_EQ(refresh(latest).status, 400);
    EXPECT_EQ(client.as(&again, "GET", "/rest/v1/user_profiles").status, 401);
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
