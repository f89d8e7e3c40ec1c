#include "support/BackendStandIn.h"

#include "JwtSigner.h"
#include "PgConnection.h"
#include "support/SourceRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <csignal>

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tamvelo::test {

namespace {

std::unique_ptr<BackendStandIn> g_shared;

// Stops the shared stand-in when the test program ends, whatever the tests did.
class StandInEnvironment : public testing::Environment {
public:
    void TearDown() override { BackendStandIn::stopShared(); }
};
[[maybe_unused]] testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new StandInEnvironment);

}  // namespace

// The relays that give each client of the stand-in its own source address. They pass bytes on
// a thread of their own, so a client's requests go on whatever the test's thread waits for.
class ClientRelays {
public:
    explicit ClientRelays(QUrl target) : m_target(std::move(target)) {
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ClientRelays() {
        QThread* const here = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_context,
            [this, here] {
                m_relays.clear();
                m_context.moveToThread(here);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ClientRelays(const ClientRelays&) = delete;
    ClientRelays& operator=(const ClientRelays&) = delete;

    QUrl fromNewAddress() {
        const QByteArray source = newClientAddress();
        QUrl url;
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                try {
                    m_relays.push_back(std::make_unique<SourceRelay>(source, m_target));
                    url = QUrl(m_relays.back()->url());
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure) std::rethrow_exception(failure);
        return url;
    }

private:
    QUrl m_target;
    QThread m_thread;
    QObject m_context;  // in m_thread while it runs
    std::vector<std::unique_ptr<SourceRelay>> m_relays;  // made and ended in m_thread
};

BackendStandIn& BackendStandIn::shared() {
    // A test program signs its users up together, as a benchmark's crowd does: each from an
    // address of its own (urlFromOwnAddress), and up to about 90 in a few seconds over all
    // clients, next to the shipped burst of new accounts (100). A test of that limit starts a
    // stand-in of its own with the shipped defaults.
    if (!g_shared)
        g_shared = std::make_unique<BackendStandIn>(QStringList{QStringLiteral("--sign-ups-per-second"), QStringLiteral("1000")});
    return *g_shared;
}

void BackendStandIn::stopShared() { g_shared.reset(); }

namespace {

// libpq quoting for a connection string value.
QString quotedValue(QString value) {
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

struct SharedServer {
    QString folder;  // the run's private folder, removed by the fixture's cleanup
    QString socket;
    int port = 0;
};

// The server the backend_cluster fixture started for this test run, if it is running.
std::optional<SharedServer> sharedServer() {
    QFile state(QStringLiteral(TAMVELO_BACKEND_TEST_STATE));
    if (!state.open(QIODevice::ReadOnly)) return std::nullopt;
    SharedServer server;
    for (const QByteArray& line : state.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromLocal8Bit(line.mid(equals + 1));
        if (key == "folder") server.folder = value;
        else if (key == "socket") server.socket = value;
        else if (key == "port") server.port = value.toInt();
    }
    const QString socketFile = server.socket + QStringLiteral("/.s.PGSQL.") + QString::number(server.port);
    if (server.folder.isEmpty() || !QFileInfo::exists(socketFile)) return std::nullopt;
    return server;
}

// A new private folder for a cluster of our own. As root the server runs as postgres, which
// must be able to pass through it; the temporary folder is used only when it can.
QString makePrivateFolder() {
    QString base = QDir::tempPath();
    if (geteuid() == 0 && QProcess::execute(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("postgres"),
                                                                       QStringLiteral("--"), QStringLiteral("test"),
                                                                       QStringLiteral("-x"), base}) != 0)
        base = QStringLiteral("/tmp");
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/tamvelo-test-backend.XXXXXX"));
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the backend stand-in");
    if (geteuid() == 0) ::chmod(pattern.constData(), 0711);
    return QFile::decodeName(pattern);
}

}  // namespace

BackendStandIn::BackendStandIn(const QStringList& options) {
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QStringList arguments = QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--exit-with-parent")} + options;
    try {
        if (const auto server = sharedServer()) {
            m_sharedServer = true;
            m_databaseHost = server->socket;
            m_databasePort = server->port;
            m_scratchDirectory = server->folder + QStringLiteral("/gateway-") + id;
            m_dataDirectory = m_scratchDirectory;
            m_databaseName = QStringLiteral("test_") + id;
            createDatabase();
            arguments << QStringLiteral("--database-host") << m_databaseHost << QStringLiteral("--database-port")
                      << QString::number(m_databasePort) << QStringLiteral("--database-name") << m_databaseName;
        } else {
            m_scratchDirectory = makePrivateFolder();
            m_dataDirectory = m_scratchDirectory + QStringLiteral("/backend");
            m_databaseHost = m_dataDirectory + QStringLiteral("/run");
        }
        arguments << QStringLiteral("--data-dir") << m_dataDirectory;
        m_arguments = arguments;
        startGateway(arguments);
    } catch (...) {
        stop();
        throw;
    }
}

void BackendStandIn::startGateway(const QStringList& arguments) {
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(TAMVELO_BACKEND_PROGRAM), arguments);
    QByteArray output;
    static const QRegularExpression ready(QStringLiteral("ready url=(\\S+) anon_key=(\\S+) database_port=(\\d+)"));
    while (true) {
        if (!m_process->waitForReadyRead(120000))
            throw std::runtime_error("tamvelo-backend did not start: " + m_process->readAllStandardError().toStdString());
        output += m_process->readAllStandardOutput();
        const auto match = ready.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_url = match.captured(1);
            m_anonKey = match.captured(2).toLatin1();
            m_databasePort = match.captured(3).toInt();
            break;
        }
    }
}

QUrl BackendStandIn::urlFromOwnAddress() {
    if (!m_relays) m_relays = std::make_unique<ClientRelays>(QUrl(m_url));
    return m_relays->fromNewAddress();
}

void BackendStandIn::restartGateway() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(60000)) m_process->kill();
    }
    // A private cluster stops with its gateway and comes back on another port.
    m_database.reset();
    QStringList arguments = m_arguments;
    arguments[arguments.indexOf(QStringLiteral("--port")) + 1] = QString::number(QUrl(m_url).port());
    startGateway(arguments);
}

