// A presentation driver on the real X11 stand-ins: a small window of this process poses as
// Keynote (its window class is Keynote's identifier) and records the key events it receives.
#include "Platform/SystemClock.h"
#include "Platform/X11Connection.h"
#include "Platform/X11KeyEventPoster.h"
#include "Platform/X11Workspace.h"
#include "TamveloServices/KeynoteService.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <functional>
#include <vector>

// X11 headers last: they define None, Bool and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace tamvelo;

namespace {

struct ReceivedKey {
    bool press = false;
    KeySym keysym = 0;
    unsigned int modifiers = 0;  // Shift, Control and Alt bits of the event's state
    bool operator==(const ReceivedKey&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ReceivedKey& key) {
    return os << (key.press ? "press " : "release ") << XKeysymToString(key.keysym) << " state 0x" << std::hex
              << key.modifiers << std::dec;
}

// A window with a title and a window class, owned by `owner`, recording what reaches it.
class RecorderWindow {
public:
    RecorderWindow(const char* title, const char* windowClass, pid_t owner) {
        m_display = XOpenDisplay(nullptr);
        if (!m_display) return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 40, 60, 320, 200, 0, 0, 0xffffff);
        XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title), int(std::strlen(title)));
        std::string instance = "recorder";
        std::string className = windowClass;
        XClassHint hint{instance.data(), className.data()};
        XSetClassHint(m_display, m_window, &hint);
        const unsigned long pid = static_cast<unsigned long>(owner);
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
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

    bool isOpen() const { return m_display != nullptr; }
    bool focused() const { return m_focused; }
    const std::vector<ReceivedKey>& keys() const { return m_keys; }

    // Handles events until `done` holds; false after 10 seconds.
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

private:
    void drain() {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == FocusIn) m_focused = true;
            if (event.type == FocusOut) m_focused = false;
            if (event.type != KeyPress && event.type != KeyRelease) continue;
            const KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (sym == XK_Control_L || sym == XK_Shift_L || sym == XK_Alt_L || sym == XK_Meta_L) continue;
            m_keys.push_back({event.type == KeyPress, sym, event.xkey.state & (ShiftMask | ControlMask | Mod1Mask)});
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    bool m_focused = false;
    std::vector<ReceivedKey> m_keys;
};

TEST(DriverKeyDeliveryTest, KeynoteDriverTypesIntoTheKeynoteWindowOnly) {
    const auto connection = X11Connection::open();
    ASSERT_TRUE(connection) << "no X11 display; run through tests/support/with-xvfb.sh";
    X11Workspace workspace(connection);
    X11KeyEventPoster keys(connection);
    SystemClock clock;
    KeynoteService keynote(workspace, keys, clock);

    RecorderWindow deck("Quarterly \u2014 Keynote", "com.apple.iWork.Keynote", getpid());
    ASSERT_TRUE(deck.isOpen());
    ASSERT_TRUE(deck.waitUntil([&] { return keynote.readPresentationName() == QStringLiteral("Quarterly"); }));
    // Another application (the launcher's process) opens a window later and takes the focus.
    RecorderWindow other("Notes", "Editor", getppid());
    ASSERT_TRUE(other.waitUntil([&] {
        const auto front = workspace.frontmostApplication();
        return other.focused() && front && front->processIdentifier == getppid();
    }));

    EXPECT_TRUE(QCoro::waitFor(keynote.goToSlide(12)));
    EXPECT_TRUE(QCoro::waitFor(keynote.sendKeyCommand(VirtualKey::p, KeyEventFlag::command | KeyEventFlag::option)));

    const std::vector<ReceivedKey> expected = {
        {true, XK_1, 0},      {false, XK_1, 0},      {true, XK_2, 0},
        {false, XK_2, 0},     {true, XK_Return, 0},  {false, XK_Return, 0},
        {true, XK_p, ControlMask | Mod1Mask},        {false, XK_p, ControlMask | Mod1Mask},
    };
    ASSERT_TRUE(deck.waitUntil([&] { return deck.keys().size() >= expected.size(); }))
        << "received " << deck.keys().size() << " key events";
    EXPECT_EQ(deck.keys(), expected);
    other.waitUntil([] { return true; });
    EXPECT_TRUE(other.keys().empty());
}

TEST(DriverKeyDeliveryTest, NothingIsTypedWhenTheApplicationIsNotRunning) {
    const auto connection = X11Connection::open();
    ASSERT_TRUE(connection);
    X11Workspace workspace(connection);
    X11KeyEventPoster keys(connection);
    SystemClock clock;
    KeynoteService keynote(workspace, keys, clock);

    RecorderWindow other("Notes", "Editor", getppid());
    ASSERT_TRUE(other.waitUntil([&] {
        const auto front = workspace.frontmostApplication();
        return other.focused() && front && front->processIdentifier == getppid();
    }));
    EXPECT_FALSE(QCoro::waitFor(keynote.goToSlide(3)));
    // A marker key proves the display delivers; only it may arrive.
    ASSERT_TRUE(keys.post(VirtualKey::escape, 0, KeyDirection::down));
    ASSERT_TRUE(keys.post(VirtualKey::escape, 0, KeyDirection::up));
    ASSERT_TRUE(other.waitUntil([&] { return other.keys().size() >= 2; }));
    EXPECT_EQ(other.keys(), (std::vector<ReceivedKey>{{true, XK_Escape, 0}, {false, XK_Escape, 0}}));
}

}  // namespace
