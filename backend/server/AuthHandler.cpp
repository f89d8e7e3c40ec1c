#include "AuthHandler.h"

#include "GatewayShared.h"
#include "PasswordHasher.h"
#include "PgConnection.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QScopeGuard>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace tamvelo::backend {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray randomToken() {
    QByteArray bytes(32, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw std::runtime_error("no secure random source");
    return bytes.toBase64(kBase64Url);
}

// Tokens and codes are kept only as hashes, so a copy of the database grants nothing.
QByteArray tokenHash(const QByteArray& token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

QByteArray cookieValue(const GatewayRequest& request, const char* name) {
    const QByteArray prefix = QByteArray(name) + '=';
    for (const QByteArray& item : request.header("cookie").split(';')) {
        const QByteArray trimmed = item.trimmed();
        if (trimmed.startsWith(prefix)) return trimmed.mid(prefix.size());
    }
    return {};
}

// The claims of a good device token in the request's cookie.
std::optional<QJsonObject> deviceClaims(const GatewayRequest& request, const JwtSigner& signer, qint64 now) {
    const QByteArray token = cookieValue(request, AuthHandler::kDeviceCookie);
    if (token.isEmpty()) return std::nullopt;
    auto claims = signer.verify(token, now);
    if (!claims || claims->value(QStringLiteral("purpose")).toString() != QStringLiteral("device") ||
        claims->value(QStringLiteral("jti")).toString().isEmpty() || QUuid(claims->value(QStringLiteral("sub")).toString()).isNull())
        return std::nullopt;
    return claims;
}

// How a device token names its account's e-mail.
QByteArray accountKey(const GatewayShared& shared, const QString& email) {
    return QMessageAuthenticationCode::hash(email.toUtf8(), shared.deviceKey, QCryptographicHash::Sha256).toHex();
}

// A refresh token: a secret, and its account's id with the gateway's tag over both, so that the
// gate can tell whose token a refresh brings without the database, and nobody can make one that
// names another account.
QByteArray refreshTag(const GatewayShared& shared, const QByteArray& secret, const QByteArray& userId) {
    return QMessageAuthenticationCode::hash(secret + '.' + userId, shared.refreshAccountKey, QCryptographicHash::Sha256)
        .left(16)
        .toBase64(kBase64Url);
}

QByteArray taggedRefreshToken(const GatewayShared& shared, const QByteArray& secret, const QString& userId) {
    const QByteArray id = userId.toLatin1();
    return secret + '.' + id + '.' + refreshTag(shared, secret, id);
}

// The sign-in page's form fields; '+' stands for a space there.
QUrlQuery formFields(const GatewayRequest& request) {
    QByteArray form = request.body;
    form.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(form));
}

QString formValue(const QUrlQuery& fields, const char* key) {
    return fields.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// The e-mail a password sign-in names, as its handler reads it.
QString signInEmail(const GatewayRequest& request) {
    if (request.segments.value(2) == QStringLiteral("authorize"))
        return formValue(formFields(request), "email").trimmed().left(254).toLower();
    return QJsonDocument::fromJson(request.body)[QStringLiteral("email")].toString().trimmed().toLower();
}

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }

bool plausibleEmail(const QString& email) {
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (email.size() > 254 || at <= 0 || at != email.lastIndexOf(QLatin1Char('@')) || at == email.size() - 1)
        return false;
    for (const QChar c : email)
        if (c.isSpace() || c.category() == QChar::Other_Control) return false;
    return email.mid(at + 1).contains(QLatin1Char('.'));
}

HttpReply tooManyFailures(qint64 waitMs) {
    HttpReply reply = HttpReply::authError(429, QStringLiteral("over_request_rate_limit"),
                                           QStringLiteral("Too many failed sign-ins; try again later"));
    reply.addHeader("Retry-After", QByteArray::number((std::min<qint64>(waitMs, 86'400'000) + 999) / 1000));
    return reply;
}

HttpReply tooManyRequests(qint64 waitMs) {
    HttpReply reply = HttpReply::authError(429, QStringLiteral("over_request_rate_limit"),
                                           QStringLiteral("Too many requests; try again later"));
    reply.addHeader("Retry-After", QByteArray::number((std::min<qint64>(waitMs, 86'400'000) + 999) / 1000));
    return reply;
}

struct AuthorizeFields {
    QString provider, redirectTo, challenge, method;
};

std::optional<HttpReply> checkAuthorize(const AuthorizeFields& f) {
    if (f.provider != QStringLiteral("google"))
        return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unsupported provider"));
    if (f.challenge.size() < 43 || f.challenge.size() > 128 || f.method.toLower() != QStringLiteral("s256"))
        return HttpReply::authError(400, QStringLiteral("validation_failed"),
                                    QStringLiteral("A PKCE code challenge (S256) is required"));
    if (!AuthHandler::isAllowedRedirect(f.redirectTo))
        return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Redirect address not allowed"));
    return std::nullopt;
}

