#include "TamveloMac/sharing/SharedDeckAudience.h"

#include "Platform/TaskHandle.h"
#include "TamveloData/ViewerSessionService.h"

#include <QUuid>

namespace tamvelo {

SharedDeckAudience::SharedDeckAudience(BackendClient& client, QObject& page, QObject* parent)
    : QObject(parent), m_session(new ViewerSessionService(client, this)) {
    connect(m_session, &ViewerSessionService::stateChanged, this, &SharedDeckAudience::changed);
    connect(&page, &QObject::destroyed, this, &SharedDeckAudience::pageGone);
}

bool SharedDeckAudience::isJoined() const { return m_session->isJoined(); }
qint64 SharedDeckAudience::currentSlide() const { return m_session->currentSlide(); }
qint64 SharedDeckAudience::totalSlides() const { return m_session->totalSlides(); }
QString SharedDeckAudience::error() const { return m_session->errorText(); }

void SharedDeckAudience::join(const QString& presentationId) {
    const QUuid id = QUuid::fromString(presentationId);
    if (id.isNull() || m_busy || m_pageGone || m_session->isJoined()) return;
    m_busy = true;
    startTask([this, id](CancellationToken) -> QCoro::Task<> {
        ViewerSessionService* session = m_session;
        const std::optional<QString> deviceType = QStringLiteral("macos");
        co_await m_lifetime.guard(session->joinByPresentation(id, deviceType));
        settle();
    });
}

void SharedDeckAudience::leave() {
    if (m_busy || m_pageGone) return;
    m_busy = true;
    startTask([this](CancellationToken) -> QCoro::Task<> {
        ViewerSessionService* session = m_session;
        co_await m_lifetime.guard(session->leave());
        settle();
    });
}

void SharedDeckAudience::pageGone() {
    m_pageGone = true;
    if (!m_busy) leaveAndDelete();
}

void SharedDeckAudience::settle() {
    m_busy = false;
    if (m_pageGone) leaveAndDelete();
}

// A join that failed after the backend admitted the user still leaves a participant row.
void SharedDeckAudience::leaveAndDelete() {
    if (!m_session->sessionId()) {
        deleteLater();
        return;
    }
    m_busy = true;
    startTask([this](CancellationToken) -> QCoro::Task<> {
        ViewerSessionService* session = m_session;
        co_await m_lifetime.guard(session->leave());
        deleteLater();
    });
}

}  // namespace tamvelo
