#include "MigrationRunner.h"

#include "PgConnection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tamvelo::backend {

QStringList MigrationRunner::applyAll(const QString& folder) {
    m_connection.execScript(
        "CREATE SCHEMA IF NOT EXISTS tamvelo_meta;"
        "REVOKE ALL ON SCHEMA tamvelo_meta FROM PUBLIC;"
        "CREATE TABLE IF NOT EXISTS tamvelo_meta.schema_migrations ("
        " version text PRIMARY KEY, name text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())");
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})_([A-Za-z0-9_]+)\\.sql$"));
    QStringList files = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    QStringList applied;
    for (const QString& file : files) {
        const auto match = pattern.match(file);
        if (!match.hasMatch()) continue;
        const QByteArray version = match.captured(1).toUtf8();
        PgTransaction transaction(m_connection);
        if (m_connection.exec("SELECT 1 FROM tamvelo_meta.schema_migrations WHERE version = $1", {version}).rows() > 0)
            continue;
        QFile source(QDir(folder).filePath(file));
        if (!source.open(QIODevice::ReadOnly))
            throw PgError(QStringLiteral("58030"), QStringLiteral("cannot read migration ") + file);
        m_connection.execScript(source.readAll());
        m_connection.exec("INSERT INTO tamvelo_meta.schema_migrations (version, name) VALUES ($1, $2)",
                          {version, match.captured(2).toUtf8()});
        transaction.commit();
        applied << file;
    }
    return applied;
}

}  // namespace tamvelo::backend
