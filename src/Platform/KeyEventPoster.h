#pragma once
// Posts synthesised key events into the input stream of the desktop, as if they came from
// the keyboard; they reach whatever window has the keyboard focus. Implementations are safe
// to call from any thread.
#include "Platform/VirtualKeyCode.h"

namespace tamvelo {

enum class KeyDirection { down, up };

class KeyEventPoster {
public:
    virtual ~KeyEventPoster() = default;

    // Whether this process may post key events at all (the Accessibility permission). Never
    // asks the user.
    virtual bool isTrusted() const = 0;
    // Whether an event for this key can be made here: the key is known and the keyboard has it.
    virtual bool canPost(VirtualKeyCode key) const = 0;
    // Posts one key event. With `flags`, the modifiers they name are held from the key-down to
    // the matching key-up, so give both events the same flags; empty flags leave the modifier
    // state as it is. Answers false, posting nothing, when untrusted or the key cannot be made.
    virtual bool post(VirtualKeyCode key, KeyEventFlags flags, KeyDirection direction) = 0;
};

}  // namespace tamvelo
