#include "PostgresCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvelo::backend {

namespace {

constexpr auto kServiceUser = "postgres";

QString findBinDirectory() {
    for (const QString& candidate : {QStringLiteral("/usr/lib/postgresql/15/bin"),
                                     QStringLiteral("/usr/lib/postgresql/16/bin")}) {
        if (QFileInfo::exists(candidate + QStringLiteral("/initdb"))) return candidate;
    }
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (config.waitForFinished(10000) && config.exitCode() == 0)
        return QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
    throw std::runtime_error("PostgreSQL server programs (initdb, pg_ctl) were not found");
}

int freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free loopback port for PostgreSQL");
    return probe.serverPort();
}

void giveToServiceUser(const QString& path) {
    const passwd* pw = getpwnam(kServiceUser);
    if (!pw) throw std::runtime_error("the unprivileged user 'postgres' does not exist");
    if (chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0)
        throw std::runtime_error("cannot hand a cluster folder to the postgres user");
}

}  // namespace

PostgresCluster::PostgresCluster(QString dataDirectory)
    : m_dataDirectory(QDir(dataDirectory).absolutePath()),
      m_binDirectory(findBinDirectory()),
      m_asPostgresUser(geteuid() == 0) {}

PostgresCluster::~PostgresCluster() { stop(); }

QString PostgresCluster::clusterDirectory() const { return m_dataDirectory + QStringLiteral("/pg"); }
QString PostgresCluster::socketDirectory() const { return m_dataDirectory + QStringLiteral("/run"); }

QString PostgresCluster::connectionInfo(const QString& user) const {
    // Values are quoted the libpq way; the folder comes from our own command line.
    auto quoted = [](QString v) {
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres connect_timeout=10")
        .arg(quoted(socketDirectory()), QString::number(m_port), quoted(user));
}

QStringList PostgresCluster::command(const QString& tool, const QStringList& arguments) const {
    QStringList full;
    if (m_asPostgresUser) full << QStringLiteral("runuser") << QStringLiteral("-u") << kServiceUser << QStringLiteral("--");
    full << m_binDirectory + QLatin1Char('/') + tool;
    full << arguments;
    return full;
}

QString PostgresCluster::runTool(const QString& tool, const QStringList& arguments) const {
    QStringList full = command(tool, arguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Run from a folder the service user can enter, so the tools never complain about it.
    process.setWorkingDirectory(QDir::rootPath());
    process.start(full.takeFirst(), full);
    if (!process.waitForStarted(10000))
        throw std::runtime_error(("cannot run " + tool).toStdString());
    process.waitForFinished(120000);
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((tool + QStringLiteral(" failed: ") + output).toStdString());
    return output;
}

void PostgresCluster::prepareDirectories() {
    const bool created = !QFileInfo::exists(m_dataDirectory);
    QDir().mkpath(m_dataDirectory);
    QDir().mkpath(socketDirectory());
    // Only a folder we made gets our mode: a folder someone gave us keeps theirs. Nobody else
    // may list ours; as root, the service user may pass through it.
    if (created) ::chmod(QFile::encodeName(m_dataDirectory).constData(), m_asPostgresUser ? 0711 : 0700);
    if (m_asPostgresUser) {
        giveToServiceUser(socketDirectory());
        if (QFileInfo::exists(clusterDirectory())) giveToServiceUser(clusterDirectory());
    }
    ::chmod(QFile::encodeName(socketDirectory()).constData(), 0700);
}

void PostgresCluster::stopStaleServer() {
    // A server left behind by a killed gateway would hold the cluster: stop it first.
    if (!QFileInfo::exists(clusterDirectory() + QStringLiteral("/postmaster.pid"))) return;
    try {
        runTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), clusterDirectory(), QStringLiteral("-m"),
                                           QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    } catch (const std::runtime_error&) {
        // No server was running: the pid file was stale and pg_ctl start cleans it up.
    }
}

void PostgresCluster::start() {
    if (m_running) return;
    prepareDirectories();
    const QString socketFile = socketDirectory() + QStringLiteral("/.s.PGSQL.65535");
    if (QFile::encodeName(socketFile).size() > 100)
        throw std::runtime_error("the data directory path is too long for a Unix socket");
    if (!QFileInfo::exists(clusterDirectory() + QStringLiteral("/PG_VERSION"))) {
        QDir().mkpath(clusterDirectory());
        if (m_asPostgresUser) giveToServiceUser(clusterDirectory());
        runTool(QStringLiteral("initdb"),
                {QStringLiteral("-D"), clusterDirectory(), QStringLiteral("-U"), QStringLiteral("postgres"),
                 QStringLiteral("-A"), QStringLiteral("peer"), QStringLiteral("--auth-host=reject"),
                 QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                 QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
        // Local socket logins are trusted only because the socket folder is private (0700).
        QFile hba(clusterDirectory() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write pg_hba.conf");
        hba.write("local all all trust\nhost all all 0.0.0.0/0 reject\nhost all all ::/0 reject\n");
        hba.close();
        if (m_asPostgresUser) giveToServiceUser(hba.fileName());
    }
    stopStaleServer();
    for (int attempt = 0;; ++attempt) {
        m_port = freeLoopbackPort();
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1")
                                    .arg(socketDirectory())
                                    .arg(m_port);
        try {
            runTool(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), clusterDirectory(), QStringLiteral("-l"),
                     clusterDirectory() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                     QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
                     QStringLiteral("start")});
            break;
        } catch (const std::runtime_error&) {
            // Another program may have taken the port between the probe and the start.
            if (attempt == 2) throw;
        }
    }
    m_running = true;
    try {
        startWatchdog();
    } catch (...) {
        stop();
        throw;
    }
}

void PostgresCluster::startWatchdog() {
    // The watchdog reads its standard input, whose writing end only this process holds (Qt's
    // pipes are closed on exec), until it closes: then it stops the server, without waiting
    // for its sessions. It runs in a session of its own, so that a terminal's Ctrl-C that
    // reaches this process's group does not end it before it has done so.
    m_watchdog = std::make_unique<QProcess>();
    QStringList stopServer = command(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), clusterDirectory(), QStringLiteral("-m"),
                                                                 QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    m_watchdog->setStandardOutputFile(QProcess::nullDevice());
    m_watchdog->setStandardErrorFile(QProcess::nullDevice());
    m_watchdog->setWorkingDirectory(QDir::rootPath());
    m_watchdog->setChildProcessModifier([] { ::setsid(); });
    m_watchdog->start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("cat >/dev/null; exec \"$0\" \"$@\"")} + stopServer);
    if (!m_watchdog->waitForStarted(10000)) throw std::runtime_error("cannot start the database's watchdog");
}

void PostgresCluster::stop() {
    if (!m_running) return;
    m_running = false;
    try {
        runTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), clusterDirectory(), QStringLiteral("-m"),
                                           QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    } catch (const std::runtime_error&) {
        // Already gone: nothing left to stop.
    }
    if (m_watchdog) {
        // Its stop finds no server left.
        m_watchdog->closeWriteChannel();
        m_watchdog->waitForFinished(30000);
        m_watchdog.reset();
    }
}

}  // namespace tamvelo::backend