// The page's look: the program's colours, type and fields, light or dark as the system is.
constexpr auto kSignInStyle =
    ":root{color-scheme:light dark;--bg:#f5f5f5;--card:#fff;--field:#f9fafb;--text:#1a1a1a;--muted:#6b7280;"
    "--border:rgba(0,0,0,.1);--brand:#2563eb;--danger:#ef4444}"
    "@media (prefers-color-scheme:dark){:root{--bg:#0f0f0f;--card:#1a1a1a;--field:#1f1f1f;--text:#fff;"
    "--muted:#9ca3af;--border:rgba(255,255,255,.1)}}"
    "*{box-sizing:border-box}"
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;background:var(--bg);"
    "color:var(--text);font:14px/1.4 system-ui,-apple-system,'Segoe UI',Roboto,'Noto Sans',sans-serif}"
    "main{width:100%;max-width:380px;margin:24px;padding:28px;background:var(--card);border:1px solid var(--border);"
    "border-radius:14px}"
    "h1{margin:0 0 4px;font-size:20px;font-weight:600}"
    "p{margin:0 0 20px;color:var(--muted);font-size:13px}"
    "label{display:block;margin:0 0 6px;font-size:12px;font-weight:600;color:var(--muted)}"
    "input{display:block;width:100%;margin:0 0 14px;padding:9px 11px;font:inherit;color:var(--text);"
    "background:var(--field);border:1px solid var(--border);border-radius:8px}"
    "input:focus{outline:none;border-color:var(--brand)}"
    "button{width:100%;margin-top:6px;padding:10px;font:inherit;font-weight:600;color:#fff;background:var(--brand);"
    "border:0;border-radius:8px;cursor:pointer}"
    "#error{margin:0 0 16px;padding:9px 11px;color:var(--danger);background:rgba(239,68,68,.12);border-radius:8px}";

// The sign-in form of the flow `f`, with the address typed so far and what went wrong, if anything.
HttpReply signInPage(int status, const AuthorizeFields& f, const QByteArray& formToken, const QString& email,
                     const QString& error) {
    const QString errorBlock =
        error.isEmpty() ? QString() : QStringLiteral("<div id=\"error\" role=\"alert\">%1</div>").arg(htmlEscaped(error));
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>Sign in</title>"
        "<style>%1</style></head><body><main>"
        "<h1>Sign in</h1><p>to continue to Tamvelo. A new account is created with the password you choose "
        "at its first sign-in.</p>%2"
        "<form method=\"post\" action=\"/auth/v1/authorize\">"
        "<input type=\"hidden\" name=\"provider\" value=\"%3\">"
        "<input type=\"hidden\" name=\"redirect_to\" value=\"%4\">"
        "<input type=\"hidden\" name=\"code_challenge\" value=\"%5\">"
        "<input type=\"hidden\" name=\"code_challenge_method\" value=\"%6\">"
        "<input type=\"hidden\" name=\"csrf_token\" value=\"%7\">"
        "<label for=\"email\">E-mail</label>"
        "<input type=\"email\" name=\"email\" id=\"email\" value=\"%8\" autocomplete=\"email\" required>"
        "<label for=\"password\">Password</label>"
        "<input type=\"password\" name=\"password\" id=\"password\" minlength=\"8\" autocomplete=\"current-password\" required%9>"
        "<label for=\"name\">Name (new accounts)</label>"
        "<input type=\"text\" name=\"name\" id=\"name\" autocomplete=\"name\">"
        "<button type=\"submit\" id=\"continue\">Continue</button></form></main></body></html>");
    static const QByteArray styleHash =
        QCryptographicHash::hash(QByteArray(kSignInStyle), QCryptographicHash::Sha256).toBase64();
    return HttpReply{status,
                     {{"Content-Type", "text/html; charset=utf-8"},
                      // Only the page's own style runs; a browser also checks the form's redirect to
                      // the callback against form-action.
                      {"Content-Security-Policy", "default-src 'none'; style-src 'sha256-" + styleHash +
                                                      "'; form-action 'self' " + QUrl(f.redirectTo).scheme().toLatin1() + ":"},
                      {"X-Frame-Options", "DENY"},
                      {"Cache-Control", "no-store"}},
                     page.arg(QString::fromLatin1(kSignInStyle), errorBlock, htmlEscaped(f.provider),
                              htmlEscaped(f.redirectTo), htmlEscaped(f.challenge), htmlEscaped(f.method),
                              htmlEscaped(QString::fromLatin1(formToken)), htmlEscaped(email),
                              error.isEmpty() ? QString() : QStringLiteral(" autofocus"))
                         .toUtf8()};
}

}  // namespace

bool AuthHandler::isAllowedRedirect(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("tamvelo")) return true;
    // The app's callback derived from its client identifier: a private scheme only that app
    // answers, and a stolen code is useless without the app's PKCE verifier.
    static const QString clientScheme = QStringLiteral("com.googleusercontent.apps.");
    if (scheme.startsWith(clientScheme) && scheme.size() > clientScheme.size()) return true;
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) return false;
    const QString host = url.host();
    return host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost") || host == QStringLiteral("::1");
}

namespace {

Q_LOGGING_CATEGORY(lcAuth, "tamvelo.backend.auth")

// The route a database error came from, for the log: the method and route name (a database is
// reached only on routes the handler knows), and for a token the grant only when it is one the
// handler knows.
QString operationOf(const GatewayRequest& request, const QString& what) {
    QString operation = request.method + QLatin1Char(' ') + what;
    const QString grant = request.queryValue(QStringLiteral("grant_type")).value_or(QString());
    if (what == QStringLiteral("token") &&
        (grant == QStringLiteral("password") || grant == QStringLiteral("refresh_token") || grant == QStringLiteral("pkce")))
        operation += QStringLiteral(" (") + grant + QLatin1Char(')');
    return operation;
}

}  // namespace

HttpReply AuthHandler::handle(const GatewayRequest& request, const QStringList& segments) {
    const QString what = segments.value(0);
    const QString& method = request.method;
    try {
        if (segments.size() != 1) return HttpReply::authError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
        if (what == QStringLiteral("authorize") && method == QStringLiteral("GET")) return authorizePage(request);
        if (what == QStringLiteral("authorize") && method == QStringLiteral("POST")) return authorizeSubmit(request);
        if (what == QStringLiteral("token") && method == QStringLiteral("POST")) return token(request);
        if (what == QStringLiteral("signup") && method == QStringLiteral("POST")) return signUp(request);
        if (what == QStringLiteral("user") && method == QStringLiteral("GET")) return user(request);
        if (what == QStringLiteral("user") && method == QStringLiteral("PUT")) return updateUser(request);
        if (what == QStringLiteral("logout") && method == QStringLiteral("POST")) return logout(request);
        return HttpReply::authError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
    } catch (const PgError& error) {
        // The code only, as the other handlers log: a database's message may quote what the
        // client sent (a password, a token, an e-mail).
        qCWarning(lcAuth).noquote() << "auth:" << operationOf(request, what) << "failed in the database:" << error.sqlState;
        return HttpReply::authError(500, QStringLiteral("unexpected_failure"), QStringLiteral("Database error"));
    }
}

