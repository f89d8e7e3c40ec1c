#pragma once
// How virtual key codes and modifier flags become X11 keysyms. Plain tables, no display
// needed; the XTest poster looks the keysyms up in the display's keyboard map.
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/VirtualKeyCode.h"

namespace tamvelo::X11KeyMap {

using KeySym = std::uint32_t;

// The keysym of the key at that ANSI position, or nothing for a code without one here.
std::optional<KeySym> keysym(VirtualKeyCode key);

// The modifier keys to hold for the flags, in press order, each at most once. Command and
// Control both hold Control; Option holds Alt; bits without a modifier key are ignored.
std::vector<KeySym> modifierKeysyms(KeyEventFlags flags);

}  // namespace tamvelo::X11KeyMap
