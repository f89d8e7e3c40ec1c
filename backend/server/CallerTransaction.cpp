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
    return connection.execPipelined({{"BEGIN", {}}, {kBecomeCaller, callerParams(caller)}, {sql, params}, {"COMMIT", {}}}, 2);
}

}  // namespace tamvelo::backend