qint64 AuthHandler::now() const { return m_shared.now(); }

std::optional<HttpReply> AuthHandler::overRate(RateLimiter& limiter, const QByteArray& key) {
    const qint64 waitMs = limiter.take(key, 1);
    if (waitMs == 0) return std::nullopt;
    return tooManyRequests(waitMs);
}

std::optional<HttpReply> AuthHandler::overGrants(const GatewayRequest& request) {
    return overRate(m_shared.grantLimiter, request.peerAddress);
}

HttpReply AuthHandler::authorizePage(const GatewayRequest& request) {
    const AuthorizeFields f{request.queryValue(QStringLiteral("provider")).value_or(QString()),
                            request.queryValue(QStringLiteral("redirect_to")).value_or(QString()),
                            request.queryValue(QStringLiteral("code_challenge")).value_or(QString()),
                            request.queryValue(QStringLiteral("code_challenge_method")).value_or(QString())};
    if (auto refused = checkAuthorize(f)) return *refused;
    // The form token is bound to a cookie only this browser holds, and to this flow.
    const QByteArray cookie = randomToken();
    const QByteArray formToken = m_shared.signer.sign(
        QJsonObject{{QStringLiteral("purpose"), QStringLiteral("sign-in-form")},
                    {QStringLiteral("cookie"), QString::fromLatin1(tokenHash(cookie))},
                    {QStringLiteral("challenge"), f.challenge},
                    {QStringLiteral("exp"), now() + kFormSeconds}});
    HttpReply reply = signInPage(200, f, formToken, QString(), QString());
    reply.addHeader("Set-Cookie", QByteArray(kFormCookie) + '=' + cookie +
                                      "; Path=/auth/v1/authorize; HttpOnly; SameSite=Strict; Max-Age=" +
                                      QByteArray::number(kFormSeconds));
    return reply;
}

std::optional<HttpReply> AuthHandler::checkFormOrigin(const GatewayRequest& request) const {
    const HttpReply refused = HttpReply::authError(403, QStringLiteral("bad_form"),
                                                   QStringLiteral("The sign-in form did not come from this page"));
    // A browser names the page that sent the form: it must be our own address. The request's
    // Host proves nothing: a name the sender controls may resolve to this machine.
    const QByteArray origin = request.header("origin");
    if (!origin.isEmpty() && !m_shared.publicOrigins.contains(origin)) return refused;
    const QByteArray site = request.header("sec-fetch-site");
    if (!site.isEmpty() && site != "same-origin" && site != "none") return refused;
    return std::nullopt;
}

std::optional<HttpReply> AuthHandler::checkPassword(const GatewayRequest& request, const QString& email,
                                                    const QString& name, const QByteArray& password, QByteArray& userId,
                                                    bool mayCreate) {
    if (password.size() < PasswordHasher::kMinLength || password.size() > PasswordHasher::kMaxLength)
        return HttpReply::authError(400, QStringLiteral("weak_password"),
                                    QStringLiteral("A password has at least %1 characters").arg(PasswordHasher::kMinLength));
    // A client that proved this account before answers only for its own wrong passwords, so
    // that strangers' guesses never lock its owner out; at each client address apart, so that
    // a copy of its token tried elsewhere does not either. Any other client's back off per e-mail
    // and client address, so that a stranger's guesses slow only the stranger; until it ends, its
    // try also counts as wrong against its address over all e-mails and against the account from
    // every address: bounds that a stranger cannot reach from one address before the back-off
    // holds them, and that only clients without such proof meet.
    const PgResult found = m_admin.exec("SELECT id, encrypted_password FROM auth.users WHERE lower(email) = $1", {email.toUtf8()});
    std::optional<DeviceProof> device = provenDevice(request, m_shared);
    // The token's account must still hold the e-mail: after its deletion the e-mail may be another's.
    if (device && (found.rows() != 1 || found.value(0, 0) != device->userId)) device.reset();
    const QByteArray throttled =
        device ? "device " + device->tokenId + ' ' + request.peerAddress : request.peerAddress + ' ' + email.toUtf8();
    if (const qint64 waitMs = m_shared.signInThrottle.begin(throttled); waitMs > 0) return tooManyFailures(waitMs);
    SignInThrottle::Outcome outcome = SignInThrottle::Outcome::NotTried;
    QByteArrayList bounds;
    if (!device) bounds = {"address:" + request.peerAddress, "account:" + email.toUtf8()};
    qsizetype counted = 0;
    const auto report = qScopeGuard([&] {
        m_shared.signInThrottle.end(throttled, outcome);
        if (outcome == SignInThrottle::Outcome::Failed) return;
        for (qsizetype i = 0; i < counted; ++i) m_shared.wrongPasswords.giveBack(bounds[i], 1);
    });
    for (const QByteArray& bound : bounds) {
        if (const qint64 waitMs = m_shared.wrongPasswords.take(bound, 1); waitMs > 0) return tooManyFailures(waitMs);
        ++counted;
    }
    const auto fail = [&] {
        outcome = SignInThrottle::Outcome::Failed;
        return HttpReply::authError(400, QStringLiteral("invalid_credentials"), QStringLiteral("Wrong e-mail or password"));
    };
    if (found.rows() == 1 && !found.isNull(0, 1)) {
        if (!PasswordHasher::verify(found.value(0, 1), password)) return fail();
        userId = found.value(0, 0);
    } else if (found.rows() == 1) {
        // An account from before passwords: its first sign-in with a password sets it.
        userId = found.value(0, 0);
        const PgResult set = m_admin.exec(
            "UPDATE auth.users SET encrypted_password = $2 WHERE id = $1 AND encrypted_password IS NULL RETURNING id",
            {userId, PasswordHasher::hash(password)});
        if (set.rows() != 1) return fail();
    } else if (!mayCreate) {
        PasswordHasher::verify(m_shared.unknownAccountHash, password);
        return fail();
    } else {
        if (name.isEmpty() || name.size() > 200)
            return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Enter your name"));
        if (auto refused = spendSignUp(request)) return refused;
        const QJsonObject metadata{{QStringLiteral("full_name"), name}, {QStringLiteral("name"), name},
                                   {QStringLiteral("email"), email}, {QStringLiteral("email_verified"), true}};
        const PgResult created = m_admin.exec(
            "INSERT INTO auth.users (email, raw_user_meta_data, encrypted_password) VALUES ($1, $2::jsonb, $3) "
            "ON CONFLICT (lower(email)) DO NOTHING RETURNING id",
            {email.toUtf8(), QJsonDocument(metadata).toJson(QJsonDocument::Compact), PasswordHasher::hash(password)});
        if (created.rows() != 1) return fail();  // created at the same moment by another sign-in
        userId = created.value(0, 0);
    }
    outcome = SignInThrottle::Outcome::Succeeded;
    return std::nullopt;
}

