#include "TamveloMac/mainwindow/modifiers/MacMainDeepLinkModifier.h"

#include "Platform/TaskHandle.h"

namespace tamvelo {

MacMainDeepLinkModifier::MacMainDeepLinkModifier(Router router, Reloads reloads, QObject* parent)
    : QObject(parent), m_router(std::move(router)), m_reloads(std::move(reloads)) {}

void MacMainDeepLinkModifier::didCompleteJoinChanged(bool value) {
    if (!value) return;
    if (m_router.clearDidCompleteJoin) m_router.clearDidCompleteJoin();
    if (m_router.reset) m_router.reset();
    // Nobody waits for the reload; the section switches once both loads have returned.
    startTask([this, reloads = m_reloads](CancellationToken) -> QCoro::Task<> {
        if (reloads.library) co_await m_lifetime.guard(reloads.library());
        if (reloads.sharing) co_await m_lifetime.guard(reloads.sharing());
        emit sectionRequested(QStringLiteral("sharedWithMe"));
    });
}

void MacMainDeepLinkModifier::showSessionJoinConfirmationChanged(bool value) {
    if (!value || !m_router.pendingSessionCode) return;
    const std::optional<QString> code = m_router.pendingSessionCode();
    if (!code) return;
    if (m_router.reset) m_router.reset();
    emit joinSessionRequested(*code);
}

}  // namespace tamvelo
