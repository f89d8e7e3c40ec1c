#pragma once
// A small synchronous HTTP client for the gateway, and the real sign-in flow driven
// through it (sign-in page, form, code exchange) to make signed-in users.
#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

namespace tamvelo::test {

struct HttpResult {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;  // keys lower case
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

struct SignedInUser {
    QString userId;
    QByteArray accessToken;
    QByteArray refreshToken;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

class GatewayClient {
public:
    GatewayClient();

    // `path` is already percent-encoded where needed; it starts with "/".
    HttpResult send(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                    const Headers& headers = {}, bool withApiKey = true) const;
    // The same as a signed-in user (bearer token) or anonymously (the anon key as bearer).
    HttpResult as(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                  const QByteArray& body = {}, Headers headers = {}) const;

    // Signs in through the sign-in page and the PKCE exchange.
    SignedInUser signIn(const QString& email, const QString& name) const;
    // Steps of the sign-in flow, for tests of its failures.
    static QByteArray makeVerifier();
    static QByteArray challengeFor(const QByteArray& verifier);
    HttpResult submitSignInForm(const QString& email, const QString& name, const QByteArray& challenge,
                                const QString& redirectTo = QStringLiteral("tamvelo://auth-callback")) const;
    HttpResult exchange(const QByteArray& code, const QByteArray& verifier) const;
    static QByteArray codeFromLocation(const QByteArray& location);

    static QByteArray encoded(const QString& text);

private:
    QString m_url;
    QByteArray m_anonKey;
};

}  // namespace tamvelo::test
