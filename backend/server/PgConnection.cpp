#include "PgConnection.h"

#include <QScopeGuard>

#include <libpq-fe.h>

namespace tamvelo::backend {

namespace {

QString field(const PGresult* result, int code) {
    const char* v = PQresultErrorField(result, code);
    return v ? QString::fromUtf8(v) : QString();
}

}  // namespace

PgError::PgError(QString state, QString msg, QString det, QString hnt)
    : std::runtime_error(msg.toStdString()),
      sqlState(std::move(state)), message(std::move(msg)), detail(std::move(det)), hint(std::move(hnt)) {}

PgResult::PgResult(pg_result* result) : m_result(result, PQclear) {}
int PgResult::rows() const { return PQntuples(m_result.get()); }
int PgResult::columns() const { return PQnfields(m_result.get()); }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column); }
QByteArray PgResult::value(int row, int column) const {
    return QByteArray(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
}
int PgResult::affectedRows() const { return QByteArray(PQcmdTuples(m_result.get())).toInt(); }

PgConnection::PgConnection(const QString& connectionInfo) : m_connectionInfo(connectionInfo.toUtf8()) {
    m_conn = PQconnectdb(m_connectionInfo.constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw PgError(QStringLiteral("08001"), message);
    }
}

PgConnection::~PgConnection() {
    if (m_conn) PQfinish(m_conn);
}

void PgConnection::ensureConnected() {
    if (PQstatus(m_conn) == CONNECTION_OK) return;
    // Inside a transaction a fresh connection would run the rest of it outside: fail instead.
    if (m_transactionDepth > 0) throw PgError(QStringLiteral("08006"), QStringLiteral("no connection to the server"));
    // The server dropped us (restart, a statement it refused to keep): one fresh try per use,
    // so a lost connection costs one failed request, never every later one.
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw PgError(QStringLiteral("08006"), QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    m_resets++;
}

PgResult PgConnection::exec(const QByteArray& sql, const std::vector<PgParam>& params) {
    ensureConnected();
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->constData() : nullptr);
    PGresult* raw = PQexecParams(m_conn, sql.constData(), int(params.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    // The connection was cut while idle: a statement that changes nothing (a read, or the
    // start of a transaction) is sent once more on a fresh one.
    if (PQstatus(m_conn) == CONNECTION_BAD && m_transactionDepth == 0 &&
        (sql.startsWith("SELECT") || sql == "BEGIN")) {
        PQclear(raw);
        ensureConnected();
        raw = PQexecParams(m_conn, sql.constData(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
    }
    PgResult result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        QString state = field(raw, PG_DIAG_SQLSTATE);
        QString message = field(raw, PG_DIAG_MESSAGE_PRIMARY);
        if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (state.isEmpty()) state = QStringLiteral("08006");
        throw PgError(state, message, field(raw, PG_DIAG_MESSAGE_DETAIL), field(raw, PG_DIAG_MESSAGE_HINT));
    }
    return result;
}

PgResult PgConnection::execPipelined(const std::vector<Statement>& statements, size_t resultIndex) {
    if (m_transactionDepth > 0) throw std::logic_error("a pipeline runs outside a transaction");
    ensureConnected();
    const auto lost = [this] {
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (PQpipelineStatus(m_conn) != PQ_PIPELINE_OFF) PQexitPipelineMode(m_conn);
        return PgError(QStringLiteral("08006"), message);
    };
    if (PQenterPipelineMode(m_conn) != 1) throw lost();
    for (const Statement& statement : statements) {
        std::vector<const char*> values;
        for (const auto& p : statement.params) values.push_back(p ? p->constData() : nullptr);
        if (PQsendQueryParams(m_conn, statement.sql.constData(), int(values.size()), nullptr, values.data(), nullptr,
                              nullptr, 0) != 1)
            throw lost();
    }
    if (PQpipelineSync(m_conn) != 1) throw lost();
    std::optional<PgResult> wanted;
    std::optional<PgError> failure;
    for (size_t i = 0; i < statements.size(); ++i) {
        PGresult* raw = PQgetResult(m_conn);
        if (!raw) throw lost();
        PgResult result(raw);
        const auto status = PQresultStatus(raw);
        if (status == PGRES_FATAL_ERROR && !failure) {
            QString state = field(raw, PG_DIAG_SQLSTATE);
            if (state.isEmpty()) state = QStringLiteral("08006");
            failure = PgError(state, field(raw, PG_DIAG_MESSAGE_PRIMARY), field(raw, PG_DIAG_MESSAGE_DETAIL),
                              field(raw, PG_DIAG_MESSAGE_HINT));
        }
        if (i == resultIndex) wanted = result;
        while (PGresult* extra = PQgetResult(m_conn)) PQclear(extra);  // the end of this statement's results
    }
    PGresult* sync = PQgetResult(m_conn);
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    PQexitPipelineMode(m_conn);
    if (!synced) throw PgError(QStringLiteral("08006"), QStringLiteral("no connection to the server"));
    if (failure) {
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) exec("ROLLBACK");
        throw *failure;
    }
    return *wanted;
}

void PgConnection::execScript(const QByteArray& sql) {
    ensureConnected();
    PGresult* raw = PQexec(m_conn, sql.constData());
    PgResult result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw PgError(field(raw, PG_DIAG_SQLSTATE), QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    }
}

bool PgConnection::inTransaction() const {
    return PQtransactionStatus(m_conn) != PQTRANS_IDLE;
}

PgTransaction::PgTransaction(PgConnection& connection) : m_connection(connection) {
    m_connection.exec("BEGIN");
    ++m_connection.m_transactionDepth;
}

PgTransaction::~PgTransaction() {
    const auto leave = qScopeGuard([this] { --m_connection.m_transactionDepth; });
    if (m_done) return;
    try {
        m_connection.exec("ROLLBACK");
    } catch (const PgError&) {
        // The connection is gone; nothing is left to roll back.
    }
}

void PgTransaction::commit() {
    m_done = true;
    m_connection.exec("COMMIT");
}

}  // namespace tamvelo::backend
