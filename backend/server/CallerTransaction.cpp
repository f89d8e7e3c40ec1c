#include "CallerTransaction.h"

#include "GatewayRequest.h"

#include <QJsonDocument>

namespace tamvelo::backend {

namespace {

// Prepared once per connection: it runs before every request.
// "request.query" tells policies what a table read asks for (see RestQueryBuilder::requestQuery).
const QByteArray kBecomeCaller =
    "SELECT set_config('role', $1, true), set_config('request.jwt.claim.role', $1, true), "
    "set_config('request.jwt.claim.sub', $2, true), set_config('request.jwt.claims', $3, true), "
    "set_config('request.query', $4, true)";

std::vector<PgParam> callerParams(const Caller& caller, const QByteArray& query = {}) {
    return {caller.role.toUtf8(), caller.userId.toUtf8(), QJsonDocument(caller.claims).toJson(QJsonDocument::Compact),
            query};
}

}  // namespace

CallerTransaction::CallerTransaction(PgConnection& connection, const Caller& caller)
    : m_transaction(connection, {kBecomeCaller, callerParams(caller), true}) {}

PgResult CallerTransaction::runOnce(PgConnection& connection, const Caller& caller, const QByteArray& sql,
                                    const std::vector<PgParam>& params, bool readOnly) {
    return readAll(connection, caller, {{sql, params, false}}, {}, readOnly).front();
}

std::vector<PgResult> CallerTransaction::readAll(PgConnection& connection, const Caller& caller,
                                                 const std::vector<PgConnection::Statement>& reads,
                                                 const QByteArray& requestQuery, bool readOnly) {
    std::vector<PgConnection::Statement> statements;
    statements.reserve(reads.size() + 3);
    // Several reads (rows and their total) must agree with each other.
    QByteArray begin = reads.size() > 1 ? "BEGIN ISOLATION LEVEL REPEATABLE READ" : "BEGIN";
    if (readOnly) begin += " READ ONLY";
    statements.push_back({begin, {}, false});
    statements.push_back({kBecomeCaller, callerParams(caller, requestQuery), true});
    // Rows handed on before a connection failed must not be handed on again by a second try.
    bool delivered = false;
    for (const PgConnection::Statement& read : reads) {
        statements.push_back(read);
        if (read.rows)
            statements.back().rows = [&delivered, &sink = read.rows](QByteArrayView value, bool isNull) {
                delivered = true;
                sink(value, isNull);
            };
    }
    statements.push_back({"COMMIT", {}, false});
    const auto run = [&] {
        std::vector<PgResult> results = connection.execPipelinedAll(statements);
        return std::vector<PgResult>(results.begin() + 2, results.end() - 1);
    };
    try {
        return run();
    } catch (const PgError& error) {
        // A connection cut while idle fails the first use: a read is safe to send once more.
        if (!error.sqlState.startsWith(QStringLiteral("08")) || delivered) throw;
        return run();
    }
}

}  // namespace tamvelo::backend
