#pragma once
// One connection to an X11 display, shared by the X11 stand-ins (key events, workspace).
// Xlib calls on it are serialised process-wide and run with protocol errors caught, so a
// window that disappears between two calls is an ordinary failure, never the end of the
// process. A connection whose server went away stays dead; every later run fails.
#include <QByteArray>
#include <atomic>
#include <functional>
#include <memory>

struct _XDisplay;  // Xlib's Display

namespace tamvelo {

class X11Connection {
public:
    // Opens the display with that name, or the one $DISPLAY names when empty; nothing when no
    // X11 display can be reached.
    static std::shared_ptr<X11Connection> open(const QByteArray& displayName = {});

    // Whether the server offers the XTest extension (synthesised input).
    bool hasXTest() const { return m_hasXTest; }
    bool isAlive() const { return !m_dead->load(); }

    // Runs `calls` with the display; answers false when the connection is dead or any call
    // raised an X protocol error (all requests are flushed and checked before answering).
    bool run(const std::function<void(_XDisplay*)>& calls);

    struct DisplayCloser {
        void operator()(_XDisplay* display) const;
    };
    X11Connection(std::unique_ptr<_XDisplay, DisplayCloser> display, bool hasXTest);

private:
    // Set from Xlib's I/O error path; boxed so its address stays fixed, and declared first so
    // it outlives the display, whose closing may still report a broken connection.
    std::unique_ptr<std::atomic<bool>> m_dead = std::make_unique<std::atomic<bool>>(false);
    std::unique_ptr<_XDisplay, DisplayCloser> m_display;
    bool m_hasXTest = false;
};

}  // namespace tamvelo