std::optional<HttpReply> AuthHandler::spendSignUp(const GatewayRequest& request) {
    // Only an account about to be made spends the sign-up budgets, its address's own first.
    // Of the budget over all clients, an address that made an account within the last minute
    // leaves a reserve to the addresses that did not, so that a few busy addresses cannot close
    // sign-up to a newcomer.
    const QByteArray& address = request.peerAddress;
    if (auto refused = overRate(m_shared.addressSignUpLimiter, address)) return refused;
    const bool newcomer = m_shared.recentSignUps.take(address, 1) == 0;
    const double keep = newcomer ? 0 : m_shared.signUpReserve;
    const qint64 waitMs = m_shared.signUpLimiter.take("all", 1, keep);
    if (waitMs == 0) return std::nullopt;
    m_shared.addressSignUpLimiter.giveBack(address, 1);
    if (newcomer) m_shared.recentSignUps.giveBack(address, 1);
    return tooManyRequests(waitMs);
}

bool AuthHandler::isPasswordSignIn(const GatewayRequest& request) {
    const QStringList& s = request.segments;
    if (request.method != QStringLiteral("POST") || s.size() != 3 || s[0] != QStringLiteral("auth") || s[1] != QStringLiteral("v1"))
        return false;
    return s[2] == QStringLiteral("authorize") ||
           (s[2] == QStringLiteral("token") && request.queryValue(QStringLiteral("grant_type")) == QStringLiteral("password"));
}

std::optional<AuthHandler::DeviceProof> AuthHandler::provenDevice(const GatewayRequest& request, const GatewayShared& shared) {
    if (!isPasswordSignIn(request)) return std::nullopt;
    const auto claims = deviceClaims(request, shared.signer, shared.now());
    // Only keyed hashes are compared, the same work for an e-mail with or without an account.
    if (!claims || claims->value(QStringLiteral("account")).toString().toLatin1() != accountKey(shared, signInEmail(request)))
        return std::nullopt;
    return DeviceProof{QUuid(claims->value(QStringLiteral("sub")).toString()).toString(QUuid::WithoutBraces).toLatin1(),
                       claims->value(QStringLiteral("jti")).toString().toLatin1()};
}

bool AuthHandler::isRefresh(const GatewayRequest& request) {
    const QStringList& s = request.segments;
    return request.method == QStringLiteral("POST") && s.size() == 3 && s[0] == QStringLiteral("auth") &&
           s[1] == QStringLiteral("v1") && s[2] == QStringLiteral("token") &&
           request.queryValue(QStringLiteral("grant_type")) == QStringLiteral("refresh_token");
}

std::optional<QByteArray> AuthHandler::refreshAccount(const GatewayRequest& request, const GatewayShared& shared) {
    if (!isRefresh(request)) return std::nullopt;
    const QByteArray token = QJsonDocument::fromJson(request.body)[QStringLiteral("refresh_token")].toString().toLatin1();
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3 || parts[0].isEmpty() || QUuid(QString::fromLatin1(parts[1])).isNull()) return std::nullopt;
    const QByteArray expected = refreshTag(shared, parts[0], parts[1]);
    if (parts[2].size() != expected.size() ||
        CRYPTO_memcmp(parts[2].constData(), expected.constData(), size_t(expected.size())) != 0)
        return std::nullopt;
    return parts[1];
}

bool AuthHandler::spendsGrant(const GatewayRequest& request) {
    const QStringList& s = request.segments;
    // The sign-in page's form spends its own in the handler, which shows a refusal on the page.
    return request.method == QStringLiteral("POST") && s.size() == 3 && s[0] == QStringLiteral("auth") &&
           s[1] == QStringLiteral("v1") && (s[2] == QStringLiteral("token") || s[2] == QStringLiteral("signup"));
}

std::optional<HttpReply> AuthHandler::spendGrant(const GatewayRequest& request, GatewayShared& shared) {
    if (!spendsGrant(request)) return std::nullopt;
    return overRate(shared.grantLimiter, request.peerAddress);
}

