// The XTest key poster and the EWMH workspace against a real X server with a window manager:
// a small window of this process records the key events it receives.
#include "Platform/X11Connection.h"
#include "Platform/X11KeyEventPoster.h"
#include "Platform/X11Workspace.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "support/TestSupport.h"

// X11 headers last: they define None, Bool and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace tamvelo;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct ReceivedKey {
    bool press = false;
    KeySym keysym = 0;
    unsigned int modifiers = 0;  // Shift, Control and Alt (Mod1) bits of the event's state
    bool operator==(const ReceivedKey&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ReceivedKey& key) {
    return os << (key.press ? "press " : "release ") << XKeysymToString(key.keysym) << " state 0x" << std::hex
              << key.modifiers << std::dec;
}

bool isModifierKey(KeySym sym) {
    return sym == XK_Control_L || sym == XK_Shift_L || sym == XK_Alt_L || sym == XK_Meta_L;
}

// The test's own client: a window that records what the server delivers to it.
class RecorderWindow {
public:
    RecorderWindow(const char* title, bool fullScreen, pid_t owner = getpid()) {
        m_display = XOpenDisplay(nullptr);
        if (!m_display) return;
        const Window root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, root, 40, 60, kWidth, kHeight, 0, 0, 0xffffff);
        XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
        XStoreName(m_display, m_window, title);
        char instance[] = "tamvelo-x11-test";
        char className[] = "TamveloX11Test";
        XClassHint hint{instance, className};
        XSetClassHint(m_display, m_window, &hint);
        const unsigned long pid = static_cast<unsigned long>(owner);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        if (fullScreen) {
            const Atom state = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
            XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&state), 1);
        }
        XMapWindow(m_display, m_window);
        XFlush(m_display);
    }
    ~RecorderWindow() {
        if (!m_display) return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    RecorderWindow(const RecorderWindow&) = delete;
    RecorderWindow& operator=(const RecorderWindow&) = delete;

    Display* display() const { return m_display; }
    Window window() const { return m_window; }

    // Handles events until `done` holds, waiting on the connection; false after 10 seconds.
    bool waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            drain();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 20);
        }
    }

    bool focused() const { return m_focused; }
    bool mapped() const { return m_mapped; }
    // Keys other than the modifier keys themselves, in the order they arrived.
    const std::vector<ReceivedKey>& keys() const { return m_keys; }

    QRectF rootBounds() const {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, m_window, &attributes);
        return QRectF(x, y, attributes.width, attributes.height);
    }

private:
    void drain() {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            switch (event.type) {
            case MapNotify: m_mapped = true; break;
            case FocusIn: m_focused = true; break;
            case FocusOut: m_focused = false; break;
            case KeyPress:
            case KeyRelease: {
                const KeySym sym = XLookupKeysym(&event.xkey, 0);
                if (isModifierKey(sym)) break;
                m_keys.push_back({event.type == KeyPress, sym,
                                  event.xkey.state & (ShiftMask | ControlMask | Mod1Mask)});
                break;
            }
            default: break;
            }
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    bool m_mapped = false;
    bool m_focused = false;
    std::vector<ReceivedKey> m_keys;
};

class X11PlatformTest : public testing::Test {
protected:
    void SetUp() override {
        m_connection = X11Connection::open();
        ASSERT_TRUE(m_connection) << "no X11 display; run through tests/support/with-xvfb.sh";
        m_workspace = std::make_unique<X11Workspace>(m_connection);
        m_poster = std::make_unique<X11KeyEventPoster>(m_connection);
    }

    std::optional<WindowInfo> listedWindow(const QString& title) {
        for (const auto& window : m_workspace->onScreenWindows())
            if (window.name == title) return window;
        return std::nullopt;
    }

    std::shared_ptr<X11Connection> m_connection;
    std::unique_ptr<X11Workspace> m_workspace;
    std::unique_ptr<X11KeyEventPoster> m_poster;
};

TEST_F(X11PlatformTest, WindowManagerIsRunning) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                       0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data);
    EXPECT_EQ(count, 1u);
    if (data) XFree(data);
    XCloseDisplay(display);
}

