#include "Platform/X11Connection.h"

#include <mutex>

// X11 headers last: they define None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tamvelo {

namespace {

// Xlib's error handler is one per process, so the trap and all calls share one lock.
std::recursive_mutex& xlibMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

Display* g_trappedDisplay = nullptr;
bool g_trappedError = false;

int trapError(Display* display, XErrorEvent*) {
    if (display == g_trappedDisplay) g_trappedError = true;
    return 0;
}

// Called instead of exit() when the server connection breaks.
void markDead(Display*, void* dead) {
    static_cast<std::atomic<bool>*>(dead)->store(true);
}

}  // namespace

void X11Connection::DisplayCloser::operator()(_XDisplay* display) const {
    std::lock_guard lock(xlibMutex());
    XCloseDisplay(display);
}

X11Connection::X11Connection(std::unique_ptr<_XDisplay, DisplayCloser> display, bool hasXTest)
    : m_display(std::move(display)), m_hasXTest(hasXTest) {}

std::shared_ptr<X11Connection> X11Connection::open(const QByteArray& displayName) {
    std::lock_guard lock(xlibMutex());
    std::unique_ptr<_XDisplay, DisplayCloser> display(
        XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData()));
    if (!display) return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool xtest = XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor);
    auto connection = std::make_shared<X11Connection>(std::move(display), xtest);
    XSetIOErrorExitHandler(connection->m_display.get(), markDead, connection->m_dead.get());
    return connection;
}

bool X11Connection::run(const std::function<void(_XDisplay*)>& calls) {
    std::lock_guard lock(xlibMutex());
    if (m_dead->load()) return false;
    Display* display = m_display.get();
    g_trappedDisplay = display;
    const auto previous = XSetErrorHandler(trapError);
    XSync(display, False);  // errors of earlier requests are not this run's
    g_trappedError = false;
    calls(display);
    if (!m_dead->load()) XSync(display, False);
    XSetErrorHandler(previous);
    g_trappedDisplay = nullptr;
    return !g_trappedError && !m_dead->load();
}

}  // namespace tamvelo
