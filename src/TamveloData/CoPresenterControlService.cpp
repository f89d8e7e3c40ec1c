#include "TamveloData/CoPresenterControlService.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeClient.h"
#include "Platform/Clock.h"
#include "TamveloCore/L10n.h"

#include <algorithm>

namespace tamvelo {

CoPresenterControlService::CoPresenterControlService(BackendClient& client, QString deviceType, Clock* clock,
                                                     QObject* parent)
    : QObject(parent),
      m_client(&client),
      m_repository(client, m_lifetime.token()),
      m_logger(QStringLiteral("com.tamvelo"), QStringLiteral("CoPresenterControl")),
      m_clock(clock ? clock : &Clock::shared()),
      m_deviceType(std::move(deviceType)) {}

CoPresenterControlService::~CoPresenterControlService() {
    m_grantPollTask.cancel();
    m_notificationTask.cancel();
    m_responseTask.cancel();
    m_revokeTask.cancel();
    for (const TaskHandle& task : m_detachedTasks) task.cancel();
    if (m_channel) {
        // Leaving the channel outlives the service; the client outlives both.
        startTask([client = m_client, channel = m_channel](CancellationToken) -> QCoro::Task<> {
            co_await client->realtime().removeChannel(channel);
        });
    }
    // Control still held when the service goes (with its page) is given back the same way.
    if (m_grantStatus && m_grantStatus->isActive) {
        startTask([client = m_client, grantId = m_grantStatus->controlGrantId, logger = m_logger](CancellationToken) -> QCoro::Task<> {
            PresentationControlRepository repository(*client);
            try {
                co_await repository.releaseControl(grantId);
            } catch (const std::exception& error) {
                logger.error(u"metric=copresenter.release_failed detail=%{public}s", QString::fromUtf8(error.what()));
            }
        });
    }
}

bool CoPresenterControlService::canRequestControl() const {
    return m_controlStatus && m_controlStatus->canControl && m_controlStatus->controlSessionId;
}

bool CoPresenterControlService::hasPendingRequest() const { return m_grantStatus && m_grantStatus->isPendingRequest(); }

bool CoPresenterControlService::isControlling() const {
    return m_grantStatus && m_grantStatus->isActive && m_isSubscribed;
}

QVariant CoPresenterControlService::presentationNameValue() const {
    return m_presentationName ? QVariant(*m_presentationName) : QVariant();
}
QVariant CoPresenterControlService::currentSlideValue() const {
    return m_currentSlide ? QVariant(*m_currentSlide) : QVariant();
}
QVariant CoPresenterControlService::totalSlidesValue() const {
    return m_totalSlides ? QVariant(*m_totalSlides) : QVariant();
}
QVariant CoPresenterControlService::isPlayingValue() const { return m_isPlaying ? QVariant(*m_isPlaying) : QVariant(); }

void CoPresenterControlService::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    announce();
}

void CoPresenterControlService::setError(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    announce();
}

void CoPresenterControlService::setSubscribed(bool subscribed) {
    if (m_isSubscribed == subscribed) return;
    m_isSubscribed = subscribed;
    announce();
}

void CoPresenterControlService::runDetached(std::function<QCoro::Task<>()> body) {
    std::erase_if(m_detachedTasks, [](const TaskHandle& task) { return task.isFinished(); });
    m_detachedTasks.push_back(startTask([body = std::move(body)](CancellationToken) { return body(); }));
}

void CoPresenterControlService::applyStatus(const PresentationControlStatusDTO& status) {
    m_controlStatus = status;
    if (status.livePresentationName) m_presentationName = status.livePresentationName;
    if (status.liveCurrentSlide) m_currentSlide = status.liveCurrentSlide;
    if (status.liveTotalSlides) m_totalSlides = status.liveTotalSlides;
    if (status.liveIsPlaying) m_isPlaying = status.liveIsPlaying;
    announce();
}

void CoPresenterControlService::applyGrantStatus(const PresentationControlGrantStatusDTO& grant) {
    m_grantStatus = grant;
    announce();
    if (grant.revokedAt) {
        setError(L10n::RemoteControl::errorControlAccessRevoked());
        runDetached([this]() -> QCoro::Task<> { co_await m_lifetime.guard(unsubscribe()); });
    } else if (!grant.isActive) {
        runDetached([this]() -> QCoro::Task<> { co_await m_lifetime.guard(unsubscribe()); });
    } else {
        runDetached([this, topic = grant.channelTopic]() -> QCoro::Task<> {
            co_await m_lifetime.guard(subscribe(topic));
        });
    }
}

