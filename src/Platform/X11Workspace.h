#pragma once
// The workspace of an X11 desktop, read from the window manager's EWMH properties and /proc:
// applications are the processes that own managed windows (_NET_CLIENT_LIST, _NET_WM_PID),
// named after their executable; windows whose owner is not named are listed but belong to no
// application. Without a display every list is empty and nothing can be activated.
#include <memory>

#include "Platform/Workspace.h"

namespace tamvelo {

class X11Connection;

class X11Workspace final : public Workspace {
public:
    // `connection` may be null (no display).
    explicit X11Workspace(std::shared_ptr<X11Connection> connection);

    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontmostApplication() override;
    // Asks the window manager to activate the process's topmost window (_NET_ACTIVE_WINDOW)
    // and gives that window the input focus.
    bool activate(std::int32_t processIdentifier) override;
    std::vector<WindowInfo> onScreenWindows() override;

    // The name of a local process: its executable's file name, else its command name from
    // /proc; empty when the process cannot be seen.
    static QString processName(std::int32_t processIdentifier);

private:
    std::shared_ptr<X11Connection> m_connection;
};

}  // namespace tamvelo