void AuthHandler::giveDeviceToken(HttpReply& reply, const QByteArray& userId, const QString& email) const {
    const QByteArray token = m_shared.signer.sign(QJsonObject{{QStringLiteral("purpose"), QStringLiteral("device")},
                                                              {QStringLiteral("sub"), QString::fromLatin1(userId)},
                                                              {QStringLiteral("account"), QString::fromLatin1(accountKey(m_shared, email))},
                                                              {QStringLiteral("jti"), QString::fromLatin1(randomToken())},
                                                              {QStringLiteral("exp"), now() + kDeviceSeconds}});
    reply.addHeader("Set-Cookie", QByteArray(kDeviceCookie) + '=' + token + "; Path=/auth/v1; HttpOnly; SameSite=Strict; Max-Age=" +
                                      QByteArray::number(kDeviceSeconds));
}

HttpReply AuthHandler::authorizeSubmit(const GatewayRequest& request) {
    if (auto refused = checkFormOrigin(request)) return *refused;
    const QUrlQuery fields = formFields(request);
    const auto value = [&](const char* key) { return formValue(fields, key); };
    const AuthorizeFields f{value("provider"), value("redirect_to"), value("code_challenge"), value("code_challenge_method")};
    if (auto refused = checkAuthorize(f)) return *refused;

    const QByteArray cookie = cookieValue(request, kFormCookie);
    const auto formClaims = m_shared.signer.verify(value("csrf_token").toLatin1(), now());
    if (cookie.isEmpty() || !formClaims ||
        formClaims->value(QStringLiteral("purpose")).toString() != QStringLiteral("sign-in-form") ||
        formClaims->value(QStringLiteral("cookie")).toString().toLatin1() != tokenHash(cookie) ||
        formClaims->value(QStringLiteral("challenge")).toString() != f.challenge)
        return HttpReply::authError(403, QStringLiteral("bad_form"),
                                    QStringLiteral("The sign-in form has expired; open the sign-in page again"));

    // A refusal the person can mend shows on the form again, with the address as typed.
    const QString typedEmail = value("email").trimmed().left(254);
    const auto refusedOnForm = [&](const HttpReply& refused) {
        const QString message = QJsonDocument::fromJson(refused.body)[QStringLiteral("msg")].toString();
        HttpReply page = signInPage(refused.status, f, value("csrf_token").toLatin1(), typedEmail, message);
        for (const auto& [key, headerValue] : refused.headers)
            if (key == "Retry-After") page.addHeader(key, headerValue);
        return page;
    };
    const QString email = typedEmail.toLower();
    const QString name = value("name").trimmed();
    if (!plausibleEmail(email))
        return refusedOnForm(
            HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Enter a valid e-mail address")));
    QByteArray password = value("password").toUtf8();
    const auto wipe = qScopeGuard([&] { OPENSSL_cleanse(password.data(), size_t(password.size())); });

    if (auto refused = overGrants(request)) return refusedOnForm(*refused);
    PgTransaction transaction(m_admin);
    QByteArray userId;
    if (auto refused = checkPassword(request, email, name, password, userId)) {
        transaction.commit();
        return refusedOnForm(*refused);
    }
    const QByteArray code = randomToken();
    m_admin.exec("INSERT INTO auth.flow_state (code_hash, user_id, code_challenge, created_epoch) VALUES ($1, $2, $3, $4)",
                 {tokenHash(code), userId, f.challenge.toUtf8(), QByteArray::number(now())});
    // Codes never exchanged go a few at each new one.
    m_admin.exec("DELETE FROM auth.flow_state WHERE code_hash IN (SELECT code_hash FROM auth.flow_state "
                 "WHERE created_epoch < $1 ORDER BY created_epoch LIMIT 4 FOR UPDATE SKIP LOCKED)",
                 {QByteArray::number(now() - kAuthCodeSeconds)});
    transaction.commit();

    QUrl target(f.redirectTo);
    QUrlQuery query(target);
    query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(code));
    target.setQuery(query);
    HttpReply reply{303, {{"Location", target.toEncoded()}, {"Cache-Control", "no-store"}}, {}};
    giveDeviceToken(reply, userId, email);
    return reply;
}

HttpReply AuthHandler::token(const GatewayRequest& request) {
    // Its grant was spent at the gate.
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return HttpReply::authError(400, QStringLiteral("bad_json"), QStringLiteral("The body must be a JSON object"));
    const QString grant = request.queryValue(QStringLiteral("grant_type")).value_or(QString());
    if (grant == QStringLiteral("pkce")) return exchangeCode(document.object());
    if (grant == QStringLiteral("refresh_token")) return refresh(document.object());
    if (grant == QStringLiteral("password")) return passwordGrant(request, document.object());
    return HttpReply::authError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("Unsupported grant type"));
}

HttpReply AuthHandler::exchangeCode(const QJsonObject& body) {
    const QByteArray code = body.value(QStringLiteral("auth_code")).toString().toUtf8();
    const QByteArray verifier = body.value(QStringLiteral("code_verifier")).toString().toUtf8();
    const HttpReply refused = HttpReply::authError(400, QStringLiteral("invalid_grant"),
                                                   QStringLiteral("Invalid or expired sign-in code"));
    if (code.isEmpty()) return refused;
    PgTransaction transaction(m_admin);
    // A code works once: it is gone whether or not the exchange succeeds, a missing verifier included.
    const PgResult flow = m_admin.exec(
        "DELETE FROM auth.flow_state WHERE code_hash = $1 RETURNING user_id, code_challenge, created_epoch",
        {tokenHash(code)});
    if (flow.rows() != 1) return refused;
    if (verifier.size() < 43 || verifier.size() > 128) {
        transaction.commit();
        return refused;
    }
    const QByteArray expected = flow.value(0, 1);
    const QByteArray actual = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kBase64Url);
    const qint64 age = now() - flow.text(0, 2).toLongLong();
    const bool matches = expected.size() == actual.size() &&
                         CRYPTO_memcmp(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
    if (!matches || age < 0 || age > kAuthCodeSeconds) {
        transaction.commit();
        return refused;
    }
    HttpReply reply = startSession(flow.text(0, 0));
    transaction.commit();
    return reply;
}

