#pragma once
// Edge functions under /functions/v1/, run inside the gateway. Errors use the envelope
// {"error": {"code": "..."}}.
#include "GatewayRequest.h"

namespace tamvelo::backend {

class PgConnection;
struct GatewayShared;

class FunctionsHandler {
public:
    FunctionsHandler(PgConnection& admin, GatewayShared& shared) : m_admin(admin), m_shared(shared) {}
    HttpReply handle(const GatewayRequest& request, const QStringList& segments);

private:
    HttpReply deleteAccount(const GatewayRequest& request);
    PgConnection& m_admin;
    GatewayShared& m_shared;
};

}  // namespace tamvelo::backend
