#include "BenchStandIn.h"

#include "BenchConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

#include <stdexcept>
#include <string>

namespace tamvelo::bench {

StandIn::~StandIn() {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();  // the gateway stops its cluster before it exits
    process.waitForFinished(60000);
}

void start(StandIn& standIn, const QString& dataDirectory, const QStringList& options) {
    // The cluster runs as an unprivileged user when started as root, who must reach the folder.
    QFile::setPermissions(QFileInfo(dataDirectory).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::ExeOther);
    standIn.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.process.start(QStringLiteral(TAMVELO_BACKEND_PROGRAM),
                          QStringList{QStringLiteral("--data-dir"), dataDirectory, QStringLiteral("--port"),
                                      QStringLiteral("0"), QStringLiteral("--exit-with-parent")} +
                              options);
    static const QRegularExpression ready(QStringLiteral("ready url=(\\S+) anon_key=(\\S+) database_port=(\\d+)"));
    QByteArray output;
    while (true) {
        if (!standIn.process.waitForReadyRead(180000)) throw std::runtime_error("tamvelo-backend did not start");
        output += standIn.process.readAllStandardOutput();
        const auto match = ready.match(QString::fromUtf8(output));
        if (!match.hasMatch()) continue;
        standIn.url = match.captured(1);
        standIn.anonKey = match.captured(2).toLatin1();
        standIn.databaseConnection = QStringLiteral("host='%1/run' port=%2 user=postgres dbname=postgres")
                                         .arg(dataDirectory, match.captured(3));
        return;
    }
}

QCoro::Task<AuthSession> signIn(BackendClient& client, QNetworkAccessManager& network, QString email) {
    const QUrl redirect(QStringLiteral("tamvelo://auth-callback"));
    const QUrl page = client.auth().oauthSignInURL(QStringLiteral("google"), redirect);
    std::unique_ptr<QNetworkReply> shown(network.get(QNetworkRequest(page)));
    co_await qCoro(shown.get()).waitForFinished();
    static const QRegularExpression tokenField(QStringLiteral("name=\"csrf_token\" value=\"([^\"]*)\""));
    const QString formToken = tokenField.match(QString::fromUtf8(shown->readAll())).captured(1);
    const QUrlQuery flow(page);
    QUrlQuery form;
    for (const char* key : {"provider", "redirect_to", "code_challenge", "code_challenge_method"})
        form.addQueryItem(QLatin1String(key), flow.queryItemValue(QLatin1String(key), QUrl::FullyEncoded));
    form.addQueryItem(QStringLiteral("csrf_token"), formToken);
    form.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
    form.addQueryItem(QStringLiteral("password"), QStringLiteral("bench-password"));
    form.addQueryItem(QStringLiteral("name"), QStringLiteral("Bench"));
    QNetworkRequest request(client.url().resolved(QUrl(QStringLiteral("/auth/v1/authorize"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.post(request, form.query(QUrl::FullyEncoded).toUtf8()));
    co_await qCoro(reply.get()).waitForFinished();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 303)
        throw std::runtime_error("the sign-in form was refused: " + reply->readAll().toStdString());
    co_return co_await client.auth().sessionFromCallback(QUrl::fromEncoded(reply->rawHeader("Location")));
}

QByteArray crowdAddress(int person) {
    return "127.1." + QByteArray::number(person / 250) + '.' + QByteArray::number(person % 250 + 1);
}

SignedUp signUp(const QUrl& url, const QByteArray& anonKey, const QByteArray& source, const QString& email) {
    BenchConnection connection(url, source);
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("email"), email},
                                                      {QStringLiteral("password"), QStringLiteral("bench-password")}})
                                .toJson(QJsonDocument::Compact);
    QByteArray answer;
    QByteArray answerHead;
    const int status = connection.request("POST /auth/v1/signup HTTP/1.1\r\nHost: " + url.host().toLatin1() +
                                              "\r\napikey: " + anonKey + "\r\nContent-Type: application/json\r\n",
                                          body, &answer, &answerHead);
    if (status != 200) throw std::runtime_error("a sign-up was refused (" + std::to_string(status) + "): " + answer.toStdString());
    const QJsonObject session = QJsonDocument::fromJson(answer).object();
    return {session[QStringLiteral("user")][QStringLiteral("id")].toString().toLatin1(),
            session[QStringLiteral("access_token")].toString().toLatin1(),
            session[QStringLiteral("refresh_token")].toString().toLatin1(), deviceCookieOf(answerHead)};
}

QByteArray deviceCookieOf(const QByteArray& answerHead) {
    for (const QByteArray& line : answerHead.split('\n')) {
        if (!line.toLower().startsWith("set-cookie:")) continue;
        const QByteArray cookie = line.mid(11).trimmed().split(';').value(0);
        if (cookie.startsWith("tamvelo_device=")) return cookie;
    }
    return {};
}

}  // namespace tamvelo::bench