HttpReply AuthHandler::startSession(const QString& userId) {
    const PgResult session = m_admin.exec("INSERT INTO auth.sessions (user_id, active_epoch) VALUES ($1, $2) RETURNING id",
                                          {userId.toUtf8(), QByteArray::number(now())});
    m_admin.exec("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1", {userId.toUtf8()});
    dropStaleSessions(userId);
    return issueSession(userId, session.text(0, 0));
}

void AuthHandler::dropStaleSessions(const QString& userId) {
    const PgResult crowded = m_admin.exec(
        "DELETE FROM auth.sessions WHERE id IN (SELECT id FROM auth.sessions WHERE user_id = $1 AND revoked_at IS NULL "
        "ORDER BY active_epoch DESC, created_at DESC OFFSET $2::int LIMIT 100 FOR UPDATE SKIP LOCKED) RETURNING id",
        {userId.toUtf8(), QByteArray::number(m_shared.limits.auth.maxSessionsPerUser)});
    for (int row = 0; row < crowded.rows(); ++row) m_shared.sessions.forgetSession(crowded.text(row, 0));
    m_admin.exec("DELETE FROM auth.sessions WHERE id IN (SELECT id FROM auth.sessions WHERE revoked_at IS NOT NULL "
                 "ORDER BY revoked_at LIMIT 4 FOR UPDATE SKIP LOCKED)");
    m_admin.exec("DELETE FROM auth.sessions WHERE id IN (SELECT id FROM auth.sessions WHERE active_epoch < $1 "
                 "ORDER BY active_epoch LIMIT 4 FOR UPDATE SKIP LOCKED)",
                 {QByteArray::number(now() - kSessionIdleSeconds)});
}

HttpReply AuthHandler::signUp(const GatewayRequest& request) {
    // Its grant was spent at the gate.
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return HttpReply::authError(400, QStringLiteral("bad_json"), QStringLiteral("The body must be a JSON object"));
    const QJsonObject body = document.object();
    const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
    if (!plausibleEmail(email))
        return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Enter a valid e-mail address"));
    const QJsonObject data = body.value(QStringLiteral("data")).toObject();
    // The page asks new accounts for a name; a client that sends none gets the e-mail's first part.
    QString name = data.value(QStringLiteral("full_name")).toString(data.value(QStringLiteral("name")).toString()).trimmed();
    if (name.isEmpty()) name = email.section(QLatin1Char('@'), 0, 0);
    QByteArray password = body.value(QStringLiteral("password")).toString().toUtf8();
    const auto wipe = qScopeGuard([&] { OPENSSL_cleanse(password.data(), size_t(password.size())); });
    PgTransaction transaction(m_admin);
    if (m_admin.exec("SELECT 1 FROM auth.users WHERE lower(email) = $1", {email.toUtf8()}).rows() > 0)
        return HttpReply::authError(422, QStringLiteral("user_already_exists"), QStringLiteral("User already registered"));
    QByteArray userId;
    if (auto refused = checkPassword(request, email, name, password, userId)) {
        transaction.commit();
        return *refused;
    }
    HttpReply reply = startSession(QString::fromUtf8(userId));
    transaction.commit();
    giveDeviceToken(reply, userId, email);
    return reply;
}

HttpReply AuthHandler::passwordGrant(const GatewayRequest& request, const QJsonObject& body) {
    const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
    if (!plausibleEmail(email))
        return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Enter a valid e-mail address"));
    QByteArray password = body.value(QStringLiteral("password")).toString().toUtf8();
    const auto wipe = qScopeGuard([&] { OPENSSL_cleanse(password.data(), size_t(password.size())); });
    PgTransaction transaction(m_admin);
    QByteArray userId;
    // Only the sign-in page creates accounts by signing in; here an unknown e-mail is a failure.
    if (auto refused = checkPassword(request, email, {}, password, userId, false)) {
        transaction.commit();
        return *refused;
    }
    HttpReply reply = startSession(QString::fromUtf8(userId));
    transaction.commit();
    giveDeviceToken(reply, userId, email);
    return reply;
}

QByteArray AuthHandler::nextRefreshToken(const QByteArray& token, const QString& userId) const {
    const QByteArray secret = QMessageAuthenticationCode::hash(token, m_shared.refreshKey, QCryptographicHash::Sha256).toBase64(kBase64Url);
    return taggedRefreshToken(m_shared, secret, userId);
}

