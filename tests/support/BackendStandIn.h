#pragma once
// The real tamvelo-backend, started for one test process on a database of its own, with a
// direct database connection for setting up test tables. Under CTest the database is a copy
// of the prepared one on the test run's shared server (the backend_cluster fixture); a
// program started by hand gets a private cluster of its own, made and removed here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QProcess;
class QUrl;

namespace tamvelo::backend {
class PgConnection;
}

namespace tamvelo::test {

class ClientRelays;

class BackendStandIn {
public:
    // `options`: more command-line options of the stand-in (its limits); throws when it does not start.
    explicit BackendStandIn(const QStringList& options = {});
    ~BackendStandIn();
    BackendStandIn(const BackendStandIn&) = delete;
    BackendStandIn& operator=(const BackendStandIn&) = delete;

    // The one instance of this test process, started on first use and stopped at exit, with new
    // accounts at 1,000 a second over all clients (--sign-ups-per-second); every other limit
    // keeps its shipped default.
    static BackendStandIn& shared();
    static void stopShared();

    QString url() const { return m_url; }
    // The stand-in's address as reached from a loopback address that no other client of this
    // process has been given (newClientAddress): each test user is a client address of its own, as a real
    // user is, so the limits per client address hold for the users of a fast run by design.
    QUrl urlFromOwnAddress();
    QByteArray anonKey() const { return m_anonKey; }
    QString dataDirectory() const { return m_dataDirectory; }
    // A superuser connection to the stand-in's database.
    backend::PgConnection& database();
    // A libpq connection string to the stand-in's database as `role`, for a gateway of a test's own.
    QString connectionString(const QString& role) const;
    // The data directory's token secret, to make tokens the server must refuse or accept.
    QByteArray jwtSecret() const;
    // Stops the gateway and starts it again on the same address, data and database: its
    // clients' connections are lost and must be made again.
    void restartGateway();
    // Stops (SIGSTOP) or resumes the gateway process: a server that no longer answers.
    void pauseGateway(bool paused);

private:
    void stop();
    void startGateway(const QStringList& arguments);
    void createDatabase();
    QString connectionInfo(const QString& database) const;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<ClientRelays> m_relays;
    QStringList m_arguments;
    std::unique_ptr<backend::PgConnection> m_database;
    QString m_scratchDirectory;  // removed at the end
    QString m_dataDirectory;     // the gateway's
    QString m_databaseHost;      // the socket folder of the server
    QString m_databaseName;
    bool m_sharedServer = false;
    QString m_url;
    QByteArray m_anonKey;
    int m_databasePort = 0;
};

}  // namespace tamvelo::test