QCoro::Task<> CoPresenterControlService::loadStatus(QUuid presentationId, bool showLoading) {
    if (showLoading) setLoading(true);
    std::optional<QString> failure;
    try {
        const PresentationControlStatusDTO status = co_await m_repository.getStatus(presentationId);
        setError(std::nullopt);
        applyStatus(status);
        if (status.myGrantId) {
            const QUuid grantId = *status.myGrantId;
            const PresentationControlGrantStatusDTO grant = co_await m_repository.getGrantStatus(grantId);
                applyGrantStatus(grant);
            startGrantPolling(grantId);
        } else {
            co_await m_lifetime.guard(resetGrant());
        }
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (failure) {
        setError(failure);
        m_logger.error(u"metric=copresenter.status_failed detail=%{public}s", *failure);
    }
    if (showLoading) setLoading(false);
}

QCoro::Task<> CoPresenterControlService::resetGrant() {
    m_grantPollTask.cancel();
    m_grantPollTask = {};
    m_grantStatus.reset();
    announce();
    co_await unsubscribe();
}

QCoro::Task<> CoPresenterControlService::requestControl(QUuid presentationId) {
    setLoading(true);
    setError(std::nullopt);
    std::optional<QString> failure;
    try {
        const PresentationControlStatusDTO status = co_await m_repository.getStatus(presentationId);
        applyStatus(status);
        if (!status.canControl || !status.controlSessionId) {
            setError(!status.canControl ? L10n::RemoteControl::errorCoPresenterRequired()
                                        : L10n::RemoteControl::noActiveControlSession());
            setLoading(false);
            co_return;
        }
        const QUuid controlSessionId = *status.controlSessionId;
        std::optional<QString> deviceType = m_deviceType;
        const JoinControlSessionResultDTO join =
            co_await m_repository.joinControlSession(controlSessionId, std::move(deviceType));
        const QUuid grantId = join.controlGrantId;
        co_await m_repository.requestControl(grantId);
        const PresentationControlGrantStatusDTO grant = co_await m_repository.getGrantStatus(grantId);
        applyGrantStatus(grant);
        startGrantPolling(grantId);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (failure) {
        setError(failure);
        m_logger.error(u"metric=copresenter.request_failed detail=%{public}s", *failure);
    }
    setLoading(false);
}

QCoro::Task<> CoPresenterControlService::releaseControl() {
    if (!m_grantStatus) co_return;
    setError(std::nullopt);
    const QUuid grantId = m_grantStatus->controlGrantId;
    std::optional<QString> failure;
    try {
        co_await m_repository.releaseControl(grantId);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (!failure) {
        co_await m_lifetime.guard(unsubscribe());
        try {
            const PresentationControlGrantStatusDTO grant = co_await m_repository.getGrantStatus(grantId);
                applyGrantStatus(grant);
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            failure = describeError(error);
        }
    }
    if (failure) {
        setError(failure);
        m_logger.error(u"metric=copresenter.release_failed detail=%{public}s", *failure);
    }
}

QCoro::Task<> CoPresenterControlService::leave() {
    m_grantPollTask.cancel();
    m_grantPollTask = {};
    co_await m_lifetime.guard(unsubscribe());
    m_grantStatus.reset();
    announce();
}

void CoPresenterControlService::startGrantPolling(QUuid grantId) {
    m_grantPollTask.cancel();
    m_grantPollTask = startTask([this, grantId, clock = m_clock](CancellationToken token) -> QCoro::Task<> {
        while (!token.isCancelled()) {
            co_await m_lifetime.guard(pollGrant(grantId));
            co_await clock->sleep(kGrantPollInterval, token);
        }
    });
}

QCoro::Task<> CoPresenterControlService::pollGrant(QUuid grantId) {
    std::optional<QString> failure;
    std::optional<PresentationControlGrantStatusDTO> grant;
    try {
        grant = co_await m_repository.getGrantStatus(grantId);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        failure = describeError(error);
    }
    if (failure) {
        setError(failure);
        m_logger.error(u"metric=copresenter.grant_poll_failed detail=%{public}s", *failure);
        co_return;
    }
    applyGrantStatus(*grant);
    if (grant->revokedAt) co_return;
    try {
        co_await m_repository.heartbeatControlGrant(grantId);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // A missed heartbeat shows nowhere: the next poll sends another.
    }
}

void CoPresenterControlService::loadStatusFor(const QString& presentationId, bool showLoading) {
    const QUuid id = QUuid::fromString(presentationId);
    if (id.isNull()) return;
    runDetached([this, id, showLoading]() -> QCoro::Task<> { co_await m_lifetime.guard(loadStatus(id, showLoading)); });
}

void CoPresenterControlService::requestControlFor(const QString& presentationId) {
    const QUuid id = QUuid::fromString(presentationId);
    if (id.isNull()) return;
    runDetached([this, id]() -> QCoro::Task<> { co_await m_lifetime.guard(requestControl(id)); });
}

void CoPresenterControlService::releaseControlNow() { runOnSelf(&CoPresenterControlService::releaseControl); }

void CoPresenterControlService::nextSlide() { runOnSelf(&CoPresenterControlService::next); }

void CoPresenterControlService::previousSlide() { runOnSelf(&CoPresenterControlService::previous); }

void CoPresenterControlService::runOnSelf(QCoro::Task<> (CoPresenterControlService::*operation)()) {
    // Called outside the coroutine: g++ 12 with the vptr check miscompiles a call through a
    // pointer to member inside one.
    const auto start = [this, operation] { return (this->*operation)(); };
    runDetached([this, start]() -> QCoro::Task<> {
        QCoro::Task<> running = start();
        co_await m_lifetime.guard(std::move(running));
    });
}

}  // namespace tamvelo
