#pragma once
// A small synchronous HTTP client for the gateway, and the real sign-in flow driven
// through it (sign-in page, form, code exchange) to make signed-in users.
#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <utility>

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
    // A client of another gateway (a test's own).
    GatewayClient(QString url, QByteArray anonKey) : m_url(std::move(url)), m_anonKey(std::move(anonKey)) {}

    // `path` is already percent-encoded where needed; it starts with "/".
    HttpResult send(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                    const Headers& headers = {}, bool withApiKey = true) const;
    // The same as a signed-in user (bearer token) or anonymously (the anon key as bearer).
    HttpResult as(const SignedInUser* user, const QByteArray& method, const QByteArray& path,
                  const QByteArray& body = {}, Headers headers = {}) const;

    static constexpr auto kPassword = "correct horse battery staple";

    // Signs in through the sign-in page and the PKCE exchange, from a loopback address of its own
    // (newClientAddress); the session's requests after it come from any.
    SignedInUser signIn(const QString& email, const QString& name, const QString& password = QString::fromLatin1(kPassword)) const;
    // Signs up a new user named `name` under an address nobody has used yet.
    SignedInUser signInNewUser(const QString& name) const;
    // Steps of the sign-in flow, for tests of its failures.
    static QByteArray makeVerifier();
    static QByteArray challengeFor(const QByteArray& verifier);
    // Fetches the sign-in page (its cookie stays in the client's jar) and sends its form.
    struct FormOptions {
        QString password = QString::fromLatin1(kPassword);
        QString redirectTo = QStringLiteral("tamvelo://auth-callback");
        bool withFormToken = true;
        Headers headers;  // extra headers of the form's request (Origin, ...)
    };
    HttpResult submitSignInForm(const QString& email, const QString& name, const QByteArray& challenge,
                                const FormOptions& options) const;
    HttpResult submitSignInForm(const QString& email, const QString& name, const QByteArray& challenge,
                                const QString& redirectTo = QStringLiteral("tamvelo://auth-callback")) const {
        FormOptions options;
        options.redirectTo = redirectTo;
        return submitSignInForm(email, name, challenge, options);
    }
    // The whole HTTP request that sends the sign-in form (with the page's cookie), to send on
    // raw connections; `options.headers` may replace the Host header.
    QByteArray rawSignInForm(const QString& email, const QString& name, const QByteArray& challenge,
                             const FormOptions& options) const;
    HttpResult exchange(const QByteArray& code, const QByteArray& verifier) const;
    static QByteArray codeFromLocation(const QByteArray& location);
    // Fetches the sign-in page and fills its form: the body, and the page's cookie, to send
    // from another client (another address).
    std::pair<QByteArray, QByteArray> signInForm(const QString& email, const QString& name, const QByteArray& challenge,
                                                 const FormOptions& options) const;

    static QByteArray encoded(const QString& text);
    // A request body.
    static QByteArray body(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

private:
    QString m_url;
    QByteArray m_anonKey;
};

}  // namespace tamvelo::test