HttpReply AuthHandler::refresh(const QJsonObject& body) {
    const QByteArray token = body.value(QStringLiteral("refresh_token")).toString().toUtf8();
    if (token.isEmpty())
        return HttpReply::authError(400, QStringLiteral("invalid_grant"), QStringLiteral("Invalid Refresh Token"));
    PgTransaction transaction(m_admin);
    const PgResult found = m_admin.exec(
        "SELECT t.revoked, s.id, s.user_id, s.revoked_at IS NOT NULL OR s.active_epoch < $2, t.revoked_epoch "
        "FROM auth.refresh_tokens t JOIN auth.sessions s ON s.id = t.session_id WHERE t.token_hash = $1 FOR UPDATE OF t",
        {tokenHash(token), QByteArray::number(now() - kSessionIdleSeconds)});
    if (found.rows() != 1 || found.text(0, 3) == QStringLiteral("t"))
        return HttpReply::authError(400, QStringLiteral("refresh_token_not_found"), QStringLiteral("Invalid Refresh Token"));
    const QString sessionId = found.text(0, 1);
    const QString userId = found.text(0, 2);
    if (auto refused = overRate(m_shared.refreshLimiter, sessionId.toUtf8())) return *refused;
    if (found.text(0, 0) == QStringLiteral("t")) {
        // Two refreshes that raced (two windows, a retry) bring the same token shortly after
        // each other: the later one gets the session's current token, which follows from it.
        const qint64 age = now() - found.text(0, 4).toLongLong();
        if (!found.isNull(0, 4) && age >= 0 && age <= m_shared.limits.auth.refreshReuseSeconds) {
            QByteArray current = token;
            for (int step = 0; step < kMaxReuseSteps; ++step) {
                current = nextRefreshToken(current, userId);
                const PgResult next = m_admin.exec(
                    "SELECT revoked FROM auth.refresh_tokens WHERE token_hash = $1 AND session_id = $2::uuid",
                    {tokenHash(current), sessionId.toUtf8()});
                if (next.rows() != 1) break;
                if (next.text(0, 0) == QStringLiteral("f")) {
                    HttpReply reply = sessionAnswer(userId, sessionId, current);
                    transaction.commit();
                    return reply;
                }
            }
        }
        // A rotated token came back later: someone holds a copy. The whole session ends, for
        // the copy's holder and the rightful one alike.
        m_admin.exec("UPDATE auth.sessions SET revoked_at = now() WHERE id = $1 AND revoked_at IS NULL", {found.value(0, 1)});
        transaction.commit();
        m_shared.sessions.forgetSession(sessionId);
        return HttpReply::authError(400, QStringLiteral("refresh_token_already_used"),
                                    QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    m_admin.exec("UPDATE auth.refresh_tokens SET revoked = true, revoked_epoch = $2 WHERE token_hash = $1",
                 {tokenHash(token), QByteArray::number(now())});
    m_admin.exec("UPDATE auth.sessions SET active_epoch = $2 WHERE id = $1::uuid", {sessionId.toUtf8(), QByteArray::number(now())});
    m_admin.exec("DELETE FROM auth.refresh_tokens WHERE session_id = $1::uuid AND revoked AND token_hash NOT IN "
                 "(SELECT token_hash FROM auth.refresh_tokens WHERE session_id = $1::uuid AND revoked "
                 "ORDER BY revoked_epoch DESC, created_at DESC LIMIT $2::int)",
                 {sessionId.toUtf8(), QByteArray::number(m_shared.limits.auth.keptRotations)});
    HttpReply reply = issueSession(userId, sessionId, nextRefreshToken(token, userId));
    transaction.commit();
    return reply;
}

HttpReply AuthHandler::issueSession(const QString& userId, const QString& sessionId, QByteArray refreshToken) {
    if (refreshToken.isEmpty()) refreshToken = taggedRefreshToken(m_shared, randomToken(), userId);
    m_admin.exec("INSERT INTO auth.refresh_tokens (token_hash, session_id) VALUES ($1, $2)",
                 {tokenHash(refreshToken), sessionId.toUtf8()});
    return sessionAnswer(userId, sessionId, refreshToken);
}

HttpReply AuthHandler::sessionAnswer(const QString& userId, const QString& sessionId, const QByteArray& refreshToken) {
    const QJsonObject user = QJsonDocument::fromJson(userJson(userId)).object();
    const qint64 now = this->now();
    const QJsonObject claims{{QStringLiteral("iss"), QStringLiteral("tamvelo-backend")},
                             {QStringLiteral("sub"), userId},
                             {QStringLiteral("aud"), QStringLiteral("authenticated")},
                             {QStringLiteral("role"), QStringLiteral("authenticated")},
                             {QStringLiteral("iat"), now},
                             {QStringLiteral("exp"), now + kAccessTokenSeconds},
                             {QStringLiteral("session_id"), sessionId},
                             {QStringLiteral("email"), user.value(QStringLiteral("email"))},
                             {QStringLiteral("app_metadata"), user.value(QStringLiteral("app_metadata"))},
                             {QStringLiteral("user_metadata"), user.value(QStringLiteral("user_metadata"))},
                             {QStringLiteral("is_anonymous"), false}};
    return HttpReply::json(200, QJsonObject{{QStringLiteral("access_token"), QString::fromLatin1(m_shared.signer.sign(claims))},
                                            {QStringLiteral("token_type"), QStringLiteral("bearer")},
                                            {QStringLiteral("expires_in"), kAccessTokenSeconds},
                                            {QStringLiteral("expires_at"), now + kAccessTokenSeconds},
                                            {QStringLiteral("refresh_token"), QString::fromLatin1(refreshToken)},
                                            {QStringLiteral("user"), user}});
}

QByteArray AuthHandler::userJson(const QString& userId) {
    const PgResult result = m_admin.exec(
        "SELECT json_build_object('id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email, "
        "'email_confirmed_at', u.created_at, 'confirmed_at', u.created_at, 'last_sign_in_at', u.last_sign_in_at, "
        "'app_metadata', u.raw_app_meta_data, 'user_metadata', u.raw_user_meta_data, 'identities', '[]'::json, "
        "'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', false)::text "
        "FROM auth.users u WHERE u.id = $1",
        {userId.toUtf8()});
    return result.rows() == 1 ? result.value(0, 0) : QByteArray();
}

HttpReply AuthHandler::user(const GatewayRequest& request) {
    if (!request.caller.isUser())
        return HttpReply::authError(401, QStringLiteral("session_not_found"), QStringLiteral("No signed-in session"));
    const QByteArray json = userJson(request.caller.userId);
    if (json.isEmpty()) return HttpReply::authError(404, QStringLiteral("user_not_found"), QStringLiteral("User not found"));
    return HttpReply::json(200, json);
}

HttpReply AuthHandler::updateUser(const GatewayRequest& request) {
    if (!request.caller.isUser())
        return HttpReply::authError(401, QStringLiteral("session_not_found"), QStringLiteral("No signed-in session"));
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (!document.isObject())
        return HttpReply::authError(400, QStringLiteral("bad_json"), QStringLiteral("The body must be a JSON object"));
    const QJsonObject body = document.object();
    static const QStringList changeable{QStringLiteral("data"), QStringLiteral("password"), QStringLiteral("email")};
    for (const QString& key : body.keys()) {
        // Clients send unused fields as null (a code challenge, say): nothing to change there.
        if (!changeable.contains(key) && !body.value(key).isNull())
            return HttpReply::authError(422, QStringLiteral("validation_failed"),
                                        QStringLiteral("Only the metadata, the password and the e-mail can be changed here"));
    }
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("data must be an object"));
    // All the changes of one request, or none of them.
    PgTransaction transaction(m_admin);
    if (body.value(QStringLiteral("email")).isString()) {
        if (auto refused = changeEmail(request, body.value(QStringLiteral("email")).toString())) return *refused;
    }
    const bool newPassword = body.value(QStringLiteral("password")).isString();
    if (newPassword) {
        if (auto refused = changePassword(request, body.value(QStringLiteral("password")).toString())) return *refused;
    }
    if (data.isObject()) {
        m_admin.exec("UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = now() "
                     "WHERE id::text = $1",
                     {request.caller.userId.toUtf8(), QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact)});
    }
    transaction.commit();
    if (newPassword) m_shared.sessions.forgetUser(request.caller.userId);
    return HttpReply::json(200, userJson(request.caller.userId));
}

