#include "GatewayClient.h"

#include "support/BackendStandIn.h"
#include "support/SourceRelay.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <stdexcept>

namespace tamvelo::test {

GatewayClient::GatewayClient()
    : m_url(BackendStandIn::shared().url()), m_anonKey(BackendStandIn::shared().anonKey()) {}

QByteArray GatewayClient::encoded(const QString& text) { return QUrl::toPercentEncoding(text); }

HttpResult GatewayClient::send(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                               const Headers& headers, bool withApiKey) const {
    static QNetworkAccessManager manager;
    QNetworkRequest request(QUrl::fromEncoded(m_url.toUtf8() + path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (withApiKey) request.setRawHeader("apikey", m_anonKey);
    bool hasType = false;
    for (const auto& [key, value] : headers) {
        request.setRawHeader(key, value);
        hasType = hasType || key.toLower() == "content-type";
    }
    if (!hasType && !body.isEmpty()) request.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply = method == "HEAD" ? manager.head(request) : manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto& [key, value] : reply->rawHeaderPairs()) result.headers.insert(key.toLower(), value);
    reply->deleteLater();
    return result;
}

HttpResult GatewayClient::as(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                             const QByteArray& body, Headers headers) const {
    headers.append({"Authorization", "Bearer " + (user ? user->accessToken : m_anonKey)});
    return send(method, path, body, headers);
}

QByteArray GatewayClient::makeVerifier() {
    QByteArray bytes(48, Qt::Uninitialized);
    for (char& c : bytes) c = char(QRandomGenerator::global()->bounded(256));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray GatewayClient::challengeFor(const QByteArray& verifier) {
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::pair<QByteArray, QByteArray> GatewayClient::signInForm(const QString& email, const QString& name,
                                                            const QByteArray& challenge, const FormOptions& options) const {
    const HttpResult page = send("GET", "/auth/v1/authorize?provider=google&redirect_to=" + encoded(options.redirectTo) +
                                            "&code_challenge=" + challenge + "&code_challenge_method=s256",
                                 {}, {}, false);
    static const QRegularExpression tokenField(QStringLiteral("name=\"csrf_token\" value=\"([^\"]*)\""));
    const QString formToken = tokenField.match(QString::fromUtf8(page.body)).captured(1);
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("provider"), QStringLiteral("google"));
    form.addQueryItem(QStringLiteral("redirect_to"), QString::fromUtf8(encoded(options.redirectTo)));
    form.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    form.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("s256"));
    if (options.withFormToken) form.addQueryItem(QStringLiteral("csrf_token"), formToken);
    form.addQueryItem(QStringLiteral("email"), QString::fromUtf8(encoded(email)));
    form.addQueryItem(QStringLiteral("password"), QString::fromUtf8(encoded(options.password)));
    form.addQueryItem(QStringLiteral("name"), QString::fromUtf8(encoded(name)));
    return {form.query(QUrl::FullyEncoded).toUtf8(), page.headers.value("set-cookie").split(';').value(0)};
}

HttpResult GatewayClient::submitSignInForm(const QString& email, const QString& name, const QByteArray& challenge,
                                           const FormOptions& options) const {
    // The client's cookie jar keeps the page's cookie.
    const QByteArray body = signInForm(email, name, challenge, options).first;
    Headers headers{{"Content-Type", "application/x-www-form-urlencoded"}};
    headers += options.headers;
    return send("POST", "/auth/v1/authorize", body, headers, false);
}

QByteArray GatewayClient::rawSignInForm(const QString& email, const QString& name, const QByteArray& challenge,
                                        const FormOptions& options) const {
    const auto [body, cookie] = signInForm(email, name, challenge, options);
    QByteArray head = "POST /auth/v1/authorize HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nCookie: " +
                      cookie + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    bool hasHost = false;
    for (const auto& [key, value] : options.headers) {
        head += key + ": " + value + "\r\n";
        hasHost = hasHost || key.toLower() == "host";
    }
    if (!hasHost) head += "Host: " + QUrl(m_url).authority().toLatin1() + "\r\n";
    return head + "\r\n" + body;
}

QByteArray GatewayClient::codeFromLocation(const QByteArray& location) {
    return QUrlQuery(QUrl::fromEncoded(location)).queryItemValue(QStringLiteral("code")).toLatin1();
}

HttpResult GatewayClient::exchange(const QByteArray& code, const QByteArray& verifier) const {
    const QJsonObject body{{QStringLiteral("auth_code"), QString::fromLatin1(code)},
                           {QStringLiteral("code_verifier"), QString::fromLatin1(verifier)}};
    return send("POST", "/auth/v1/token?grant_type=pkce", QJsonDocument(body).toJson());
}

SignedInUser GatewayClient::signIn(const QString& email, const QString& name, const QString& password) const {
    // Each sign-in comes from a loopback address of its own, as each real user's does, so that
    // the users a fast run makes stay within the limits per client address.
    const SourceRelay relay(newClientAddress(), QUrl(m_url));
    const GatewayClient fromOwnAddress(relay.url(), m_anonKey);
    const QByteArray verifier = makeVerifier();
    const QByteArray challenge = challengeFor(verifier);
    FormOptions options;
    options.password = password;
    const HttpResult submitted = fromOwnAddress.submitSignInForm(email, name, challenge, options);
    if (submitted.status != 303) throw std::runtime_error("sign-in form refused: " + submitted.body.toStdString());
    const HttpResult token = fromOwnAddress.exchange(codeFromLocation(submitted.headers.value("location")), verifier);
    if (token.status != 200) throw std::runtime_error("code exchange failed: " + token.body.toStdString());
    const QJsonObject session = token.json().object();
    return SignedInUser{session[QStringLiteral("user")][QStringLiteral("id")].toString(),
                        session[QStringLiteral("access_token")].toString().toLatin1(),
                        session[QStringLiteral("refresh_token")].toString().toLatin1()};
}

SignedInUser GatewayClient::signInNewUser(const QString& name) const {
    return signIn(name + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral("@example.com"),
                  name);
}

}  // namespace tamvelo::test
