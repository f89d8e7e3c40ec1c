#include "TamveloServices/PresentationAppDriver.h"

#include "Platform/Clock.h"
#include "TamveloServices/KeyEventSender.h"
#include "TamveloServices/ServiceLog.h"

using namespace std::chrono_literals;

namespace tamvelo {

PresentationAppDriver::PresentationAppDriver(PresentationAppProfile profile, Workspace& workspace,
                                             KeyEventPoster& keys, Clock& clock)
    : m_profile(std::move(profile)),
      m_workspace(workspace),
      m_keys(keys),
      m_clock(clock),
      m_logger(serviceLogger(m_profile.logCategory)) {}

std::optional<RunningApplication> PresentationAppDriver::findRunningApp() const {
    for (RunningApplication& app : m_workspace.runningApplications()) {
        if (app.bundleIdentifier && *app.bundleIdentifier == m_profile.bundleIdentifier) return std::move(app);
    }
    return std::nullopt;
}

QString PresentationAppDriver::nameFromTitle(const QString& title, const PresentationAppProfile& profile) {
    QString name = title;
    for (const QString& part : profile.removedTitleParts) name.remove(part, Qt::CaseSensitive);
    return name;
}

std::optional<QString> PresentationAppDriver::readPresentationName() {
    const auto app = findRunningApp();
    if (!app) return std::nullopt;
    QString name = m_profile.fallbackName;
    for (const WindowInfo& window : m_workspace.onScreenWindows()) {
        if (window.ownerProcessIdentifier != app->processIdentifier) continue;
        if (!window.name || window.name->isEmpty()) continue;
        if (m_profile.placeholderWindowNames.contains(*window.name)) continue;
        name = nameFromTitle(*window.name, m_profile);
        break;
    }
    m_lastError.reset();
    return name;
}

bool PresentationAppDriver::isFrontmost(std::int32_t processIdentifier, const char* what) const {
    const auto front = m_workspace.frontmostApplication();
    if (front && front->processIdentifier == processIdentifier) return true;
    m_logger.error(u"%{public}s not sent: %{public}s is not frontmost", what, m_profile.displayName);
    return false;
}

QCoro::Task<std::optional<RunningApplication>> PresentationAppDriver::activateAndWait(const char* what,
                                                                                      CancellationToken token) {
    const auto app = findRunningApp();
    if (!app) {
        m_logger.error(u"%{public}s not sent: %{public}s is not running", what, m_profile.displayName);
        co_return std::nullopt;
    }
    m_workspace.activate(app->processIdentifier);
    co_await m_clock.sleep(100ms, token);
    co_return app;
}

QCoro::Task<bool> PresentationAppDriver::goToSlide(qint64 slide, CancellationToken token) {
    const auto app = co_await activateAndWait("Jump", token);
    if (!app) co_return false;
    for (const QChar character : QString::number(slide)) {
        if (!character.isDigit()) continue;
        if (!isFrontmost(app->processIdentifier, "Jump")) co_return false;
        const VirtualKeyCode key = VirtualKey::digit(character.digitValue());
        const bool sent = co_await sendKeyEvent(m_keys, m_clock, key, 0, m_logger, token);
        if (!sent) co_return false;
        co_await m_clock.sleep(50ms, token);
    }
    if (!isFrontmost(app->processIdentifier, "Jump")) co_return false;
    const bool sent = co_await sendKeyEvent(m_keys, m_clock, VirtualKey::returnKey, 0, m_logger, token);
    co_return sent;
}

QCoro::Task<bool> PresentationAppDriver::sendKeyCommand(VirtualKeyCode key, KeyEventFlags flags,
                                                        CancellationToken token) {
    const auto app = co_await activateAndWait("Key", token);
    if (!app) co_return false;
    if (!isFrontmost(app->processIdentifier, "Key")) co_return false;
    const bool sent = co_await sendKeyEvent(m_keys, m_clock, key, flags, m_logger, token);
    co_return sent;
}

}  // namespace tamvelo