std::optional<HttpReply> AuthHandler::changeEmail(const GatewayRequest& request, const QString& given) {
    const QString email = given.trimmed().toLower();
    if (!plausibleEmail(email))
        return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Enter a valid e-mail address"));
    // No mail leaves this machine: the address changes at once.
    const PgResult taken = m_admin.exec("SELECT id::text = $2 FROM auth.users WHERE lower(email) = $1",
                                        {email.toUtf8(), request.caller.userId.toUtf8()});
    if (taken.rows() == 1 && taken.text(0, 0) == QStringLiteral("t")) return std::nullopt;
    if (taken.rows() == 1)
        return HttpReply::authError(422, QStringLiteral("email_exists"),
                                    QStringLiteral("A user with this email address has already been registered"));
    try {
        m_admin.exec("UPDATE auth.users SET email = $2, raw_user_meta_data = raw_user_meta_data || jsonb_build_object('email', $2::text), "
                     "updated_at = now() WHERE id::text = $1",
                     {request.caller.userId.toUtf8(), email.toUtf8()});
    } catch (const PgError& error) {
        if (error.sqlState != QStringLiteral("23505")) throw;  // taken at the same moment
        return HttpReply::authError(422, QStringLiteral("email_exists"),
                                    QStringLiteral("A user with this email address has already been registered"));
    }
    return std::nullopt;
}

std::optional<HttpReply> AuthHandler::changePassword(const GatewayRequest& request, const QString& given) {
    QByteArray password = given.toUtf8();
    const auto wipe = qScopeGuard([&] { OPENSSL_cleanse(password.data(), size_t(password.size())); });
    if (password.size() < PasswordHasher::kMinLength || password.size() > PasswordHasher::kMaxLength)
        return HttpReply::authError(422, QStringLiteral("weak_password"),
                                    QStringLiteral("A password has at least %1 characters").arg(PasswordHasher::kMinLength));
    const PgResult current = m_admin.exec("SELECT encrypted_password FROM auth.users WHERE id::text = $1 FOR UPDATE",
                                          {request.caller.userId.toUtf8()});
    if (current.rows() == 1 && !current.isNull(0, 0) && PasswordHasher::verify(current.value(0, 0), password))
        return HttpReply::authError(422, QStringLiteral("same_password"),
                                    QStringLiteral("New password should be different from the old password"));
    m_admin.exec("UPDATE auth.users SET encrypted_password = $2, updated_at = now() WHERE id::text = $1",
                 {request.caller.userId.toUtf8(), PasswordHasher::hash(password)});
    // Whoever knew the old password is signed out everywhere but here.
    m_admin.exec("UPDATE auth.sessions SET revoked_at = now() WHERE revoked_at IS NULL AND user_id::text = $1 AND id::text <> $2",
                 {request.caller.userId.toUtf8(), request.caller.sessionId.toUtf8()});
    return std::nullopt;
}

HttpReply AuthHandler::logout(const GatewayRequest& request) {
    if (!request.caller.isUser())
        return HttpReply::authError(401, QStringLiteral("session_not_found"), QStringLiteral("No signed-in session"));
    const QString scope = request.queryValue(QStringLiteral("scope")).value_or(QStringLiteral("global"));
    QByteArray condition;
    if (scope == QStringLiteral("global")) condition = "user_id::text = $1";
    else if (scope == QStringLiteral("local")) condition = "user_id::text = $1 AND id::text = $2";
    else if (scope == QStringLiteral("others")) condition = "user_id::text = $1 AND id::text <> $2";
    else return HttpReply::authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unknown sign-out scope"));
    m_admin.exec("UPDATE auth.sessions SET revoked_at = now() WHERE revoked_at IS NULL AND " + condition +
                     (condition.contains("$2") ? "" : " AND $2::text IS NOT NULL"),
                 {request.caller.userId.toUtf8(), request.caller.sessionId.toUtf8()});
    if (scope == QStringLiteral("local")) m_shared.sessions.forgetSession(request.caller.sessionId);
    else m_shared.sessions.forgetUser(request.caller.userId);
    return HttpReply::empty(204);
}

}  // namespace tamvelo::backend
