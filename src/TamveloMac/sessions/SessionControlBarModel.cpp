#include "TamveloMac/sessions/SessionControlBarModel.h"

#include "Platform/Error.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/ViewerSessionService.h"


namespace tamvelo {

SessionControlBarModel::SessionControlBarModel(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    connect(&m_services.viewer, &ViewerSessionService::stateChanged, this, &SessionControlBarModel::changed);
    connect(&m_services.hands, &HandRaisingService::stateChanged, this, &SessionControlBarModel::changed);
}

QString SessionControlBarModel::viewerCountText() const {
    const qint64 count = m_services.viewer.participantCount();
    return L10n::localized(L10n::pluralKey(QStringLiteral("session.viewerCount"), count), {count});
}

bool SessionControlBarModel::joiningAllowed() const { return m_services.viewer.joiningAllowed(); }
bool SessionControlBarModel::handRaisingEnabled() const { return m_services.viewer.handRaisingEnabled(); }
bool SessionControlBarModel::handRaisingOpen() const { return m_services.viewer.handRaisingOpen(); }
int SessionControlBarModel::raisedCount() const { return m_services.hands.raisedCount(); }

void SessionControlBarModel::updateJoining(bool allowed) {
    toggle(m_isTogglingJoining, &LiveSessionRepository::setJoiningAllowed, allowed);
}

void SessionControlBarModel::updateHandRaising(bool open) {
    if (!handRaisingEnabled()) return;  // not offered in this session
    toggle(m_isTogglingHands, &LiveSessionRepository::setHandRaisingOpen, open);
}

void SessionControlBarModel::toggle(bool& busy, QCoro::Task<> (LiveSessionRepository::*operation)(QUuid, bool), bool value) {
    const std::optional<QUuid> session = m_services.sessionId();
    if (busy || !session) return;
    busy = true;
    LiveSessionRepository* repository = &m_services.repository;
    bool* flag = &busy;
    // Called outside the coroutine: g++ 12 with the vptr check miscompiles a call through a
    // pointer to member inside one.
    const auto send = [repository, operation, id = *session, value] { return (repository->*operation)(id, value); };
    // A copy of the bar's token: its failures are caught here, so it is read after the request.
    startTask([this, lifetime = m_lifetime.token(), send, flag](CancellationToken) -> QCoro::Task<> {
        std::optional<QString> failure;
        QCoro::Task<> request = send();
        try {
            co_await std::move(request);
        } catch (const Error& error) {
            const QString text = error.localizedDescription();
            failure = text.isEmpty() ? L10n::localized(QStringLiteral("common.error")) : text;
        } catch (const std::exception&) {
            failure = L10n::localized(QStringLiteral("common.error"));
        }
        if (lifetime.isCancelled()) co_return;
        if (failure) m_toggleError = failure;
        *flag = false;
        emit changed();
    });
}

void SessionControlBarModel::clearError() {
    if (!m_toggleError) return;
    m_toggleError.reset();
    emit changed();
}

}  // namespace tamvelo
