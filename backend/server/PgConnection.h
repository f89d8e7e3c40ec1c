#pragma once
// A small synchronous libpq connection. Every value travels as a bound text parameter;
// only identifiers that were checked against the catalogue ever become part of SQL text.
// Statements a caller marks as repeated are prepared once per connection and then only
// executed, so the server parses and plans each request shape once.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tamvelo::backend {

// A failed statement, with the server's SQLSTATE and texts as PostgreSQL reported them.
class PgError : public std::runtime_error {
public:
    PgError(QString sqlState, QString message, QString detail = {}, QString hint = {});
    QString sqlState;
    QString message;
    QString detail;
    QString hint;
};

using PgParam = std::optional<QByteArray>;  // nullopt is SQL NULL

class PgResult {
public:
    explicit PgResult(pg_result* result);
    int rows() const;
    int columns() const;
    bool isNull(int row, int column) const;
    QByteArray value(int row, int column) const;
    // The value in place, valid while this result lives.
    QByteArrayView view(int row, int column) const;
    QString text(int row, int column) const { return QString::fromUtf8(value(row, column)); }
    // Number of rows a write statement touched.
    int affectedRows() const;

private:
    std::shared_ptr<pg_result> m_result;
};

class PgConnection {
public:
    // Opens a connection from a libpq connection string; throws PgError when it fails.
    explicit PgConnection(const QString& connectionInfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // `prepared`: the statement is kept prepared on this connection under its text.
    PgResult exec(const QByteArray& sql, const std::vector<PgParam>& params = {}, bool prepared = false);
    // Runs the statements in one round trip (a pipeline) and gives the result of the one at
    // `resultIndex`; the first failure is thrown. A transaction the statements left open after
    // a failure is rolled back.
    // Gets a row's first value as the row arrives (valid during the call only; `isNull` for
    // SQL NULL), so a large answer is never held whole; the statement's result then has no rows.
    using RowSink = std::function<void(QByteArrayView value, bool isNull)>;
    struct Statement {
        Statement(QByteArray text, std::vector<PgParam> values = {}, bool keepPrepared = false, RowSink sink = {})
            : sql(std::move(text)), params(std::move(values)), prepared(keepPrepared), rows(std::move(sink)) {}
        QByteArray sql;
        std::vector<PgParam> params;
        bool prepared = false;
        RowSink rows;  // empty: the rows come in the result
    };
    PgResult execPipelined(const std::vector<Statement>& statements, size_t resultIndex);
    // One statement (inside a transaction too) whose rows go to `statement.rows` as they come.
    void execStreamed(const Statement& statement);
    // The same, giving the results of every statement, in order.
    std::vector<PgResult> execPipelinedAll(const std::vector<Statement>& statements);
    // Runs several statements without parameters (migrations).
    void execScript(const QByteArray& sql);
    bool inTransaction() const;
    // How often the connection was made again after it was lost.
    int resets() const { return m_resets; }

    // Statements kept prepared on this connection now.
    qsizetype preparedCount() const { return m_prepared.size(); }
    // Beyond this many request shapes the prepared statements are dropped and made afresh.
    static constexpr qsizetype kMaxPrepared = 256;

private:
    void ensureConnected();
    void forgetPreparedWhenFull();
    PgError errorOf(const pg_result* raw) const;
    QByteArray preparedName(const QByteArray& sql, bool& known);
    QByteArray m_connectionInfo;
    pg_conn* m_conn = nullptr;
    int m_resets = 0;
    int m_transactionDepth = 0;
    QHash<QByteArray, QByteArray> m_prepared;  // SQL text -> statement name on the server
    quint64 m_nextPrepared = 0;
    friend class PgTransaction;
};

// Opens a transaction and rolls it back unless commit() was called.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& connection);
    // Opens it and runs `first` inside it, in one round trip.
    PgTransaction(PgConnection& connection, const PgConnection::Statement& first);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit();

private:
    PgConnection& m_connection;
    bool m_done = false;
};

}  // namespace tamvelo::backend
