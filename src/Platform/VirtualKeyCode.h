#pragma once
// Key codes and modifier flag bits of synthesised key strokes. Callers name keys by their
// position on an ANSI keyboard with the classic virtual key codes, and modifiers with the
// classic event flag bits, so key tables read the same on every platform; the key event
// poster turns them into the display's own keys.
#include <cstdint>

namespace tamvelo {

using VirtualKeyCode = std::uint16_t;
using KeyEventFlags = std::uint64_t;

namespace VirtualKey {
inline constexpr VirtualKeyCode a = 0;
inline constexpr VirtualKeyCode s = 1;
inline constexpr VirtualKeyCode d = 2;
inline constexpr VirtualKeyCode f = 3;
inline constexpr VirtualKeyCode h = 4;
inline constexpr VirtualKeyCode g = 5;
inline constexpr VirtualKeyCode z = 6;
inline constexpr VirtualKeyCode x = 7;
inline constexpr VirtualKeyCode c = 8;
inline constexpr VirtualKeyCode v = 9;
inline constexpr VirtualKeyCode b = 11;
inline constexpr VirtualKeyCode q = 12;
inline constexpr VirtualKeyCode w = 13;
inline constexpr VirtualKeyCode e = 14;
inline constexpr VirtualKeyCode r = 15;
inline constexpr VirtualKeyCode y = 16;
inline constexpr VirtualKeyCode t = 17;
inline constexpr VirtualKeyCode digit1 = 18;
inline constexpr VirtualKeyCode digit2 = 19;
inline constexpr VirtualKeyCode digit3 = 20;
inline constexpr VirtualKeyCode digit4 = 21;
inline constexpr VirtualKeyCode digit6 = 22;
inline constexpr VirtualKeyCode digit5 = 23;
inline constexpr VirtualKeyCode digit9 = 25;
inline constexpr VirtualKeyCode digit7 = 26;
inline constexpr VirtualKeyCode digit8 = 28;
inline constexpr VirtualKeyCode digit0 = 29;
inline constexpr VirtualKeyCode o = 31;
inline constexpr VirtualKeyCode u = 32;
inline constexpr VirtualKeyCode i = 34;
inline constexpr VirtualKeyCode p = 35;
inline constexpr VirtualKeyCode returnKey = 36;
inline constexpr VirtualKeyCode l = 37;
inline constexpr VirtualKeyCode j = 38;
inline constexpr VirtualKeyCode k = 40;
inline constexpr VirtualKeyCode n = 45;
inline constexpr VirtualKeyCode m = 46;
inline constexpr VirtualKeyCode tab = 48;
inline constexpr VirtualKeyCode space = 49;
inline constexpr VirtualKeyCode deleteKey = 51;
inline constexpr VirtualKeyCode escape = 53;
inline constexpr VirtualKeyCode home = 115;
inline constexpr VirtualKeyCode pageUp = 116;
inline constexpr VirtualKeyCode end = 119;
inline constexpr VirtualKeyCode pageDown = 121;
inline constexpr VirtualKeyCode leftArrow = 123;
inline constexpr VirtualKeyCode rightArrow = 124;
inline constexpr VirtualKeyCode downArrow = 125;
inline constexpr VirtualKeyCode upArrow = 126;

// The key of a decimal digit 0-9 on the digit row.
constexpr VirtualKeyCode digit(int value) {
    constexpr VirtualKeyCode keys[] = {digit0, digit1, digit2, digit3, digit4,
                                       digit5, digit6, digit7, digit8, digit9};
    return keys[value];
}
}  // namespace VirtualKey

namespace KeyEventFlag {
inline constexpr KeyEventFlags shift = 0x20000;
inline constexpr KeyEventFlags control = 0x40000;
inline constexpr KeyEventFlags option = 0x80000;
// Command is the shortcut modifier; on Linux that is Control.
inline constexpr KeyEventFlags command = 0x100000;
}  // namespace KeyEventFlag

}  // namespace tamvelo
