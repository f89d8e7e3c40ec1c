#include "CallerTransaction.h"

#include "GatewayRequest.h"

#include <QJsonDocument>

namespace tamvelo::backend {

CallerTransaction::CallerTransaction(PgConnection& connection, const Caller& caller) : m_transaction(connection) {
    connection.exec("SELECT set_config('role', $1, true), set_config('request.jwt.claim.role', $1, true), "
                    "set_config('request.jwt.claim.sub', $2, true), set_config('request.jwt.claims', $3, true)",
                    {caller.role.toUtf8(), caller.userId.toUtf8(),
                     QJsonDocument(caller.claims).toJson(QJsonDocument::Compact)});
}

}  // namespace tamvelo::backend