void BackendStandIn::pauseGateway(bool paused) {
    if (m_process) ::kill(pid_t(m_process->processId()), paused ? SIGSTOP : SIGCONT);
}

BackendStandIn::~BackendStandIn() { stop(); }

QString BackendStandIn::connectionInfo(const QString& database) const {
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3 options='-c client_min_messages=warning'")
        .arg(quotedValue(m_databaseHost))
        .arg(m_databasePort)
        .arg(quotedValue(database));
}

void BackendStandIn::createDatabase() {
    // Copying the prepared database is much faster than a cluster of our own, and leaves
    // every test program a database no other one touches.
    backend::PgConnection server(connectionInfo(QStringLiteral("postgres")));
    server.exec("CREATE DATABASE " + m_databaseName.toLatin1() + " TEMPLATE tamvelo_template");
}

void BackendStandIn::stop() {
    m_relays.reset();
    m_database.reset();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();  // SIGTERM: the gateway stops its own cluster, if any, before it exits
        if (!m_process->waitForFinished(60000)) m_process->kill();
    }
    m_process.reset();
    if (m_sharedServer && m_databaseName.startsWith(QStringLiteral("test_"))) {
        try {
            backend::PgConnection server(connectionInfo(QStringLiteral("postgres")));
            server.exec("DROP DATABASE IF EXISTS " + m_databaseName.toLatin1() + " WITH (FORCE)");
        } catch (const std::exception&) {
            // The fixture's cleanup removes the whole server anyway.
        }
    }
    m_databaseName.clear();
    if (!m_scratchDirectory.isEmpty()) QDir(m_scratchDirectory).removeRecursively();
    m_scratchDirectory.clear();
    m_dataDirectory.clear();
}

QString BackendStandIn::connectionString(const QString& role) const {
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 options='-c TimeZone=UTC'")
        .arg(quotedValue(m_databaseHost))
        .arg(m_databasePort)
        .arg(quotedValue(role), quotedValue(m_sharedServer ? m_databaseName : QStringLiteral("postgres")));
}

backend::PgConnection& BackendStandIn::database() {
    if (!m_database) {
        m_database = std::make_unique<backend::PgConnection>(
            connectionInfo(m_sharedServer ? m_databaseName : QStringLiteral("postgres")));
    }
    return *m_database;
}

QByteArray BackendStandIn::jwtSecret() const {
    return backend::JwtSigner::loadOrCreateSecret(m_dataDirectory + QStringLiteral("/jwt-secret"));
}

}  // namespace tamvelo::test
