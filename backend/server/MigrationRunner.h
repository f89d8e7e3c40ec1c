#pragma once
// Applies the schema migrations (NNNN_name.sql, built into the program) in order, each in
// its own transaction, and records every applied one so that it never runs twice.
#include <QString>
#include <QStringList>

namespace tamvelo::backend {

class PgConnection;

class MigrationRunner {
public:
    explicit MigrationRunner(PgConnection& connection) : m_connection(connection) {}
    // Returns the names of the migrations applied by this call. Throws PgError when one fails
    // (that migration is rolled back; earlier ones stay applied).
    QStringList applyAll(const QString& folder = QStringLiteral(":/tamvelo-backend/schema"));

private:
    PgConnection& m_connection;
};

}  // namespace tamvelo::backend
