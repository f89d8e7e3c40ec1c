#pragma once
// The stand-in's private PostgreSQL cluster: created in the data directory on first start,
// run as an unprivileged user when we are root, reachable only through its Unix socket in
// the data directory and on 127.0.0.1. The server ends with the process that started it,
// however that ends: a watchdog holds a pipe only that process writes to, and when the pipe
// closes (a crash or SIGKILL included) it stops the server at once.
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;

namespace tamvelo::backend {

class PostgresCluster {
public:
    explicit PostgresCluster(QString dataDirectory);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Runs initdb when the cluster does not exist yet, then starts the server. Throws
    // std::runtime_error with the tool's output when a step fails.
    void start();
    // Stops a running server (fast shutdown); safe to call twice.
    void stop();
    bool isRunning() const { return m_running; }

    int port() const { return m_port; }
    QString socketDirectory() const;
    QString clusterDirectory() const;
    // A libpq connection string for the given role over the Unix socket.
    QString connectionInfo(const QString& user = QStringLiteral("postgres")) const;

private:
    QStringList command(const QString& tool, const QStringList& arguments) const;
    QString runTool(const QString& tool, const QStringList& arguments) const;
    void prepareDirectories();
    void stopStaleServer();
    void startWatchdog();

    QString m_dataDirectory;
    QString m_binDirectory;
    bool m_asPostgresUser = false;
    bool m_running = false;
    int m_port = 0;
    std::unique_ptr<QProcess> m_watchdog;
};

}  // namespace tamvelo::backend
