// The remote-control coordinator's answer to each request of a paired controller.
#include "TamveloMac/remote/RemoteControlCoordinator.h"

#include "TamveloData/PresentationControlRepository.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"


namespace tamvelo {

bool RemoteControlCoordinator::isGrantActive(const PresentationControlCommandEnvelope& envelope,
                                             const std::optional<RemoteControlSession>& session) const {
    if (!session || m_revokedHere.contains(envelope.controlGrantId)) return false;
    // Until the session's first grant list arrives its own grant is the one in control. Its
    // holder is not known yet; besides this host, only that grant's device reaches the channel.
    if (!m_hasLoadedControlGrants) return envelope.controlGrantId == session->controlGrantId;
    if (!m_activeRemoteGrantId || *m_activeRemoteGrantId != envelope.controlGrantId) return false;
    // A grant id is no secret on the channel: the request counts only from the grant's holder.
    for (const auto& grant : m_controlGrants)
        if (grant.controlGrantId == envelope.controlGrantId)
            return grant.userId && envelope.senderUserId && *grant.userId == *envelope.senderUserId;
    return false;
}

QCoro::Task<TVLJsonRpcResponse> RemoteControlCoordinator::routeRequest(PresentationControlCommandEnvelope envelope) {
    const CancellationToken lifetime = m_lifetime.token();
    const Clock::Duration startedAt = m_clock.continuousNow();
    const TVLJsonRpcRequest& request = envelope.request;
    // A device that paired since the last grant list: its holder is learnt before judging.
    if (const auto active = activeGrant();
        active && !active->userId && active->controlGrantId == envelope.controlGrantId && activeSession()) {
        co_await refreshGrants(active->controlSessionId);
        if (lifetime.isCancelled()) co_return TVLJsonRpcResponse::failure(
            request.id, TVLJsonRpcError::make(-32003, QStringLiteral("control grant not active")));
    }
    const std::optional<RemoteControlSession> session = activeSession();

    // The session and the grant come first: a request id somebody else used gets nothing.
    if (!isGrantActive(envelope, session)) {
        const TVLJsonRpcResponse rejection = TVLJsonRpcResponse::failure(
            request.id, TVLJsonRpcError::make(-32003, QStringLiteral("control grant not active")));
        if (session) {
            co_await m_controlRepository->recordEvent(session->controlSessionId, envelope.controlGrantId,
                                                      envelope.clientRequestId, request.method,
                                                      PresentationControlEventOutcome::rejected,
                                                      QStringLiteral("grant_not_active"), 0);
            if (lifetime.isCancelled()) co_return rejection;
        }
        m_logger.error(u"metric=rc.dispatch.rejected reason=grant_not_active method=%{public}s", request.method);
        co_return rejection;
    }

    if (auto remembered = m_idempotencyCache.response(session->controlSessionId, envelope.controlGrantId,
                                                      envelope.clientRequestId)) {
        m_logger.info(u"metric=rc.dispatch.idempotency_hit method=%{public}s", request.method);
        co_return *remembered;
    }

    const TVLJsonRpcResponse response = m_presenterContent->dispatch(request);
    m_idempotencyCache.store(response, session->controlSessionId, envelope.controlGrantId, envelope.clientRequestId);
    const qint64 routingMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.continuousNow() - startedAt).count();
    const bool failed = response.error.has_value();
    const std::optional<QString> errorCode = failed ? std::optional(QString::number(response.error->code)) : std::nullopt;
    const PresentationControlEventOutcome outcome =
        failed ? PresentationControlEventOutcome::failed : PresentationControlEventOutcome::executed;
    co_await m_controlRepository->recordEvent(session->controlSessionId, envelope.controlGrantId,
                                              envelope.clientRequestId, request.method, outcome, errorCode, routingMs);
    if (lifetime.isCancelled()) co_return response;
    m_logger.info(u"metric=rc.dispatch method=%{public}s outcome=%{public}s routing_ms=%ld", request.method,
                  failed ? QStringLiteral("error") : QStringLiteral("ok"), routingMs);
    co_return response;
}

}  // namespace tamvelo
