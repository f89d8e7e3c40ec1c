#pragma once
// The gateway's handling on one worker thread: its own database connections (the superuser's
// and the request role's), its own catalogue and handlers. Checks that a signed-in caller's
// session is live before any handler runs.
#include "HttpServer.h"

#include <memory>

namespace tamvelo::backend {

class AuthHandler;
class BroadcastHandler;
class Catalogue;
class FunctionsHandler;
class PgConnection;
class RestHandler;
class StorageHandler;
struct GatewayShared;

class GatewayWorker final : public HttpHandler {
public:
    explicit GatewayWorker(std::shared_ptr<GatewayShared> shared);
    ~GatewayWorker() override;
    HttpReply handle(GatewayRequest& request) override;

private:
    HttpReply route(GatewayRequest& request);

    std::shared_ptr<GatewayShared> m_shared;
    std::unique_ptr<PgConnection> m_admin;
    std::unique_ptr<PgConnection> m_requests;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<RestHandler> m_rest;
    std::unique_ptr<AuthHandler> m_auth;
    std::unique_ptr<StorageHandler> m_storage;
    std::unique_ptr<FunctionsHandler> m_functions;
    std::unique_ptr<BroadcastHandler> m_broadcasts;
};

}  // namespace tamvelo::backend
