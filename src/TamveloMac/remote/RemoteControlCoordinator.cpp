#include "TamveloMac/remote/RemoteControlCoordinator.h"

#include "Platform/Error.h"
#include "TamveloData/PresentationControlRepository.h"
#include "TamveloData/RemoteControlTransport.h"
#include "TamveloMac/remote/RemoteControlNotificationSink.h"
#include "TamveloMac/remote/RemoteControlStateBroadcaster.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"
#include "TamveloServices/PresentationControlService.h"

#include <QPointer>

namespace tamvelo {

// The broadcaster's way onto the session's channel; goes quiet once the channel is left.
class RemoteControlCoordinator::NotificationSink final : public RemoteControlNotificationSink {
public:
    explicit NotificationSink(RemoteControlSubscription& subscription) : m_subscription(&subscription) {}
    QCoro::Task<> sendNotification(QString method, AnyCodableObject params) override {
        const QPointer<RemoteControlSubscription> subscription = m_subscription;
        if (subscription) co_await subscription->sendNotification(RemoteControlNotification::make(method, params));
    }

private:
    QPointer<RemoteControlSubscription> m_subscription;
};

RemoteControlCoordinator::RemoteControlCoordinator(BackendClient& client, PresentationControlService& pcs,
                                                   PresenterContentCoordinator* presenterContent, Clock& clock,
                                                   QObject* parent)
    : QObject(parent), m_pcs(pcs), m_clock(clock),
      m_ownPresenterContent(presenterContent ? nullptr : std::make_unique<PresenterContentCoordinator>(pcs, client)),
      m_presenterContent(presenterContent ? presenterContent : m_ownPresenterContent.get()),
      m_transport(std::make_unique<RemoteControlTransport>(client)),
      m_controlRepository(std::make_unique<PresentationControlRepository>(client)) {
    connect(m_presenterContent, &PresenterContentCoordinator::changed, this, &RemoteControlCoordinator::changed);
}

RemoteControlCoordinator::~RemoteControlCoordinator() {
    m_expirationTask.cancel();
    m_pairedPollTask.cancel();
    m_grantPollTask.cancel();
    if (m_broadcaster) m_broadcaster->detach();
}

QString RemoteControlCoordinator::statusName() const {
    switch (m_status.kind) {
    case Status::Kind::active: return QStringLiteral("active");
    case Status::Kind::paired: return QStringLiteral("paired");
    case Status::Kind::error: return QStringLiteral("error");
    case Status::Kind::idle: return QStringLiteral("idle");
    case Status::Kind::starting: return QStringLiteral("starting");
    case Status::Kind::revoking: return QStringLiteral("revoking");
    }
    return {};
}

void RemoteControlCoordinator::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit changed();
}

void RemoteControlCoordinator::setSections(std::vector<PresentationSection> sections) {
    m_sections = std::move(sections);
    if (m_broadcaster) m_broadcaster->updateSections(m_sections);
    emit changed();
}

RemoteControlSubscription::RequestHandler RemoteControlCoordinator::requestHandler() {
    return [this, lifetime = m_lifetime.token()](PresentationControlCommandEnvelope envelope) -> QCoro::Task<TVLJsonRpcResponse> {
        if (lifetime.isCancelled())
            co_return TVLJsonRpcResponse::failure(envelope.request.id,
                                                  TVLJsonRpcError::make(-32603, QStringLiteral("coordinator gone")));
        co_return co_await routeRequest(std::move(envelope));
    };
}

