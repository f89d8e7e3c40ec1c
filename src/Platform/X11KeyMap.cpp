#include "Platform/X11KeyMap.h"

#include <algorithm>
#include <utility>

// Only the keysym numbers: this header defines no Xlib types or macros like None.
#include <X11/keysym.h>

namespace tamvelo::X11KeyMap {

namespace {

constexpr std::pair<VirtualKeyCode, KeySym> kKeys[] = {
    {VirtualKey::a, XK_a},           {VirtualKey::b, XK_b},
    {VirtualKey::c, XK_c},           {VirtualKey::d, XK_d},
    {VirtualKey::e, XK_e},           {VirtualKey::f, XK_f},
    {VirtualKey::g, XK_g},           {VirtualKey::h, XK_h},
    {VirtualKey::i, XK_i},           {VirtualKey::j, XK_j},
    {VirtualKey::k, XK_k},           {VirtualKey::l, XK_l},
    {VirtualKey::m, XK_m},           {VirtualKey::n, XK_n},
    {VirtualKey::o, XK_o},           {VirtualKey::p, XK_p},
    {VirtualKey::q, XK_q},           {VirtualKey::r, XK_r},
    {VirtualKey::s, XK_s},           {VirtualKey::t, XK_t},
    {VirtualKey::u, XK_u},           {VirtualKey::v, XK_v},
    {VirtualKey::w, XK_w},           {VirtualKey::x, XK_x},
    {VirtualKey::y, XK_y},           {VirtualKey::z, XK_z},
    {VirtualKey::digit0, XK_0},      {VirtualKey::digit1, XK_1},
    {VirtualKey::digit2, XK_2},      {VirtualKey::digit3, XK_3},
    {VirtualKey::digit4, XK_4},      {VirtualKey::digit5, XK_5},
    {VirtualKey::digit6, XK_6},      {VirtualKey::digit7, XK_7},
    {VirtualKey::digit8, XK_8},      {VirtualKey::digit9, XK_9},
    {VirtualKey::returnKey, XK_Return},
    {VirtualKey::tab, XK_Tab},
    {VirtualKey::space, XK_space},
    {VirtualKey::deleteKey, XK_BackSpace},
    {VirtualKey::escape, XK_Escape},
    {VirtualKey::home, XK_Home},
    {VirtualKey::pageUp, XK_Page_Up},
    {VirtualKey::end, XK_End},
    {VirtualKey::pageDown, XK_Page_Down},
    {VirtualKey::leftArrow, XK_Left},
    {VirtualKey::rightArrow, XK_Right},
    {VirtualKey::downArrow, XK_Down},
    {VirtualKey::upArrow, XK_Up},
};

}  // namespace

std::optional<KeySym> keysym(VirtualKeyCode key) {
    for (const auto& [code, sym] : kKeys)
        if (code == key) return sym;
    return std::nullopt;
}

std::vector<KeySym> modifierKeysyms(KeyEventFlags flags) {
    std::vector<KeySym> keys;
    const auto hold = [&](KeySym sym) {
        if (std::find(keys.begin(), keys.end(), sym) == keys.end()) keys.push_back(sym);
    };
    if (flags & (KeyEventFlag::command | KeyEventFlag::control)) hold(XK_Control_L);
    if (flags & KeyEventFlag::option) hold(XK_Alt_L);
    if (flags & KeyEventFlag::shift) hold(XK_Shift_L);
    return keys;
}

}  // namespace tamvelo::X11KeyMap