TEST_F(X11PlatformTest, WindowIsListedWithItsProcessTitleAndBounds) {
    RecorderWindow recorder("Key Recorder", false);
    ASSERT_NE(recorder.display(), nullptr);
    const auto findSelf = [](const std::vector<RunningApplication>& applications) {
        return std::find_if(applications.begin(), applications.end(),
                            [](const auto& app) { return app.processIdentifier == getpid(); });
    };
    // The window manager places the window after mapping it and updates its client lists one
    // after the other: wait until all of that has happened.
    ASSERT_TRUE(recorder.waitUntil([&] {
        const auto window = listedWindow("Key Recorder");
        const auto applications = m_workspace->runningApplications();
        return recorder.mapped() && window && window->bounds == recorder.rootBounds() &&
               findSelf(applications) != applications.end();
    }));

    const auto window = listedWindow("Key Recorder");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->ownerProcessIdentifier, getpid());
    EXPECT_EQ(window->layer, WindowLayer::normal);
    EXPECT_EQ(window->bounds.size(), QSizeF(kWidth, kHeight));

    const auto applications = m_workspace->runningApplications();
    const auto self = findSelf(applications);
    ASSERT_NE(self, applications.end());
    EXPECT_EQ(self->bundleIdentifier, QStringLiteral("TamveloX11Test"));
    EXPECT_EQ(self->localizedName, QStringLiteral("test_platform_x11"));
}

TEST_F(X11PlatformTest, FullScreenWindowSitsAboveNormalOnesAndCoversTheScreen) {
    RecorderWindow recorder("Slideshow", true);
    ASSERT_NE(recorder.display(), nullptr);
    ASSERT_TRUE(recorder.waitUntil([&] {
        const auto window = listedWindow("Slideshow");
        return window && window->layer == WindowLayer::fullScreen;
    }));
    const Screen* screen = DefaultScreenOfDisplay(recorder.display());
    const QRectF wholeScreen(0, 0, WidthOfScreen(screen), HeightOfScreen(screen));
    EXPECT_TRUE(recorder.waitUntil([&] {
        const auto window = listedWindow("Slideshow");
        return window && window->bounds == wholeScreen;
    }));
}

TEST_F(X11PlatformTest, ActivatedWindowReceivesPostedKeysWithTheirModifiers) {
    RecorderWindow recorder("Key Recorder", false);
    ASSERT_NE(recorder.display(), nullptr);
    ASSERT_TRUE(recorder.waitUntil([&] { return recorder.mapped() && listedWindow("Key Recorder"); }));
    // A window of another application (the launcher's process) opens later and takes the focus.
    RecorderWindow other("Other Window", false, getppid());
    ASSERT_TRUE(other.waitUntil([&] {
        const auto front = m_workspace->frontmostApplication();
        return other.focused() && front && front->processIdentifier == getppid();
    }));

    ASSERT_TRUE(m_workspace->activate(getpid()));
    ASSERT_TRUE(recorder.waitUntil([&] {
        const auto front = m_workspace->frontmostApplication();
        return recorder.focused() && front && front->processIdentifier == getpid();
    }));

    ASSERT_TRUE(m_poster->isTrusted());
    struct Stroke {
        VirtualKeyCode key;
        KeyEventFlags flags;
    };
    const Stroke strokes[] = {
        {VirtualKey::rightArrow, 0},
        {VirtualKey::digit1, 0},
        {VirtualKey::returnKey, KeyEventFlag::command | KeyEventFlag::shift},
        {VirtualKey::p, KeyEventFlag::command | KeyEventFlag::option},
    };
    for (const auto& stroke : strokes) {
        ASSERT_TRUE(m_poster->post(stroke.key, stroke.flags, KeyDirection::down));
        ASSERT_TRUE(m_poster->post(stroke.key, stroke.flags, KeyDirection::up));
    }

    const std::vector<ReceivedKey> expected = {
        {true, XK_Right, 0},
        {false, XK_Right, 0},
        {true, XK_1, 0},
        {false, XK_1, 0},
        {true, XK_Return, ControlMask | ShiftMask},
        {false, XK_Return, ControlMask | ShiftMask},
        {true, XK_p, ControlMask | Mod1Mask},
        {false, XK_p, ControlMask | Mod1Mask},
    };
    ASSERT_TRUE(recorder.waitUntil([&] { return recorder.keys().size() >= expected.size(); }))
        << "received " << recorder.keys().size() << " key events";
    EXPECT_EQ(recorder.keys(), expected);
    EXPECT_TRUE(other.keys().empty());

    // No modifier stays held after the strokes.
    char keymap[32];
    XQueryKeymap(recorder.display(), keymap);
    for (const KeySym sym : {XK_Control_L, XK_Shift_L, XK_Alt_L}) {
        const KeyCode code = XKeysymToKeycode(recorder.display(), sym);
        EXPECT_FALSE(keymap[code / 8] & (1 << (code % 8))) << XKeysymToString(sym) << " still down";
    }
}

TEST_F(X11PlatformTest, UnknownKeyCodeIsNotPosted) {
    EXPECT_TRUE(m_poster->isTrusted());
    EXPECT_FALSE(m_poster->canPost(200));
    EXPECT_FALSE(m_poster->post(200, 0, KeyDirection::down));
    EXPECT_TRUE(m_poster->canPost(VirtualKey::escape));
}

}  // namespace
