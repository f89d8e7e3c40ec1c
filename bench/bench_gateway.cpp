// Reading one row by id through the client and the gateway, against the same query over a
// direct libpq connection: 1,000 reads each on a private stand-in started for this run.
// Prints gateway_median_ms=, direct_median_ms= and, last, added_ms=<difference>.
#include "BackendClient/BackendClient.h"
#include "BenchStandIn.h"
#include "BenchStats.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <QCoroNetworkReply>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace tamvelo;
using tamvelo::bench::StandIn;

namespace {

constexpr int kReads = 1000;


QCoro::Task<std::vector<double>> gatewayReads(BackendClient& client, QString userId) {
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kReads; ++i) {
        timer.start();
        const BackendResponse row = co_await client.from(QStringLiteral("user_profiles"))
                                        .select()
                                        .eq(QStringLiteral("user_id"), userId)
                                        .single()
                                        .execute();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (row.data.isEmpty()) throw std::runtime_error("the gateway read no row");
    }
    co_return times;
}

std::vector<double> directReads(const QString& connection, const QString& userId) {
    PGconn* db = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(db));
    const QByteArray id = userId.toUtf8();
    const char* values[] = {id.constData()};
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kReads; ++i) {
        timer.start();
        PGresult* result = PQexecParams(db, "SELECT row_to_json(t)::text FROM public.user_profiles t WHERE t.user_id = $1",
                                        1, nullptr, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        PQclear(result);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!ok) throw std::runtime_error("the direct read found no row");
    }
    PQfinish(db);
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    StandIn standIn;
    try {
        bench::start(standIn, scratch.path() + QStringLiteral("/backend"));
        QNetworkAccessManager network;
        BackendClientOptions options;
        options.network = &network;
        BackendClient client(QUrl(standIn.url), standIn.anonKey, options);
        const AuthSession session = test::awaitTask(bench::signIn(client, network, QStringLiteral("bench@example.com")));
        const QString userId = session.user.id.toString(QUuid::WithoutBraces);
        test::awaitTask(client.from(QStringLiteral("user_profiles"))
                  .insert(QJsonObject{{QStringLiteral("user_id"), userId}, {QStringLiteral("display_name"), QStringLiteral("Bench")}})
                  .execute());

        test::awaitTask(gatewayReads(client, userId));  // warm-up: connections, plans, caches
        const double gateway = bench::median(test::awaitTask(gatewayReads(client, userId)));
        directReads(standIn.databaseConnection, userId);
        const double direct = bench::median(directReads(standIn.databaseConnection, userId));
        std::printf("reads=%d\ngateway_median_ms=%.3f\ndirect_median_ms=%.3f\nadded_ms=%.3f\n", kReads, gateway, direct,
                    gateway - direct);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_gateway: %s\n", error.what());
        return 1;
    }
    return 0;
}
