#pragma once
// A private backend stand-in for one benchmark run, and users signed in through the client
// the way a person would (sign-in page, form with e-mail and password, code exchange).
#include "BackendClient/BackendClient.h"

#include <QCoroTask>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

namespace tamvelo::bench {

struct StandIn {
    QProcess process;
    QString url;
    QByteArray anonKey;
    QString databaseConnection;  // libpq connection string of the superuser
    ~StandIn();
};

// Starts tamvelo-backend on `dataDirectory`, with its `options` besides those every run needs
// (such as {"--sign-ups-per-second", "1000"} for a crowd that signs up together), and waits
// until it is ready; throws on failure.
void start(StandIn& standIn, const QString& dataDirectory, const QStringList& options = {});

QCoro::Task<AuthSession> signIn(BackendClient& client, QNetworkAccessManager& network, QString email);

// The loopback address of a crowd's `person`-th member (from 0): 127.1.0.1 ... 127.1.0.250,
// 127.1.1.1, ... Linux routes all of 127/8 to loopback, and the stand-in sees each as a client
// address of its own, as it sees a real crowd's members. 127.0.0.x stays for the sources that
// a benchmark names itself.
QByteArray crowdAddress(int person);

struct SignedUp {
    QByteArray userId;
    QByteArray accessToken;
    QByteArray refreshToken;
    QByteArray deviceCookie;  // as a later sign-in brings it back: "tamvelo_device=..."
};

// The device token an answer's head sets, as the Cookie header brings it back, or empty.
QByteArray deviceCookieOf(const QByteArray& answerHead);

// A new account through the sign-up route, as the client libraries make one, from `source`
// (any address when empty); blocks, and throws when the stand-in refuses it.
SignedUp signUp(const QUrl& url, const QByteArray& anonKey, const QByteArray& source, const QString& email);

}  // namespace tamvelo::bench
