#pragma once
// A workspace whose applications and windows a test sets, recording activations.
#include <QMutex>

#include "Platform/Workspace.h"

namespace tamvelo {

class FakeWorkspace final : public Workspace {
public:
    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontmostApplication() override;
    // Makes a listed application the only active one; false for a process not listed.
    bool activate(std::int32_t processIdentifier) override;
    std::vector<WindowInfo> onScreenWindows() override;

    void setRunningApplications(std::vector<RunningApplication> applications);
    void setOnScreenWindows(std::vector<WindowInfo> windows);
    // Every process identifier passed to activate, listed or not.
    std::vector<std::int32_t> activations() const;

private:
    mutable QMutex m_mutex;
    std::vector<RunningApplication> m_applications;
    std::vector<WindowInfo> m_windows;
    std::vector<std::int32_t> m_activations;
};

}  // namespace tamvelo
