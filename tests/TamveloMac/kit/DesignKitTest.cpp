// The kit's logic: timer text, button metrics and colours, symbol-button labels.
#include "TamveloCore/L10n.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/IconButton.h"
#include "TamveloMac/kit/TamveloButton.h"
#include "TamveloMac/presenting/TimerDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace tamvelo {
namespace {

struct TimeCase {
    const char* name;
    double seconds;
    const char* expected;
};
TAMVELO_PRINT_CASE_BY_NAME(TimeCase)

class TimerTextTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimerTextTest, Formats) {
    EXPECT_EQ(TimerDisplay::formattedTime(GetParam().seconds), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerTextTest,
    testing::Values(TimeCase{"zero", 0, "00:00"}, TimeCase{"truncates", 59.9, "00:59"},
                    TimeCase{"minute", 61, "01:01"}, TimeCase{"accessibleExample", 125, "02:05"},
                    TimeCase{"lastMinuteOfHour", 3599.9, "59:59"}, TimeCase{"oneHour", 3600, "1:00:00"},
                    TimeCase{"hourMinuteSecond", 3661, "1:01:01"}, TimeCase{"tenHours", 36000, "10:00:00"},
                    TimeCase{"hundredHours", 360000, "100:00:00"}, TimeCase{"negative", -5, "00:00"},
                    TimeCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), "00:00"},
                    TimeCase{"infinite", std::numeric_limits<double>::infinity(), "2562047788015215:30:07"},
                    TimeCase{"beyondInt64", 1e300, "2562047788015215:30:07"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimerDisplayTest, MetricsBySize) {
    using S = TimerDisplay::Size;
    EXPECT_EQ(TimerDisplay::metrics(S::Small), (TimerDisplay::Metrics{"monoSmall", 5, 10}));
    EXPECT_EQ(TimerDisplay::metrics(S::Medium), (TimerDisplay::Metrics{"monoMedium", 6, 12}));
    EXPECT_EQ(TimerDisplay::metrics(S::Large), (TimerDisplay::Metrics{"monoLarge", 8, 16}));
}

TEST(TamveloButtonTest, MetricsBySize) {
    using S = TamveloButton::Size;
    EXPECT_EQ(TamveloButton::metrics(S::Small), (TamveloButton::Metrics{10, 6, 6, 10, 12, false}));
    EXPECT_EQ(TamveloButton::metrics(S::Medium), (TamveloButton::Metrics{14, 8, 8, 12, 13, false}));
    EXPECT_EQ(TamveloButton::metrics(S::Large), (TamveloButton::Metrics{18, 10, 10, 14, 14, true}));
    for (S size : {S::Small, S::Medium, S::Large})
        EXPECT_EQ(TamveloButton::metrics(size).cornerRadius, TamveloButton::metrics(size).verticalPadding);
}

struct ButtonColourCase {
    const char* name;
    TamveloButton::Variant variant;
    ColorScheme scheme;
    const char* fill;
    double fillOpacity;
    double hoverOpacity;
    const char* foreground;
    double borderWidth;
    const char* border;
};
TAMVELO_PRINT_CASE_BY_NAME(ButtonColourCase)

class ButtonColourTest : public testing::TestWithParam<ButtonColourCase> {};

TEST_P(ButtonColourTest, Colours) {
    const ButtonColourCase& c = GetParam();
    const auto colors = TamveloButton::colors(c.variant, c.scheme);
    EXPECT_EQ(colors.fill.toHex(c.scheme), c.fill);
    EXPECT_DOUBLE_EQ(colors.fill.resolved(c.scheme).opacity, c.fillOpacity);
    EXPECT_DOUBLE_EQ(colors.hoverFill.resolved(c.scheme).opacity, c.hoverOpacity);
    EXPECT_EQ(colors.foreground.toHex(c.scheme), c.foreground);
    EXPECT_EQ(colors.borderWidth, c.borderWidth);
    if (c.borderWidth > 0) {
        EXPECT_EQ(colors.border.toHex(c.scheme), c.border);
        EXPECT_DOUBLE_EQ(colors.border.resolved(c.scheme).opacity, 0.1);
    }
}

using V = TamveloButton::Variant;
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonColourTest,
    testing::Values(
        ButtonColourCase{"primaryDark", V::Primary, ColorScheme::Dark, "#2563EB", 1, 0.9, "#FFFFFF", 0, ""},
        ButtonColourCase{"primaryLight", V::Primary, ColorScheme::Light, "#2563EB", 1, 0.9, "#FFFFFF", 0, ""},
        ButtonColourCase{"secondaryDark", V::Secondary, ColorScheme::Dark, "#1F1F1F", 1, 0.8, "#FFFFFF", 1, "#FFFFFF"},
        ButtonColourCase{"secondaryLight", V::Secondary, ColorScheme::Light, "#F9FAFB", 1, 0.8, "#1A1A1A", 1,
                         "#000000"},
        ButtonColourCase{"dangerDark", V::Danger, ColorScheme::Dark, "#EF4444", 1, 0.9, "#FFFFFF", 0, ""},
        ButtonColourCase{"ghostDark", V::Ghost, ColorScheme::Dark, "#FFFFFF", 0, 0.04, "#9CA3AF", 0, ""},
        ButtonColourCase{"ghostLight", V::Ghost, ColorScheme::Light, "#000000", 0, 0.03, "#6B7280", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LabelCase {
    const char* name;
    const char* icon;
    const char* key;       // empty: no localised label
    const char* fallback;  // the label without a key
};
TAMVELO_PRINT_CASE_BY_NAME(LabelCase)

class IconButtonLabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(IconButtonLabelTest, Label) {
    const LabelCase& c = GetParam();
    const auto key = IconButton::accessibilityLabelKey(c.icon);
    if (*c.key) {
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(*key, c.key);
        EXPECT_EQ(IconButton::accessibilityLabel(c.icon), L10n::localized(c.key));
    } else {
        EXPECT_FALSE(key.has_value());
        EXPECT_EQ(IconButton::accessibilityLabel(c.icon), c.fallback);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IconButtonLabelTest,
    testing::Values(LabelCase{"previous", "chevron.backward", "common.button.previous", ""},
                    LabelCase{"next", "chevron.forward", "common.button.next", ""},
                    LabelCase{"first", "backward.end.fill", "navigator.quickJump.first", ""},
                    LabelCase{"last", "forward.end.fill", "navigator.quickJump.last", ""},
                    LabelCase{"close", "xmark", "common.button.close", ""},
                    LabelCase{"annotate", "pencil.tip.crop.circle", "macControl.tooltip.annotate", ""},
                    LabelCase{"threeWords", "rectangle.on.rectangle", "", "rectangle on rectangle"},
                    LabelCase{"exactMatchOnly", "xmark.circle", "", "xmark circle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IconButtonTest, ActiveIsWhiteWhateverTheHover) {
    for (ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light}) {
        EXPECT_EQ(IconButton::foreground(true, false, scheme).toHex(scheme), "#FFFFFF");
        EXPECT_EQ(IconButton::foreground(true, true, scheme).toHex(scheme), "#FFFFFF");
    }
    EXPECT_EQ(IconButton::foreground(false, true, ColorScheme::Light).toHex(), "#1A1A1A");
    EXPECT_EQ(IconButton::foreground(false, false, ColorScheme::Light).toHex(), "#6B7280");
    EXPECT_FALSE(IconButton::inactiveBackground(false, ColorScheme::Dark).has_value());
    EXPECT_DOUBLE_EQ(IconButton::inactiveBackground(true, ColorScheme::Dark)->resolved(ColorScheme::Dark).opacity, 0.04);
}

TEST(DesignKitTest, SymbolSourceOnlyForKnownSymbols) {
    EXPECT_EQ(DesignKit::symbolSource("gear", QColor("#2563eb")), "image://symbol/gear?color=%23ff2563eb");
    EXPECT_TRUE(DesignKit::symbolSource("no.such.symbol", Qt::black).isEmpty());
    // Out-of-range view arguments are clamped, never read past the tables.
    EXPECT_EQ(DesignKit::buttonMetrics(99).value("horizontalPadding").toInt(), 18);
    EXPECT_EQ(DesignKit::timerMetrics(-3).value("dot").toInt(), 5);
}

}  // namespace
}  // namespace tamvelo
