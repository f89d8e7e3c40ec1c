// Reading one row by id through the client and the gateway, against the same query over a
// direct libpq connection: 1,000 reads each, taking turns, on a private stand-in started for
// this run. Prints gateway_median_ms=, direct_median_ms= and, last, added_ms=<median of the
// per-pair differences>.
#include "BenchProgram.h"
#include "BackendClient/BackendClient.h"
#include "BenchSize.h"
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
#include <QScopeGuard>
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

const int kReads = bench::sized(1000, 20);


struct Reads {
    std::vector<double> gateway, direct, added;  // milliseconds, one entry per pair of reads
};

PGconn* connectDirect(const QString& connection) {
    PGconn* db = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(db) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(db);
        PQfinish(db);
        throw std::runtime_error(message);
    }
    return db;
}

double directRead(PGconn* db, const QByteArray& userId) {
    const char* values[] = {userId.constData()};
    QElapsedTimer timer;
    timer.start();
    PGresult* result = PQexecParams(db, "SELECT row_to_json(t)::text FROM public.user_profiles t WHERE t.user_id = $1",
                                    1, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
    PQclear(result);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!ok) throw std::runtime_error("the direct read found no row");
    return ms;
}

QCoro::Task<double> gatewayRead(BackendClient& client, QString userId) {
    QElapsedTimer timer;
    timer.start();
    const BackendResponse row = co_await client.from(QStringLiteral("user_profiles"))
                                    .select()
                                    .eq(QStringLiteral("user_id"), userId)
                                    .single()
                                    .execute();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (row.data.isEmpty()) throw std::runtime_error("the gateway read no row");
    co_return ms;
}

// The two paths take turns read by read (their order alternating), so load from other work on
// the machine falls on both alike; the difference is taken within each pair.
QCoro::Task<Reads> interleavedReads(BackendClient& client, PGconn* db, QString userId, int pairs) {
    const QByteArray id = userId.toUtf8();
    Reads reads;
    for (int i = 0; i < pairs; ++i) {
        double gateway = 0, direct = 0;
        if (i % 2 == 0) {
            gateway = co_await gatewayRead(client, userId);
            direct = directRead(db, id);
        } else {
            direct = directRead(db, id);
            gateway = co_await gatewayRead(client, userId);
        }
        reads.gateway.push_back(gateway);
        reads.direct.push_back(direct);
        reads.added.push_back(gateway - direct);
    }
    co_return reads;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const tamvelo::bench::BenchProgram program;  // made first, so it goes last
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

        PGconn* db = connectDirect(standIn.databaseConnection);
        const auto closeDb = qScopeGuard([db] { PQfinish(db); });
        test::awaitTask(interleavedReads(client, db, userId, kReads));  // warm-up: connections, plans, caches
        const Reads reads = test::awaitTask(interleavedReads(client, db, userId, kReads));
        const double gateway = bench::median(reads.gateway);
        const double direct = bench::median(reads.direct);
        std::printf("reads=%d\ngateway_median_ms=%.3f\ndirect_median_ms=%.3f\nratio=%.3f\nadded_ms=%.3f\n", kReads,
                    gateway, direct, gateway / direct, bench::median(reads.added));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_gateway: %s\n", error.what());
        return 1;
    }
    return 0;
}
