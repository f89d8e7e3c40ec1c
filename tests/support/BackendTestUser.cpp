#include "support/BackendTestUser.h"

#include "support/AwaitTask.h"
#include "support/BackendStandIn.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include <atomic>
#include <stdexcept>

namespace tamvelo::test {

namespace {

QNetworkAccessManager& pageNetwork() {
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

QCoro::Task<std::unique_ptr<QNetworkReply>> fetch(QNetworkReply* reply) {
    std::unique_ptr<QNetworkReply> owned(reply);
    if (!owned->isFinished()) co_await qCoro(owned.get()).waitForFinished(std::chrono::milliseconds(-1));
    co_return owned;
}

}  // namespace

QCoro::Task<QUrl> StandInWebAuthentication::authenticate(QUrl url, QString callbackScheme, CancellationToken token) {
    token.throwIfCancelled();
    if (m_cancelling) throw WebAuthenticationError(WebAuthenticationError::Code::CanceledLogin);
    QNetworkRequest pageRequest(url);
    const auto page = co_await fetch(pageNetwork().get(pageRequest));
    const QString html = QString::fromUtf8(page->readAll());
    if (page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200 || !html.contains(QStringLiteral("<form")))
        throw std::runtime_error("the sign-in page did not show a form: " + html.toStdString());

    // The hidden fields carry the flow and the form token (the page's cookie stays in the
    // network's cookie jar); the user types the e-mail, the password and the name.
    static const QRegularExpression hidden(QStringLiteral("<input type=\"hidden\" name=\"([^\"]+)\" value=\"([^\"]*)\">"));
    QUrlQuery form;
    for (auto it = hidden.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        QString value = match.captured(2);
        value.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        form.addQueryItem(match.captured(1), QString::fromUtf8(QUrl::toPercentEncoding(value)));
    }
    form.addQueryItem(QStringLiteral("email"), QString::fromUtf8(QUrl::toPercentEncoding(m_email)));
    form.addQueryItem(QStringLiteral("password"), QString::fromUtf8(QUrl::toPercentEncoding(m_password)));
    form.addQueryItem(QStringLiteral("name"), QString::fromUtf8(QUrl::toPercentEncoding(m_name)));

    QNetworkRequest submit(url.resolved(QUrl(QStringLiteral("/auth/v1/authorize"))));
    submit.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    submit.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const auto answer = co_await fetch(pageNetwork().post(submit, form.query(QUrl::FullyEncoded).toUtf8()));
    token.throwIfCancelled();
    if (answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 303)
        throw std::runtime_error("the sign-in form was refused: " + answer->readAll().toStdString());
    const QUrl callback = QUrl::fromEncoded(answer->rawHeader("Location"));
    if (callback.scheme() != callbackScheme) throw std::runtime_error("the sign-in went to another address");
    co_return callback;
}

QString uniqueEmail(const QString& prefix) {
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2-%3@example.com")
        .arg(prefix)
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate64(), 0, 36);
}

std::unique_ptr<BackendClient> makeStandInClient(BackendClientOptions options) {
    BackendStandIn& standIn = BackendStandIn::shared();
    if (!options.redirectTo) options.redirectTo = QUrl(QString::fromLatin1(kTestRedirect));
    return std::make_unique<BackendClient>(standIn.urlFromOwnAddress(), standIn.anonKey(), std::move(options));
}

AuthSession signInThroughClient(BackendClient& client, const QString& email, const QString& name, const QString& password) {
    const QUrl redirect(QString::fromLatin1(kTestRedirect));
    const QUrl address = client.auth().oauthSignInURL(QStringLiteral("google"), redirect);
    StandInWebAuthentication web(email, name, password);
    const QUrl callback = awaitTask(web.authenticate(address, redirect.scheme(), CancellationToken()));
    return awaitTask(client.auth().sessionFromCallback(callback));
}

TestUser makeSignedInUser(const QString& name, BackendClientOptions options) {
    TestUser user;
    user.email = uniqueEmail();
    user.client = makeStandInClient(std::move(options));
    user.session = signInThroughClient(*user.client, user.email, name);
    return user;
}

}  // namespace tamvelo::test
