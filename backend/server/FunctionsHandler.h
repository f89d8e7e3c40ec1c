#pragma once
// Edge functions under /functions/v1/, run inside the gateway. Errors use the envelope
// {"error": {"code": "..."}}.
#include "GatewayRequest.h"

namespace tamvelo::backend {

class PgConnection;

class FunctionsHandler {
public:
    explicit FunctionsHandler(PgConnection& admin) : m_admin(admin) {}
    HttpReply handle(const GatewayRequest& request, const QStringList& segments);

private:
    HttpReply deleteAccount(const GatewayRequest& request);
    PgConnection& m_admin;
};

}  // namespace tamvelo::backend
