#include "GatewayWorker.h"

#include "AuthHandler.h"
#include "BroadcastHandler.h"
#include "Catalogue.h"
#include "FunctionsHandler.h"
#include "GatewayShared.h"
#include "PgConnection.h"
#include "RestHandler.h"
#include "StorageHandler.h"

namespace tamvelo::backend {

GatewayWorker::GatewayWorker(std::shared_ptr<GatewayShared> shared)
    : m_shared(std::move(shared)),
      m_admin(std::make_unique<PgConnection>(m_shared->adminConnection)),
      m_requests(std::make_unique<PgConnection>(m_shared->requestConnection)),
      m_catalogue(std::make_unique<Catalogue>(*m_admin)),
      m_rest(std::make_unique<RestHandler>(*m_requests, *m_catalogue, m_shared->answers.get(), m_shared->limits.rest)),
      m_auth(std::make_unique<AuthHandler>(*m_admin, *m_shared)),
      m_storage(std::make_unique<StorageHandler>(*m_requests, *m_admin, *m_shared)),
      m_functions(std::make_unique<FunctionsHandler>(*m_admin, *m_shared)),
      m_broadcasts(std::make_unique<BroadcastHandler>(*m_requests, *m_shared)) {
    m_catalogue->reload();
}

GatewayWorker::~GatewayWorker() = default;

HttpReply GatewayWorker::handle(GatewayRequest& request) {
    try {
        return route(request);
    } catch (const PgError& error) {
        return RestHandler::errorReply(error, request.caller);
    }
}

HttpReply GatewayWorker::route(GatewayRequest& request) {
    const QString area = request.segments.value(0);
    const QStringList rest = request.segments.mid(2);
    // A token outlives nothing: once its session ended (sign-out, refresh-token reuse,
    // account deletion), every route refuses it.
    if (request.caller.isUser() &&
        !m_shared->sessions.isLive(*m_admin, request.caller.sessionId, request.caller.userId)) {
        if (area == QStringLiteral("auth"))
            return HttpReply::authError(401, QStringLiteral("session_not_found"), QStringLiteral("Session has ended"));
        HttpReply reply = HttpReply::restError(401, QStringLiteral("PGRST301"), QStringLiteral("The session has ended"));
        reply.addHeader("WWW-Authenticate", "Bearer");
        return reply;
    }
    if (area == QStringLiteral("rest")) return m_rest->handle(request, rest);
    if (area == QStringLiteral("auth")) return m_auth->handle(request, rest);
    if (area == QStringLiteral("storage")) return m_storage->handle(request, rest);
    if (area == QStringLiteral("functions")) return m_functions->handle(request, rest);
    if (area == QStringLiteral("realtime")) return m_broadcasts->handle(request, rest);
    return HttpReply::restError(404, QStringLiteral("not_found"), QStringLiteral("Not found"));
}

}  // namespace tamvelo::backend
