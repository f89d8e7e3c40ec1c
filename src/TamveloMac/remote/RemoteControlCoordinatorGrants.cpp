// Grants and the two polls of the remote-control coordinator.
#include "TamveloMac/remote/RemoteControlCoordinator.h"

#include "Platform/Error.h"
#include "TamveloCore/EngagementAnalytics.h"
#include "TamveloData/PresentationControlRepository.h"
#include "TamveloData/RemoteControlTransport.h"


namespace tamvelo {

std::optional<PresentationControlGrantStatusDTO> RemoteControlCoordinator::activeGrant() const {
    for (const auto& grant : m_controlGrants)
        if (grant.isActive) return grant;
    return std::nullopt;
}

QList<PresentationControlGrantStatusDTO> RemoteControlCoordinator::pendingRequests() const {
    QList<PresentationControlGrantStatusDTO> pending;
    for (const auto& grant : m_controlGrants)
        if (grant.isPendingRequest()) pending.append(grant);
    return pending;
}

bool RemoteControlCoordinator::holdsSession(QUuid controlSessionId) const {
    return m_session && m_session->controlSessionId == controlSessionId;
}

QCoro::Task<> RemoteControlCoordinator::refreshGrants(QUuid controlSessionId) {
    const CancellationToken lifetime = m_lifetime.token();
    QList<PresentationControlGrantStatusDTO> grants;
    std::optional<QString> failure;
    try {
        grants = co_await m_controlRepository->listGrants(controlSessionId);
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (lifetime.isCancelled()) co_return;
    // A list asked for before its session ended belongs to no session now: kept, it would
    // show the ended session's controllers after the revoke had cleared them.
    if (!holdsSession(controlSessionId)) co_return;
    if (failure) {
        m_logger.error(u"metric=rc.grants.poll_failed detail=%{public}s", *failure);
        co_return;
    }
    m_controlGrants = std::move(grants);
    m_activeRemoteGrantId.reset();
    for (const auto& grant : m_controlGrants)
        if (grant.isActive) {
            m_activeRemoteGrantId = grant.controlGrantId;
            break;
        }
    m_hasLoadedControlGrants = true;
    emit changed();
}

void RemoteControlCoordinator::failGrantOperation(const char* metric, const QString& description) {
    // One grant's failure is reported on its own: the session and the other controllers go on.
    setGrantError(description);
    m_logger.error(QString::fromLatin1(metric) + QStringLiteral(" detail=%{public}s"), description);
}

void RemoteControlCoordinator::setGrantError(QString message) {
    if (m_grantError == message) return;
    m_grantError = std::move(message);
    emit changed();
}

QCoro::Task<> RemoteControlCoordinator::broadcastRevoke(std::optional<QUuid> grantId) {
    if (m_subscription) co_await m_subscription->broadcastRevoke(grantId);
}

QCoro::Task<> RemoteControlCoordinator::approveRequest(PresentationControlGrantStatusDTO grant) {
    const CancellationToken lifetime = m_lifetime.token();
    const auto previous = activeGrant();
    std::optional<QString> failure;
    try {
        co_await m_controlRepository->approveControlRequest(grant.controlSessionId, grant.controlGrantId);
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (lifetime.isCancelled()) co_return;
    // An answer for a session that ended meanwhile has nothing left to act on: its report, its
    // revoke or its list would land on the session that came after it.
    if (!holdsSession(grant.controlSessionId)) co_return;
    if (failure) {
        // The list shows what became of the request (withdrawn, say).
        failGrantOperation("metric=rc.grant.approve_failed", *failure);
        co_await refreshGrants(grant.controlSessionId);
        co_return;
    }
    setGrantError({});
    m_revokedHere.remove(grant.controlGrantId);
    if (previous && previous->controlGrantId != grant.controlGrantId) {
        co_await broadcastRevoke(previous->controlGrantId);
        if (lifetime.isCancelled()) co_return;
    }
    co_await refreshGrants(grant.controlSessionId);
}

QCoro::Task<> RemoteControlCoordinator::revokeGrant(PresentationControlGrantStatusDTO grant) {
    co_await endGrant(std::move(grant), true);
}

QCoro::Task<> RemoteControlCoordinator::releaseGrant(PresentationControlGrantStatusDTO grant) {
    co_await endGrant(std::move(grant), false);
}

QCoro::Task<> RemoteControlCoordinator::sendGrantEnd(QUuid controlGrantId, bool isRevoke) {
    return isRevoke ? m_controlRepository->revokeControlGrant(controlGrantId)
                    : m_controlRepository->releaseControl(controlGrantId);
}

QCoro::Task<> RemoteControlCoordinator::endGrant(PresentationControlGrantStatusDTO grant, bool isRevoke) {
    const CancellationToken lifetime = m_lifetime.token();
    QCoro::Task<> ending = sendGrantEnd(grant.controlGrantId, isRevoke);
    std::optional<QString> failure;
    try {
        co_await std::move(ending);
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (lifetime.isCancelled()) co_return;
    // The session the grant belonged to ended meanwhile: its controllers were told by that end,
    // and the session after it has nothing to do with this grant.
    if (!holdsSession(grant.controlSessionId)) co_return;
    if (failure) failGrantOperation(isRevoke ? "metric=rc.grant.revoke_failed" : "metric=rc.grant.release_failed", *failure);
    else setGrantError({});
    if (failure && isRevoke) m_revokedHere.insert(grant.controlGrantId);
    // The controller is told once the backend has ended the grant, never before; a revoke the
    // backend failed to record is told and kept here all the same, so that the controller
    // stops at once.
    if ((grant.isActive && !failure) || (failure && isRevoke)) {
        co_await broadcastRevoke(grant.controlGrantId);
        if (lifetime.isCancelled()) co_return;
    }
    co_await refreshGrants(grant.controlSessionId);
}

void RemoteControlCoordinator::startGrantPoll(RemoteControlSession session) {
    m_grantPollTask.cancel();
    Clock* clock = &m_clock;
    const QUuid controlSessionId = session.controlSessionId;
    m_grantPollTask = startTask([this, lifetime = m_lifetime.token(), clock, controlSessionId](CancellationToken token) -> QCoro::Task<> {
        while (!token.isCancelled() && !lifetime.isCancelled()) {
            const auto active = activeSession();
            if (active && active->controlSessionId == controlSessionId) co_await refreshGrants(controlSessionId);
            co_await clock->sleep(kPollInterval, token);
        }
    });
}

void RemoteControlCoordinator::startPairedPoll(RemoteControlSession session) {
    m_pairedPollTask.cancel();
    Clock* clock = &m_clock;
    m_pairedPollTask = startTask([this, lifetime = m_lifetime.token(), clock, session](CancellationToken token) -> QCoro::Task<> {
        while (!token.isCancelled()) {
            co_await clock->sleep(kPollInterval, token);
            if (lifetime.isCancelled()) co_return;
            if (clock->now() >= session.expiresAt) co_return;
            const auto active = activeSession();
            if (!active || active->sessionId != session.sessionId) co_return;
            bool used = false;
            try {
                used = co_await m_transport->isPairingUsed(session.sessionId);
            } catch (const CancellationError&) {
                throw;
            } catch (const std::exception&) {
                used = false;  // checked again at the next pass
            }
            if (lifetime.isCancelled()) co_return;
            if (used) {
                markPaired(session, clock->now());
                co_return;
            }
        }
    });
}

void RemoteControlCoordinator::markPaired(const RemoteControlSession& session, QDateTime at) {
    if (m_status.kind != Status::Kind::active || !m_status.session || m_status.session->sessionId != session.sessionId)
        return;
    setStatus(Status::paired(session, std::move(at)));
    m_logger.info(u"metric=rc.session.paired");
    EngagementAnalytics::remoteControlCompleted(EngagementPlatform::macos);
}

}  // namespace tamvelo
