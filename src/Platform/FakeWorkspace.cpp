#include "Platform/FakeWorkspace.h"

#include <algorithm>

namespace tamvelo {

std::vector<RunningApplication> FakeWorkspace::runningApplications() {
    QMutexLocker lock(&m_mutex);
    return m_applications;
}

std::optional<RunningApplication> FakeWorkspace::frontmostApplication() {
    QMutexLocker lock(&m_mutex);
    const auto it = std::find_if(m_applications.begin(), m_applications.end(),
                                 [](const RunningApplication& app) { return app.isActive; });
    if (it == m_applications.end()) return std::nullopt;
    return *it;
}

bool FakeWorkspace::activate(std::int32_t processIdentifier) {
    QMutexLocker lock(&m_mutex);
    m_activations.push_back(processIdentifier);
    const bool listed = std::any_of(m_applications.begin(), m_applications.end(), [&](const auto& app) {
        return app.processIdentifier == processIdentifier;
    });
    if (!listed) return false;
    for (auto& app : m_applications) app.isActive = app.processIdentifier == processIdentifier;
    return true;
}

std::vector<WindowInfo> FakeWorkspace::onScreenWindows() {
    QMutexLocker lock(&m_mutex);
    return m_windows;
}

void FakeWorkspace::setRunningApplications(std::vector<RunningApplication> applications) {
    QMutexLocker lock(&m_mutex);
    m_applications = std::move(applications);
}

void FakeWorkspace::setOnScreenWindows(std::vector<WindowInfo> windows) {
    QMutexLocker lock(&m_mutex);
    m_windows = std::move(windows);
}

std::vector<std::int32_t> FakeWorkspace::activations() const {
    QMutexLocker lock(&m_mutex);
    return m_activations;
}

}  // namespace tamvelo