QCoro::Task<> RemoteControlCoordinator::startSession(std::optional<QUuid> presentationSessionId,
                                                     std::optional<QUuid> presentationId,
                                                     std::optional<QUuid> liveSessionId) {
    const CancellationToken lifetime = m_lifetime.token();
    if (m_revokeInFlight) {
        co_await m_revokeInFlight->finished();
        if (lifetime.isCancelled()) co_return;
    }
    if (m_status.kind == Status::Kind::error) {
        setStatus(Status::idle());
        // A failed grant operation left its session behind: end it before a new one starts,
        // so that no channel, broadcaster, poll or live pairing code outlives it.
        if (const auto leftover = std::exchange(m_session, std::nullopt)) {
            setStatus(Status::revoking());
            co_await tearDownSessionParts();
            if (lifetime.isCancelled()) co_return;
            try {
                co_await m_transport->revoke(leftover->sessionId);
                if (lifetime.isCancelled()) co_return;
                m_logger.info(u"metric=rc.session.revoked");
            } catch (const std::exception& error) {
                if (lifetime.isCancelled()) co_return;
                m_logger.error(u"metric=rc.session.revoke_failed detail=%{public}s", describeError(error));
            }
            forgetSession();
            setStatus(Status::idle());
        }
    }
    if (m_status.kind != Status::Kind::idle) co_return;
    setStatus(Status::starting());

    const LivePresentationInfo info = m_pcs.livePresentationInfo();
    const std::optional<QUuid> sessionPresentationId = presentationId ? presentationId : info.presentationId;
    m_presenterContent->setSessionPresentationId(sessionPresentationId);

    std::optional<RemoteControlSession> started;
    std::unique_ptr<RemoteControlSubscription> subscription;
    bool cancelled = false;
    std::optional<QString> failure;
    try {
        started = co_await m_transport->start(presentationSessionId, sessionPresentationId, liveSessionId,
                                              presentationControlEngine(info.software));
        if (lifetime.isCancelled()) co_return;
        subscription = co_await m_transport->subscribe(started->channelTopic, requestHandler());
    } catch (const CancellationError&) {
        cancelled = true;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (lifetime.isCancelled()) co_return;
    if (cancelled || failure) {
        m_presenterContent->reset();
        if (failure) m_logger.error(u"metric=rc.session.start_failed detail=%{public}s", *failure);
        setStatus(failure ? Status::error(*failure) : Status::idle());
        // A session the backend started must not stay live with its pairing code.
        if (started) {
            std::optional<QString> revokeFailure;
            try {
                co_await m_transport->revoke(started->sessionId);
            } catch (const std::exception& error) {
                revokeFailure = describeError(error);
            }
            if (!lifetime.isCancelled() && revokeFailure)
                m_logger.error(u"metric=rc.session.revoke_failed detail=%{public}s", *revokeFailure);
        }
        co_return;
    }

    const RemoteControlSession session = *started;
    m_subscription = std::move(subscription);
    m_session = session;
    if (session.previousActiveGrantId && *session.previousActiveGrantId != session.controlGrantId) {
        co_await m_subscription->broadcastRevoke(session.previousActiveGrantId);
        if (lifetime.isCancelled()) co_return;
        if (!m_subscription) co_return;  // revoked meanwhile
    }

    m_notificationSink = std::make_shared<NotificationSink>(*m_subscription);
    m_broadcaster = std::make_unique<RemoteControlStateBroadcaster>(m_pcs, *m_presenterContent, m_clock);
    m_broadcaster->updateSections(m_sections);
    m_broadcaster->attach(m_notificationSink);
    m_subscription->onResyncRequested = [broadcaster = QPointer(m_broadcaster.get())] {
        if (broadcaster) broadcaster->requestResync();
    };
    setStatus(Status::active(session));
    scheduleExpiry(session.expiresAt, session.sessionId);
    startPairedPoll(session);
    startGrantPoll(session);
    m_logger.info(u"metric=rc.session.started");
}

QCoro::Task<> RemoteControlCoordinator::revokeSession() {
    const CancellationToken lifetime = m_lifetime.token();
    if (m_revokeInFlight) {
        co_await m_revokeInFlight->finished();
        if (lifetime.isCancelled()) co_return;
    }
    if (!m_session) co_return;
    const RemoteControlSession session = *m_session;
    setStatus(Status::revoking());
    const TaskHandle task = startTask([this, lifetime, session](CancellationToken) -> QCoro::Task<> {
        if (!lifetime.isCancelled()) co_await revokeTheSession(session);
    });
    m_revokeInFlight = task;
    co_await task.finished();
    if (!lifetime.isCancelled()) m_revokeInFlight.reset();
}

QCoro::Task<> RemoteControlCoordinator::revokeTheSession(RemoteControlSession session) {
    const CancellationToken lifetime = m_lifetime.token();
    if (m_broadcaster) {
        m_broadcaster->detach();
        m_broadcaster.reset();
    }
    m_notificationSink.reset();
    // The controllers hear of the end only once the backend has confirmed it.
    bool revoked = false;
    try {
        co_await m_transport->revoke(session.sessionId);
        if (lifetime.isCancelled()) co_return;
        revoked = true;
        m_logger.info(u"metric=rc.session.revoked");
    } catch (const std::exception& error) {
        if (lifetime.isCancelled()) co_return;
        m_logger.error(u"metric=rc.session.revoke_failed detail=%{public}s", describeError(error));
    }
    if (revoked && m_subscription) {
        co_await m_subscription->broadcastRevoke(std::nullopt);
        if (lifetime.isCancelled()) co_return;
    }
    co_await tearDownSessionParts();
    if (lifetime.isCancelled()) co_return;
    forgetSession();
    setStatus(Status::idle());
}

QCoro::Task<> RemoteControlCoordinator::tearDownSessionParts() {
    const CancellationToken lifetime = m_lifetime.token();
    if (m_broadcaster) {
        m_broadcaster->detach();
        m_broadcaster.reset();
    }
    m_notificationSink.reset();
    m_expirationTask.cancel();
    m_pairedPollTask.cancel();
    m_grantPollTask.cancel();
    if (auto subscription = std::move(m_subscription)) {
        co_await m_transport->unsubscribe(*subscription);
        if (lifetime.isCancelled()) co_return;
    }
}

void RemoteControlCoordinator::forgetSession() {
    m_idempotencyCache.removeAll();
    m_presenterContent->reset();
    m_expirationTask.cancel();
    m_pairedPollTask.cancel();
    m_grantPollTask.cancel();
    m_controlGrants.clear();
    m_activeRemoteGrantId.reset();
    m_hasLoadedControlGrants = false;
    m_grantError.clear();
    m_revokedHere.clear();
    m_session.reset();
    emit changed();
}

void RemoteControlCoordinator::scheduleExpiry(QDateTime expiresAt, QUuid sessionId) {
    m_expirationTask.cancel();
    const qint64 remainingMs = m_clock.now().msecsTo(expiresAt);
    if (remainingMs <= 0) return;
    Clock* clock = &m_clock;
    m_expirationTask = startTask([this, lifetime = m_lifetime.token(), clock, remainingMs, sessionId](CancellationToken token) -> QCoro::Task<> {
        co_await clock->sleep(std::chrono::milliseconds(remainingMs), token);
        // The held session, not only an active one: a session in an error state expires too.
        if (!lifetime.isCancelled() && m_session && m_session->sessionId == sessionId) co_await revokeSession();
    });
}

}  // namespace tamvelo
