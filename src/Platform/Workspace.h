#pragma once
// The desktop's running applications and on-screen windows, and bringing an application to
// the front. Read afresh on every call; nothing is cached. Never starts a program.
#include <QRectF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tamvelo {

struct RunningApplication {
    // The application's identifier. On X11 this is the class name of its first window's
    // WM_CLASS (for example "firefox"), the closest thing Linux desktops have to a bundle
    // identifier; nothing when the window names no class.
    std::optional<QString> bundleIdentifier;
    std::int32_t processIdentifier = 0;
    QString localizedName;
    // Whether it is the frontmost application (owns the active window).
    bool isActive = false;
    bool operator==(const RunningApplication&) const = default;
};

// Stacking layers of windows, from the window manager's state: only ordinary windows are at
// `normal`; a layer of 1 or more sits above them.
namespace WindowLayer {
inline constexpr int normal = 0;
inline constexpr int above = 3;        // kept above other windows
inline constexpr int dock = 20;        // panels and docks
inline constexpr int fullScreen = 1000;
}  // namespace WindowLayer

struct WindowInfo {
    // The owning process, when the window names it.
    std::optional<std::int32_t> ownerProcessIdentifier;
    int layer = WindowLayer::normal;
    // The window's title, when it has one.
    std::optional<QString> name;
    // The window's own area (without the window manager's frame) in screen pixels.
    QRectF bounds;
    bool operator==(const WindowInfo&) const = default;
};

class Workspace {
public:
    virtual ~Workspace() = default;

    // Applications with at least one window, each once, in the order they appeared.
    virtual std::vector<RunningApplication> runningApplications() = 0;
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // Brings the application's front window forward and gives it the keyboard focus. False
    // when the process has no window or the request could not be made.
    virtual bool activate(std::int32_t processIdentifier) = 0;
    // Windows shown on screen, front to back; desktop backgrounds are left out.
    virtual std::vector<WindowInfo> onScreenWindows() = 0;
};

}  // namespace tamvelo
