#include "support/BackendStandIn.h"

#include "JwtSigner.h"
#include "PgConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>
#include <stdexcept>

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

BackendStandIn& BackendStandIn::shared() {
    if (!g_shared) g_shared = std::make_unique<BackendStandIn>();
    return *g_shared;
}

void BackendStandIn::stopShared() { g_shared.reset(); }

BackendStandIn::BackendStandIn() {
    const QString root = QStringLiteral(TAMVELO_BACKEND_TEST_ROOT);
    QDir().mkpath(root);
    m_dataDirectory = root + QStringLiteral("/run-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString templateDirectory = root + QStringLiteral("/template");
    if (QFileInfo::exists(templateDirectory + QStringLiteral("/pg/PG_VERSION"))) {
        // cp keeps the cluster's owner and modes, which PostgreSQL insists on.
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), templateDirectory, m_dataDirectory});
        if (!copy.waitForFinished(60000) || copy.exitCode() != 0) throw std::runtime_error("cannot copy the template cluster");
        QFile::remove(m_dataDirectory + QStringLiteral("/pg/postmaster.pid"));
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(TAMVELO_BACKEND_PROGRAM),
                     {QStringLiteral("--data-dir"), m_dataDirectory, QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--exit-with-parent")});
    QByteArray output;
    static const QRegularExpression ready(QStringLiteral("ready url=(\\S+) anon_key=(\\S+) database_port=(\\d+)"));
    while (true) {
        if (!m_process->waitForReadyRead(120000)) {
            stop();
            throw std::runtime_error("tamvelo-backend did not start: " + m_process->readAllStandardError().toStdString());
        }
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

BackendStandIn::~BackendStandIn() { stop(); }

void BackendStandIn::stop() {
    m_database.reset();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();  // SIGTERM: the gateway stops its cluster before it exits
        if (!m_process->waitForFinished(60000)) m_process->kill();
    }
    m_process.reset();
    if (!m_dataDirectory.isEmpty()) QDir(m_dataDirectory).removeRecursively();
    m_dataDirectory.clear();
}

backend::PgConnection& BackendStandIn::database() {
    if (!m_database) {
        m_database = std::make_unique<backend::PgConnection>(
            QStringLiteral("host='%1/run' port=%2 user=postgres dbname=postgres options='-c client_min_messages=warning'")
                .arg(m_dataDirectory)
                .arg(m_databasePort));
    }
    return *m_database;
}

QByteArray BackendStandIn::jwtSecret() const {
    return backend::JwtSigner::loadOrCreateSecret(m_dataDirectory + QStringLiteral("/jwt-secret"));
}

}  // namespace tamvelo::test
