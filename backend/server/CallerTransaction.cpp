#include "CallerTransaction.h"

#include "GatewayRequest.h"

#include <QJsonDocument>

namespace tamvelo::backend {

namespace {

const QByteArray kBecomeCaller =
    "SELECT set_config('role', $1, true), set_config('request.jwt.claim.role', $1, true), "
    "set_config('request.jwt.claim.sub', $2, true), set_config('request.jwt.claims', $3, true)";

std::vector<PgParam> callerParams(const Caller& caller) {
    return {caller.role.toUtf8(), caller.userId.toUtf8(), QJsonDocument(caller.claims).toJson(QJsonDocument::Compact)};
}

}  // namespace

CallerTransaction::CallerTransaction(PgConnection& connection, const Caller& caller) : m_transaction(connection) {
    connection.exec(kBecomeCaller, callerParams(caller));
}

PgResult CallerTransaction::runOnce(PgConnection& connection, const Caller& caller, const QByteArray& sql,
                                    const std::vector<PgParam>& params) {
    const std::vector<PgConnection::Statement> statements{
        {"BEGIN", {}}, {kBecomeCaller, callerParams(caller)}, {sql, params}, {"COMMIT", {}}};
    try {
        return connection.execPipelined(statements, 2);
    } catch (const PgError& error) {
        // A connection cut while idle fails the first use: a read is safe to send once more.
        if (!error.sqlState.startsWith(QStringLiteral("08"))) throw;
        return connection.execPipelined(statements, 2);
    }
}

}  // namespace tamvelo::backend
