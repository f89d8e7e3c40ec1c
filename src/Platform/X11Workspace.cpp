#include "Platform/X11Workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "Platform/X11Connection.h"

// X11 headers last: they define None, Bool and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tamvelo {

namespace {

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

struct Property {
    Atom type = 0;
    int format = 0;
    QByteArray bytes;             // format 8
    std::vector<unsigned long> items;  // format 32 (Xlib hands these out as longs)
};

std::optional<Property> readProperty(Display* display, Window window, Atom name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Up to 1 MiB: more than any client list or title needs.
    if (XGetWindowProperty(display, window, name, 0, 1 << 18, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) != Success)
        return std::nullopt;
    std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (type == 0 || !data) return std::nullopt;
    Property property{type, format, {}, {}};
    if (format == 8) {
        property.bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
    } else if (format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        property.items.assign(items, items + count);
    }
    return property;
}

std::vector<unsigned long> readList(Display* display, Window window, const char* name) {
    const auto property = readProperty(display, window, atom(display, name));
    return property && property->format == 32 ? property->items : std::vector<unsigned long>{};
}

std::optional<std::int32_t> windowPid(Display* display, Window window) {
    const auto items = readList(display, window, "_NET_WM_PID");
    if (items.empty() || items[0] == 0 || items[0] > 0x7fffffffUL) return std::nullopt;
    return std::int32_t(items[0]);
}

std::optional<QString> windowClass(Display* display, Window window) {
    // WM_CLASS holds the instance name and the class name, each NUL-terminated.
    const auto property = readProperty(display, window, XA_WM_CLASS);
    if (!property || property->format != 8) return std::nullopt;
    const QList<QByteArray> parts = property->bytes.split('\0');
    if (parts.size() < 2 || parts[1].isEmpty()) return std::nullopt;
    return QString::fromLocal8Bit(parts[1]);
}

std::optional<QString> windowTitle(Display* display, Window window) {
    const auto utf8 = readProperty(display, window, atom(display, "_NET_WM_NAME"));
    if (utf8 && utf8->format == 8 && utf8->type == atom(display, "UTF8_STRING"))
        return QString::fromUtf8(utf8->bytes);
    const auto legacy = readProperty(display, window, XA_WM_NAME);
    if (!legacy || legacy->format != 8) return std::nullopt;
    if (legacy->type == XA_STRING) return QString::fromLatin1(legacy->bytes);
    return QString::fromUtf8(legacy->bytes);
}

bool hasAtom(const std::vector<unsigned long>& list, Atom wanted) {
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

// Managed windows, bottom to top when the window manager keeps a stacking list.
std::vector<Window> clientWindows(Display* display) {
    const Window root = DefaultRootWindow(display);
    auto windows = readList(display, root, "_NET_CLIENT_LIST_STACKING");
    if (windows.empty()) windows = readList(display, root, "_NET_CLIENT_LIST");
    return {windows.begin(), windows.end()};
}

std::optional<Window> activeWindow(Display* display) {
    const auto items = readList(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
    if (items.empty() || items[0] == 0) return std::nullopt;
    return Window(items[0]);
}

std::vector<RunningApplication> listApplications(Display* display) {
    const auto active = activeWindow(display);
    const auto activePid = active ? windowPid(display, *active) : std::nullopt;
    std::vector<RunningApplication> applications;
    // _NET_CLIENT_LIST is in mapping order, the closest to the order applications started.
    for (const unsigned long item : readList(display, DefaultRootWindow(display), "_NET_CLIENT_LIST")) {
        const auto pid = windowPid(display, Window(item));
        if (!pid) continue;
        if (std::any_of(applications.begin(), applications.end(),
                        [&](const auto& app) { return app.processIdentifier == *pid; }))
            continue;
        RunningApplication app;
        app.bundleIdentifier = windowClass(display, Window(item));
        app.processIdentifier = *pid;
        app.isActive = activePid == pid;
        applications.push_back(std::move(app));
    }
    return applications;
}

}  // namespace

X11Workspace::X11Workspace(std::shared_ptr<X11Connection> connection) : m_connection(std::move(connection)) {}

QString X11Workspace::processName(std::int32_t processIdentifier) {
    if (processIdentifier <= 0) return {};
    const QString folder = QStringLiteral("/proc/%1/").arg(processIdentifier);
    const QString executable = QFileInfo(folder + QStringLiteral("exe")).symLinkTarget();
    if (!executable.isEmpty()) return QFileInfo(executable).fileName();
    QFile comm(folder + QStringLiteral("comm"));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

std::vector<RunningApplication> X11Workspace::runningApplications() {
    if (!m_connection) return {};
    std::vector<RunningApplication> applications;
    // A window that disappears while it is read fails the run; its list is still good.
    m_connection->run([&](Display* display) { applications = listApplications(display); });
    for (auto& app : applications) {
        app.localizedName = processName(app.processIdentifier);
        if (app.localizedName.isEmpty()) app.localizedName = app.bundleIdentifier.value_or(QString());
    }
    return applications;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
    for (auto& app : runningApplications())
        if (app.isActive) return app;
    return std::nullopt;
}

bool X11Workspace::activate(std::int32_t processIdentifier) {
    if (!m_connection) return false;
    std::optional<Window> target;
    const bool sent = m_connection->run([&](Display* display) {
        const auto windows = clientWindows(display);
        const auto topmost = std::find_if(windows.rbegin(), windows.rend(), [&](Window window) {
            return windowPid(display, window) == processIdentifier;
        });
        if (topmost == windows.rend()) return;
        target = *topmost;
        const Window root = DefaultRootWindow(display);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = *target;
        event.xclient.message_type = atom(display, "_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;  // a request on the user's behalf, not subject to focus-stealing rules
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = long(activeWindow(display).value_or(0));
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    });
    if (!sent || !target) return false;
    // A minimised window is not viewable until the window manager has restored it; the
    // manager then focuses it itself, so a refused focus here is no failure.
    m_connection->run([&](Display* display) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, *target, &attributes) && attributes.map_state == IsViewable) {
            XRaiseWindow(display, *target);
            XSetInputFocus(display, *target, RevertToParent, CurrentTime);
        }
    });
    return true;
}

std::vector<WindowInfo> X11Workspace::onScreenWindows() {
    if (!m_connection) return {};
    std::vector<WindowInfo> windows;
    m_connection->run([&](Display* display) {
        const Window root = DefaultRootWindow(display);
        const Atom stateAtom = atom(display, "_NET_WM_STATE");
        const Atom typeAtom = atom(display, "_NET_WM_WINDOW_TYPE");
        auto clients = clientWindows(display);
        for (auto it = clients.rbegin(); it != clients.rend(); ++it) {  // front to back
            const Window window = *it;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
                continue;
            const auto state = readProperty(display, window, stateAtom);
            const auto states = state && state->format == 32 ? state->items : std::vector<unsigned long>{};
            if (hasAtom(states, atom(display, "_NET_WM_STATE_HIDDEN"))) continue;
            const auto typeProperty = readProperty(display, window, typeAtom);
            const auto types = typeProperty && typeProperty->format == 32 ? typeProperty->items
                                                                          : std::vector<unsigned long>{};
            if (hasAtom(types, atom(display, "_NET_WM_WINDOW_TYPE_DESKTOP"))) continue;

            WindowInfo info;
            info.ownerProcessIdentifier = windowPid(display, window);
            info.name = windowTitle(display, window);
            if (hasAtom(states, atom(display, "_NET_WM_STATE_FULLSCREEN"))) info.layer = WindowLayer::fullScreen;
            else if (hasAtom(types, atom(display, "_NET_WM_WINDOW_TYPE_DOCK"))) info.layer = WindowLayer::dock;
            else if (hasAtom(states, atom(display, "_NET_WM_STATE_ABOVE"))) info.layer = WindowLayer::above;
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
            info.bounds = QRectF(x, y, attributes.width, attributes.height);
            windows.push_back(std::move(info));
        }
    });
    return windows;
}

}  // namespace tamvelo
