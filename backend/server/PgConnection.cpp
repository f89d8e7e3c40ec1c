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
QByteArrayView PgResult::view(int row, int column) const {
    return QByteArrayView(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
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
    m_prepared.clear();  // a new server session knows none of them
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw PgError(QStringLiteral("08006"), QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    m_resets++;
}

void PgConnection::forgetPreparedWhenFull() {
    if (m_prepared.size() < kMaxPrepared || m_transactionDepth > 0 || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return;
    PQclear(PQexec(m_conn, "DEALLOCATE ALL"));
    m_prepared.clear();
}

QByteArray PgConnection::preparedName(const QByteArray& sql, bool& known) {
    const auto it = m_prepared.constFind(sql);
    known = it != m_prepared.constEnd();
    return known ? *it : "tamvelo_" + QByteArray::number(++m_nextPrepared);
}

PgError PgConnection::errorOf(const pg_result* raw) const {
    QString state = field(raw, PG_DIAG_SQLSTATE);
    QString message = field(raw, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty()) message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    if (state.isEmpty()) state = QStringLiteral("08006");
    return PgError(state, message, field(raw, PG_DIAG_MESSAGE_DETAIL), field(raw, PG_DIAG_MESSAGE_HINT));
}

PgResult PgConnection::exec(const QByteArray& sql, const std::vector<PgParam>& params, bool prepared) {
    ensureConnected();
    forgetPreparedWhenFull();
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->constData() : nullptr);
    const int count = int(params.size());
    const auto run = [&]() -> PGresult* {
        if (!prepared) return PQexecParams(m_conn, sql.constData(), count, nullptr, values.data(), nullptr, nullptr, 0);
        bool known = false;
        const QByteArray name = preparedName(sql, known);
        if (!known) {
            PGresult* made = PQprepare(m_conn, name.constData(), sql.constData(), count, nullptr);
            if (PQresultStatus(made) != PGRES_COMMAND_OK) return made;  // the statement's own error
            PQclear(made);
            m_prepared.insert(sql, name);
        }
        return PQexecPrepared(m_conn, name.constData(), count, values.data(), nullptr, nullptr, 0);
    };
    PGresult* raw = run();
    // The connection was cut while idle: a statement that changes nothing (a read, or the
    // start of a transaction) is sent once more on a fresh one.
    if (PQstatus(m_conn) == CONNECTION_BAD && m_transactionDepth == 0 &&
        (sql.startsWith("SELECT") || sql == "BEGIN")) {
        PQclear(raw);
        ensureConnected();
        raw = run();
    }
    PgResult result(raw);
    const auto status = PQresultStatus(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        PgError error = errorOf(raw);
        if (error.sqlState == QStringLiteral("26000")) m_prepared.clear();  // dropped behind our back
        throw error;
    }
    return result;
}

void PgConnection::execStreamed(const Statement& statement) {
    ensureConnected();
    std::vector<const char*> values;
    values.reserve(statement.params.size());
    for (const auto& p : statement.params) values.push_back(p ? p->constData() : nullptr);
    if (PQsendQueryParams(m_conn, statement.sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr,
                          0) != 1)
        throw PgError(QStringLiteral("08006"), QString::fromUtf8(PQerrorMessage(m_conn)).trimmed());
    PQsetSingleRowMode(m_conn);
    std::optional<PgError> failure;
    while (PGresult* raw = PQgetResult(m_conn)) {
        const PgResult result(raw);
        const auto status = PQresultStatus(raw);
        if (status == PGRES_SINGLE_TUPLE) statement.rows(result.view(0, 0), result.isNull(0, 0));
        else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure) failure = errorOf(raw);
    }
    if (failure) throw *failure;
}

PgResult PgConnection::execPipelined(const std::vector<Statement>& statements, size_t resultIndex) {
    return execPipelinedAll(statements).at(resultIndex);
}

std::vector<PgResult> PgConnection::execPipelinedAll(const std::vector<Statement>& statements) {
    if (m_transactionDepth > 0) throw std::logic_error("a pipeline runs outside a transaction");
    ensureConnected();
    forgetPreparedWhenFull();
    const auto lost = [this] {
        const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (PQpipelineStatus(m_conn) != PQ_PIPELINE_OFF) PQexitPipelineMode(m_conn);
        return PgError(QStringLiteral("08006"), message);
    };
    // What comes back, in order: a statement's result, or the outcome of preparing one.
    struct Expected {
        size_t statement;
        QByteArray preparedSql;  // not empty: the result of preparing this text
        QByteArray name;
    };
    std::vector<Expected> expected;
    QHash<QByteArray, QByteArray> preparing;  // prepared in this pipeline, not yet confirmed
    if (PQenterPipelineMode(m_conn) != 1) throw lost();
    for (size_t i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements[i];
        std::vector<const char*> values;
        for (const auto& p : statement.params) values.push_back(p ? p->constData() : nullptr);
        const int count = int(values.size());
        int sent = 0;
        if (statement.prepared) {
            bool known = false;
            QByteArray name = preparing.value(statement.sql);
            if (name.isEmpty()) name = preparedName(statement.sql, known);
            else known = true;
            if (!known) {
                if (PQsendPrepare(m_conn, name.constData(), statement.sql.constData(), count, nullptr) != 1)
                    throw lost();
                preparing.insert(statement.sql, name);
                expected.push_back({i, statement.sql, name});
            }
            sent = PQsendQueryPrepared(m_conn, name.constData(), count, values.data(), nullptr, nullptr, 0);
        } else {
            sent = PQsendQueryParams(m_conn, statement.sql.constData(), count, nullptr, values.data(), nullptr,
                                     nullptr, 0);
        }
        if (sent != 1) throw lost();
        expected.push_back({i, {}, {}});
    }
    if (PQpipelineSync(m_conn) != 1) throw lost();
    std::vector<std::optional<PgResult>> results(statements.size());
    std::optional<PgError> failure;
    for (const Expected& next : expected) {
        const RowSink& sink = next.preparedSql.isEmpty() ? statements[next.statement].rows : RowSink();
        if (sink) PQsetSingleRowMode(m_conn);
        PGresult* raw = PQgetResult(m_conn);
        while (sink && raw && PQresultStatus(raw) == PGRES_SINGLE_TUPLE) {
            sink(QByteArrayView(PQgetvalue(raw, 0, 0), PQgetlength(raw, 0, 0)), PQgetisnull(raw, 0, 0) != 0);
            PQclear(raw);
            raw = PQgetResult(m_conn);
        }
        if (!raw) throw lost();
        PgResult result(raw);
        const auto status = PQresultStatus(raw);
        if (status == PGRES_FATAL_ERROR && !failure) failure = errorOf(raw);
        if (next.preparedSql.isEmpty()) results[next.statement] = result;
        else if (status == PGRES_COMMAND_OK) m_prepared.insert(next.preparedSql, next.name);
        while (PGresult* extra = PQgetResult(m_conn)) PQclear(extra);  // the end of this one's results
    }
    PGresult* sync = PQgetResult(m_conn);
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    PQexitPipelineMode(m_conn);
    if (!synced) throw PgError(QStringLiteral("08006"), QStringLiteral("no connection to the server"));
    if (failure) {
        if (failure->sqlState == QStringLiteral("26000")) m_prepared.clear();
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) exec("ROLLBACK");
        throw *failure;
    }
    std::vector<PgResult> out;
    out.reserve(results.size());
    for (auto& result : results) out.push_back(std::move(*result));
    return out;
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

PgTransaction::PgTransaction(PgConnection& connection, const PgConnection::Statement& first) : m_connection(connection) {
    const std::vector<PgConnection::Statement> start{{"BEGIN", {}, false}, first};
    try {
        m_connection.execPipelined(start, 1);
    } catch (const PgError& error) {
        // A connection cut while idle fails the first use; nothing ran, so it is sent once more.
        if (!error.sqlState.startsWith(QStringLiteral("08"))) throw;
        m_connection.execPipelined(start, 1);
    }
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
