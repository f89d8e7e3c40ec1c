// The stand-in's own PostgreSQL server ends with the gateway, however the gateway ends: a killed
// gateway leaves no server running on its own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

// A private folder the server's user can pass through (as root the server runs as postgres).
QString clusterFolder() {
    QByteArray pattern = QFile::encodeName(QStringLiteral("/tmp/tamvelo-test-lifetime.XXXXXX"));
    if (!::mkdtemp(pattern.data())) return {};
    if (geteuid() == 0) ::chmod(pattern.constData(), 0711);
    return QFile::decodeName(pattern);
}

// Whether a process is alive: not gone, and not a zombie that nobody reaps.
bool alive(qint64 pid) {
    if (::kill(pid_t(pid), 0) != 0) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) != "Z";
}

}  // namespace

TEST(DatabaseLifetimeTest, AKilledGatewaysDatabaseEndsWithIt) {
    const QString folder = clusterFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString data = folder + QStringLiteral("/backend");
    QProcess gateway;
    gateway.start(QStringLiteral(TAMVELO_BACKEND_PROGRAM),
                  {QStringLiteral("--data-dir"), data, QStringLiteral("--port"), QStringLiteral("0")});
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("tamvelo-backend ready") && clock.elapsed() < 120'000 && gateway.state() != QProcess::NotRunning) {
        gateway.waitForReadyRead(1000);
        output += gateway.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("tamvelo-backend ready")) << gateway.readAllStandardError().toStdString();
    QFile pidFile(data + QStringLiteral("/pg/postmaster.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    pidFile.close();
    ASSERT_GT(postmaster, 0);
    ASSERT_TRUE(alive(postmaster));

    ::kill(pid_t(gateway.processId()), SIGKILL);
    gateway.waitForFinished(30'000);
    clock.restart();
    while (alive(postmaster) && clock.elapsed() < 60'000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ended = !alive(postmaster);
    EXPECT_TRUE(ended) << "the database outlived its gateway";
    if (!ended) ::kill(pid_t(postmaster), SIGQUIT);  // an immediate stop: nothing leaks from a failed run
    for (int wait = 0; wait < 500 && alive(postmaster); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QDir(folder).removeRecursively();
}
