#pragma once
// Key events through the XTest extension of an X11 display. Trusted exactly when the display
// is reachable and offers XTest; elsewhere (no display, a Wayland-only session) nothing is
// posted. Modifier flags are pressed as the matching modifier keys around the key, since
// X11 events take their modifier state from the keys that are down.
#include <memory>

#include "Platform/KeyEventPoster.h"

namespace tamvelo {

class X11Connection;

class X11KeyEventPoster final : public KeyEventPoster {
public:
    // `connection` may be null (no display): the poster is then untrusted.
    explicit X11KeyEventPoster(std::shared_ptr<X11Connection> connection);

    bool isTrusted() const override;
    bool canPost(VirtualKeyCode key) const override;
    bool post(VirtualKeyCode key, KeyEventFlags flags, KeyDirection direction) override;

private:
    std::shared_ptr<X11Connection> m_connection;
};

}  // namespace tamvelo
