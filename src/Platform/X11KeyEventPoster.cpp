#include "Platform/X11KeyEventPoster.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Platform/X11Connection.h"
#include "Platform/X11KeyMap.h"

// X11 headers last: they define None, Bool and Status as macros.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tamvelo {

namespace {

struct KeyStroke {
    std::vector<KeyCode> modifiers;  // in press order
    KeyCode key = 0;
};

// The display's key for a keysym, adding Shift when the keysym sits on the key's shifted level
// (digits on some layouts). Nothing when the keyboard map lacks the keysym.
std::optional<KeyStroke> resolve(Display* display, VirtualKeyCode key, KeyEventFlags flags) {
    const auto sym = X11KeyMap::keysym(key);
    if (!sym) return std::nullopt;
    KeyStroke stroke;
    stroke.key = XKeysymToKeycode(display, *sym);
    if (stroke.key == 0) return std::nullopt;
    auto modifiers = X11KeyMap::modifierKeysyms(flags);
    const bool onBaseLevel = XkbKeycodeToKeysym(display, stroke.key, 0, 0) == *sym;
    if (!onBaseLevel && XkbKeycodeToKeysym(display, stroke.key, 0, 1) == *sym) {
        if (std::find(modifiers.begin(), modifiers.end(), X11KeyMap::KeySym(XK_Shift_L)) == modifiers.end())
            modifiers.push_back(XK_Shift_L);
    }
    for (const auto modifier : modifiers) {
        const KeyCode code = XKeysymToKeycode(display, modifier);
        if (code == 0) return std::nullopt;
        stroke.modifiers.push_back(code);
    }
    return stroke;
}

}  // namespace

X11KeyEventPoster::X11KeyEventPoster(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection)) {}

bool X11KeyEventPoster::isTrusted() const {
    return m_connection && m_connection->hasXTest() && m_connection->isAlive();
}

bool X11KeyEventPoster::canPost(VirtualKeyCode key) const {
    if (!isTrusted()) return false;
    bool found = false;
    const bool ok = m_connection->run([&](Display* display) { found = resolve(display, key, 0).has_value(); });
    return ok && found;
}

bool X11KeyEventPoster::post(VirtualKeyCode key, KeyEventFlags flags, KeyDirection direction) {
    if (!isTrusted()) return false;
    bool posted = false;
    const bool ok = m_connection->run([&](Display* display) {
        const auto stroke = resolve(display, key, flags);
        if (!stroke) return;
        // CurrentTime (0): the server delivers each event at once, in order.
        if (direction == KeyDirection::down) {
            for (const KeyCode modifier : stroke->modifiers) XTestFakeKeyEvent(display, modifier, True, 0);
            XTestFakeKeyEvent(display, stroke->key, True, 0);
        } else {
            XTestFakeKeyEvent(display, stroke->key, False, 0);
            for (auto it = stroke->modifiers.rbegin(); it != stroke->modifiers.rend(); ++it)
                XTestFakeKeyEvent(display, *it, False, 0);
        }
        XFlush(display);
        posted = true;
    });
    return ok && posted;
}

}  // namespace tamvelo
