// tamvelo-backend: the private stand-in for the hosted backend. Starts (and on first start
// creates) a PostgreSQL cluster in the data directory, applies the schema, and serves the
// gateway on loopback until SIGTERM or SIGINT, then stops the cluster.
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
#include <cstdio>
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

void writeConnectionFile(const QString& path, const QString& url, const QByteArray& anonKey) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("url"), url}, {QStringLiteral("anon_key"), QString::fromLatin1(anonKey)}})
                   .toJson(QJsonDocument::Compact));
    file.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamvelo-backend"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Private stand-in for the hosted backend."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Data directory (created when missing)."),
                                     QStringLiteral("path"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Gateway port on 127.0.0.1 (0 picks a free one)."),
                                  QStringLiteral("port"), QStringLiteral("54321"));
    const QCommandLineOption initOnly(QStringLiteral("init-only"),
                                      QStringLiteral("Create the cluster and apply the schema, then stop."));
    const QCommandLineOption maxObject(QStringLiteral("max-object-mb"),
                                       QStringLiteral("Largest storage object in MB (default 50)."), QStringLiteral("mb"),
                                       QStringLiteral("50"));
    const QCommandLineOption exitWithParent(QStringLiteral("exit-with-parent"),
                                            QStringLiteral("Shut down when the starting process ends."));
    parser.addOptions({dataDir, port, initOnly, maxObject, exitWithParent});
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
    PostgresCluster cluster(root);
    try {
        cluster.start();
        {
            PgConnection admin(cluster.connectionInfo() + QStringLiteral(" options='-c client_min_messages=warning'"));
            MigrationRunner(admin).applyAll();
        }
        if (parser.isSet(initOnly)) {
            cluster.stop();
            return 0;
        }
        const QByteArray secret = JwtSigner::loadOrCreateSecret(root + QStringLiteral("/jwt-secret"));
        GatewayConfig config;
        // No statement of a request may hold a worker for long.
        config.adminConnection = cluster.connectionInfo() + QStringLiteral(" options='-c TimeZone=UTC -c statement_timeout=30000'");
        config.requestConnection = cluster.connectionInfo(QStringLiteral("authenticator")) +
                                   QStringLiteral(" options='-c TimeZone=UTC -c statement_timeout=30000'");
        config.jwtSecret = secret;
        config.objectDirectory = root + QStringLiteral("/objects");
        bool sizeOk = false;
        const qint64 maxMb = parser.value(maxObject).toLongLong(&sizeOk);
        if (!sizeOk || maxMb < 1 || maxMb > 100 * 1024) throw std::runtime_error("--max-object-mb must be between 1 and 102400");
        config.maxObjectBytes = maxMb * 1024 * 1024;
        GatewayServer server(config);
        const quint16 chosen = server.listen(QHostAddress::LocalHost, quint16(parser.value(port).toUInt()));
        if (chosen == 0) throw std::runtime_error("the gateway port is taken");
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(chosen);
        writeConnectionFile(root + QStringLiteral("/gateway.json"), url, server.anonKey());
        std::printf("tamvelo-backend ready url=%s anon_key=%s database_port=%d\n", qPrintable(url),
                    server.anonKey().constData(), cluster.port());
        std::fflush(stdout);
        const int code = app.exec();
        cluster.stop();
        return code;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tamvelo-backend: %s\n", error.what());
        cluster.stop();
        return 1;
    }
}
