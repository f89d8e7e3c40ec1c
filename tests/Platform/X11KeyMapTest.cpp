#include "Platform/X11KeyMap.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <X11/keysym.h>

using namespace tamvelo;

namespace {

struct KeyCase {
    const char* name;
    VirtualKeyCode key;
    std::optional<X11KeyMap::KeySym> keysym;
};
TAMVELO_PRINT_CASE_BY_NAME(KeyCase)

class X11KeyMapKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(X11KeyMapKeyTest, MapsThePositionToItsKeysym) {
    EXPECT_EQ(X11KeyMap::keysym(GetParam().key), GetParam().keysym);
}

// Every key the presentation commands send, plus codes that have no key here.
INSTANTIATE_TEST_SUITE_P(
    Keys, X11KeyMapKeyTest,
    testing::Values(KeyCase{"RightArrow", 124, XK_Right}, KeyCase{"LeftArrow", 123, XK_Left},
                    KeyCase{"Return", 36, XK_Return}, KeyCase{"Escape", 53, XK_Escape},
                    KeyCase{"Space", 49, XK_space}, KeyCase{"P", 35, XK_p}, KeyCase{"B", 11, XK_b},
                    KeyCase{"W", 13, XK_w}, KeyCase{"Digit0", 29, XK_0}, KeyCase{"Digit1", 18, XK_1},
                    KeyCase{"Digit2", 19, XK_2}, KeyCase{"Digit3", 20, XK_3}, KeyCase{"Digit4", 21, XK_4},
                    KeyCase{"Digit5", 23, XK_5}, KeyCase{"Digit6", 22, XK_6}, KeyCase{"Digit7", 26, XK_7},
                    KeyCase{"Digit8", 28, XK_8}, KeyCase{"Digit9", 25, XK_9},
                    KeyCase{"SectionSignHasNoKey", 10, std::nullopt},
                    KeyCase{"BeyondTheTable", 200, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(X11KeyMapTest, DigitHelperFollowsTheDigitRow) {
    const VirtualKeyCode expected[] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    for (int digit = 0; digit <= 9; ++digit) EXPECT_EQ(VirtualKey::digit(digit), expected[digit]) << digit;
}

struct FlagsCase {
    const char* name;
    KeyEventFlags flags;
    std::vector<X11KeyMap::KeySym> modifiers;
};
TAMVELO_PRINT_CASE_BY_NAME(FlagsCase)

class X11KeyMapFlagsTest : public testing::TestWithParam<FlagsCase> {};

TEST_P(X11KeyMapFlagsTest, HoldsTheModifierKeys) {
    EXPECT_EQ(X11KeyMap::modifierKeysyms(GetParam().flags), GetParam().modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, X11KeyMapFlagsTest,
    testing::Values(FlagsCase{"None", 0, {}},
                    FlagsCase{"CommandIsControl", 0x100000, {XK_Control_L}},
                    FlagsCase{"CommandOption", 0x180000, {XK_Control_L, XK_Alt_L}},
                    FlagsCase{"CommandShift", 0x120000, {XK_Control_L, XK_Shift_L}},
                    FlagsCase{"CommandAndControlHoldControlOnce", 0x140000, {XK_Control_L}},
                    FlagsCase{"OtherBitsIgnored", 0x800100, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
