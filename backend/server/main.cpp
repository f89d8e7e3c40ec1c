// tamvelo-backend: the private stand-in for the hosted backend. Starts (and on first start
// creates) a PostgreSQL cluster in the data directory, applies the schema, and serves the
// gateway on loopback until SIGTERM or SIGINT, then stops the cluster. With --database-host it
// serves one database of a server that is already running instead (the tests share one
// server and give each test program a database of its own).
#include "GatewayServer.h"
#include "JwtSigner.h"
#include "MigrationRunner.h"
#include "PgConnection.h"
#include "PostgresCluster.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <cstdio>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamvelo::backend;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

void installSignalHandlers() {
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });
}

// A libpq connection string; values are quoted the libpq way.
QString connectionInfo(const QString& host, int port, const QString& database, const QString& user) {
    auto quoted = [](QString v) {
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 connect_timeout=10")
        .arg(quoted(host), QString::number(port), quoted(database), quoted(user));
}

void writeConnectionFile(const QString& path, const QString& url, const QByteArray& anonKey) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("anon_key"), QString::fromLatin1(anonKey)}})
                   .toJson(QJsonDocument::Compact));
    file.commit();
}

// An option that sets a limit, with the limit's default.
QCommandLineOption limitOption(const char* name, const char* what, const char* valueName, const QString& byDefault) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(what) + QStringLiteral(" (default %1).").arg(byDefault),
                              QString::fromLatin1(valueName), byDefault);
}

QString megabytes(qint64 bytes) { return QString::number(bytes >> 20); }

}  // namespace

// What the answers in flight may hold together (see AnswerBudget), in MB.
struct AnswerBudgetOptions {
    const AnswerBudgetLimits defaults;
    QCommandLineOption memory = limitOption("answer-memory-mb", "Memory the answers in flight may hold together", "mb",
                                            megabytes(defaults.memoryBytes));
    QCommandLineOption disk = limitOption("answer-disk-mb", "Disk the spill files of large answers may take together", "mb",
                                          megabytes(defaults.diskBytes));
    QCommandLineOption floor = limitOption("answer-disk-floor-mb", "No answer is spilled while its disk has less free than this",
                                           "mb", megabytes(defaults.diskFloorBytes));

    void add(QCommandLineParser& parser) const { parser.addOptions({memory, disk, floor}); }
    void apply(const QCommandLineParser& parser, AnswerBudgetLimits& limits) const {
        const auto megabytes = [&](const QCommandLineOption& option, qint64 least) {
            bool ok = false;
            const qint64 mb = parser.value(option).toLongLong(&ok);
            if (!ok || mb < least || mb > 1024 * 1024)
                throw std::runtime_error(("--" + option.names().constFirst().toStdString()) + " must be between " +
                                         std::to_string(least) + " and 1048576");
            return mb * 1024 * 1024;
        };
        limits.memoryBytes = megabytes(memory, 8);
        limits.diskBytes = megabytes(disk, 0);
        limits.diskFloorBytes = megabytes(floor, 0);
    }
};

