#pragma once
// A private backend stand-in for one benchmark run, and users signed in through the client
// the way a person would (sign-in page, form with e-mail and password, code exchange).
#include "BackendClient/BackendClient.h"

#include <QCoroTask>
#include <QProcess>
#include <QString>

class QNetworkAccessManager;

namespace tamvelo::bench {

struct StandIn {
    QProcess process;
    QString url;
    QByteArray anonKey;
    QString databaseConnection;  // libpq connection string of the superuser
    ~StandIn();
};

// Starts tamvelo-backend on `dataDirectory` and waits until it is ready; throws on failure.
void start(StandIn& standIn, const QString& dataDirectory);

QCoro::Task<AuthSession> signIn(BackendClient& client, QNetworkAccessManager& network, QString email);

}  // namespace tamvelo::bench