int main(int argc, char** argv) {
    // Blocks of a quarter MB or more (request bodies, answers) get memory of their own, given
    // back to the system when they go, so what a flood held does not stay with the gateway.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamvelo-backend"));
    QCommandLineParser parser;
    const GatewayLimits defaults;
    // Every limit of the gateway, with its default (the README tells how they work together).
    parser.setApplicationDescription(QStringLiteral("Private stand-in for the hosted backend.\n\nLimits of the gateway:\n") +
                                     describeLimits(defaults).join(QLatin1Char('\n')));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data directory (created when missing)."),
                                     QStringLiteral("path"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Gateway port on 127.0.0.1 (0 picks a free one)."),
                                  QStringLiteral("port"), QStringLiteral("54321"));
    const QCommandLineOption initOnly(QStringLiteral("init-only"),
                                      QStringLiteral("Create the cluster and apply the schema, then stop."));
    const QCommandLineOption maxObject = limitOption("max-object-mb", "Largest storage object in MB", "mb",
                                                     megabytes(defaults.storage.maxObjectBytes));
    const QCommandLineOption storageQuota = limitOption("storage-quota-mb",
                                                        "What one account's stored objects may take together, in MB", "mb",
                                                        megabytes(defaults.storage.quotaBytes));
    const QCommandLineOption refreshReuse = limitOption(
        "refresh-reuse-seconds", "How long a just-rotated refresh token still gets the session, for refreshes that race",
        "seconds", QString::number(defaults.auth.refreshReuseSeconds));
    const QCommandLineOption exitWithParent(QStringLiteral("exit-with-parent"),
                                            QStringLiteral("Shut down when the starting process ends."));
    const QCommandLineOption databaseHost(QStringLiteral("database-host"),
                                          QStringLiteral("Serve a database of the running PostgreSQL server whose "
                                                         "socket is in this folder, instead of a cluster of our own."),
                                          QStringLiteral("folder"));
    const QCommandLineOption databasePort(QStringLiteral("database-port"), QStringLiteral("That server's port."),
                                          QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption databaseName(QStringLiteral("database-name"), QStringLiteral("The database to serve there."),
                                          QStringLiteral("name"), QStringLiteral("postgres"));
    const QCommandLineOption signUpRate = limitOption(
        "sign-ups-per-second",
        "New accounts a second over all clients, the burst in proportion; raise it only for a crowd that signs up "
        "together, such as a benchmark's",
        "n", QString::number(defaults.auth.signUpsPerSecond));
    parser.addOptions({dataDir, port, initOnly, maxObject, storageQuota, refreshReuse, exitWithParent, databaseHost, databasePort, databaseName,
                       signUpRate});
    const AnswerBudgetOptions answerBudget;
    answerBudget.add(parser);
    parser.process(app);
    if (!parser.isSet(dataDir)) {
        std::fprintf(stderr, "tamvelo-backend: --data-dir is required\n");
        return 2;
    }
    if (parser.isSet(exitWithParent)) ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    installSignalHandlers();
    // Everything the stand-in writes (tokens' secret, objects, its address file) is its owner's alone.
    ::umask(077);

    const QString root = QDir(parser.value(dataDir)).absolutePath();
    std::unique_ptr<PostgresCluster> cluster;
    try {
        std::function<QString(const QString&)> database;
        int databasePortNumber = 0;
        if (parser.isSet(databaseHost)) {
            // Without a cluster of our own the folder holds only our keys and objects. With one,
            // the cluster makes it, so that a folder it made gets the mode its server user needs.
            QDir().mkpath(root);
            databasePortNumber = parser.value(databasePort).toInt();
            database = [&, host = parser.value(databaseHost), name = parser.value(databaseName)](const QString& user) {
                return connectionInfo(host, databasePortNumber, name, user);
            };
        } else {
            cluster = std::make_unique<PostgresCluster>(root);
            cluster->start();
            databasePortNumber = cluster->port();
            database = [&](const QString& user) { return cluster->connectionInfo(user); };
        }
        const QString superuser = QStringLiteral("postgres");
        {
            PgConnection admin(database(superuser) + QStringLiteral(" options='-c client_min_messages=warning'"));
            MigrationRunner(admin).applyAll();
        }
        if (parser.isSet(initOnly)) {
            if (cluster) cluster->stop();
            return 0;
        }
        const QByteArray secret = JwtSigner::loadOrCreateSecret(root + QStringLiteral("/jwt-secret"));
        GatewayConfig config;
        // No statement of a request may hold a worker for long.
        config.adminConnection = database(superuser) + QStringLiteral(" options='-c TimeZone=UTC -c statement_timeout=30000'");
        config.requestConnection = database(QStringLiteral("authenticator")) +
                                   QStringLiteral(" options='-c TimeZone=UTC -c statement_timeout=30000'");
        config.jwtSecret = secret;
        config.objectDirectory = root + QStringLiteral("/objects");
        // The one set of limits: the defaults, and what the options change.
        GatewayLimits& limits = config.limits;
        bool sizeOk = false;
        const qint64 maxMb = parser.value(maxObject).toLongLong(&sizeOk);
        if (!sizeOk || maxMb < 1 || maxMb > 100 * 1024) throw std::runtime_error("--max-object-mb must be between 1 and 102400");
        limits.storage.maxObjectBytes = maxMb * 1024 * 1024;
        const qint64 quotaMb = parser.value(storageQuota).toLongLong(&sizeOk);
        if (!sizeOk || quotaMb < 1 || quotaMb > 1024 * 1024)
            throw std::runtime_error("--storage-quota-mb must be between 1 and 1048576");
        limits.storage.quotaBytes = quotaMb * 1024 * 1024;
        bool reuseOk = false;
        limits.auth.refreshReuseSeconds = parser.value(refreshReuse).toLongLong(&reuseOk);
        if (!reuseOk || limits.auth.refreshReuseSeconds < 0 || limits.auth.refreshReuseSeconds > 3600)
            throw std::runtime_error("--refresh-reuse-seconds must be between 0 and 3600");
        bool rateOk = false;
        const double signUps = parser.value(signUpRate).toDouble(&rateOk);
        if (!rateOk || !(signUps > 0) || signUps > 100000)
            throw std::runtime_error("--sign-ups-per-second must be above 0 and at most 100000");
        // The burst stays the same seconds' worth of sign-ups.
        limits.auth.signUpBurst *= signUps / limits.auth.signUpsPerSecond;
        limits.auth.signUpsPerSecond = signUps;
        answerBudget.apply(parser, limits.answers);
        GatewayServer server(config);
        const quint16 chosen = server.listen(QHostAddress::LocalHost, quint16(parser.value(port).toUInt()));
        if (chosen == 0) throw std::runtime_error("the gateway port is taken");
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(chosen);
        writeConnectionFile(root + QStringLiteral("/gateway.json"), url, server.anonKey());
        std::printf("tamvelo-backend ready url=%s anon_key=%s database_port=%d\n", qPrintable(url),
                    server.anonKey().constData(), databasePortNumber);
        std::fflush(stdout);
        const int code = app.exec();
        if (cluster) cluster->stop();
        return code;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamvelo-backend: %s\n", error.what());
        if (cluster) cluster->stop();
        return 1;
    }
}
