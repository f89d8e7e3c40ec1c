// The theme's tokens in the two colour schemes.
#include "TamveloMac/kit/TamveloTheme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct TokenCase {
    const char* name;
    QString dark;  // "#RRGGBB@opacity"
    QString light;
};
TAMVELO_PRINT_CASE_BY_NAME(TokenCase)

QString describe(const Color& color, ColorScheme scheme) {
    const ColorComponents c = color.resolved(scheme);
    return color.toHex(scheme) + "@" + QString::number(c.opacity, 'g', 3);
}

class ThemeTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(ThemeTokenTest, ResolvesPerScheme) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(describe(TamveloTheme(ColorScheme::Dark).color(c.name), ColorScheme::Dark), c.dark);
    EXPECT_EQ(describe(TamveloTheme(ColorScheme::Light).color(c.name), ColorScheme::Light), c.light);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThemeTokenTest,
    testing::Values(TokenCase{"background", "#0F0F0F@1", "#F5F5F5@1"},
                    TokenCase{"backgroundSecondary", "#141414@1", "#FAFAFA@1"},
                    TokenCase{"surface", "#1A1A1A@1", "#FFFFFF@1"},
                    TokenCase{"surfaceMuted", "#1F1F1F@1", "#F9FAFB@1"},
                    TokenCase{"surfaceElevated", "#262626@1", "#FFFFFF@1"},
                    TokenCase{"textPrimary", "#FFFFFF@1", "#1A1A1A@1"},
                    TokenCase{"textSecondary", "#9CA3AF@1", "#6B7280@1"},
                    TokenCase{"textTertiary", "#6B7280@1", "#9CA3AF@1"},
                    TokenCase{"textQuaternary", "#4B5563@1", "#D1D5DB@1"},
                    TokenCase{"border", "#FFFFFF@0.1", "#000000@0.1"},
                    TokenCase{"borderSubtle", "#FFFFFF@0.06", "#000000@0.06"},
                    TokenCase{"hoverFill", "#FFFFFF@0.04", "#000000@0.03"},
                    TokenCase{"success", "#22C55E@1", "#22C55E@1"},
                    TokenCase{"danger", "#EF4444@1", "#EF4444@1"},
                    TokenCase{"dangerSubtle", "#EF4444@0.12", "#EF4444@0.12"},
                    TokenCase{"warning", "#F59E0B@1", "#F59E0B@1"},
                    TokenCase{"warningSubtle", "#F59E0B@0.12", "#F59E0B@0.12"},
                    TokenCase{"keynote", "#007AFF@1", "#007AFF@1"},
                    TokenCase{"powerPoint", "#D35230@1", "#D35230@1"},
                    TokenCase{"googleSlides", "#FBBC04@1", "#FBBC04@1"},
                    TokenCase{"glassBorderStart", "#FFFFFF@0.1", "#FFFFFF@0.5"},
                    TokenCase{"glassBorderEnd", "#FFFFFF@0.02", "#FFFFFF@0.15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThemeTest, EveryColourTokenIsListed) {
    EXPECT_EQ(TamveloTheme::colorTokenNames().size(), 22);
}

TEST(ThemeTest, FontsAndAnimationsDoNotDependOnTheScheme) {
    using F = ThemeFont;
    EXPECT_EQ(TamveloTheme::caption2Medium(), TamveloTheme::metaLabel());  // equal values, two tokens
    EXPECT_EQ(TamveloTheme::monoLarge(), (F{F::TextStyle::Title3, F::Weight::Medium, F::Design::Monospaced}));
    EXPECT_EQ(TamveloTheme::monoSmall(), (F{F::TextStyle::Caption, F::Weight::Medium, F::Design::Monospaced}));
    EXPECT_EQ(TamveloTheme::subheadlineSemibold().weight, F::Weight::Semibold);
    EXPECT_EQ(TamveloTheme::fontTokenNames().size(), 11);
    EXPECT_EQ(TamveloTheme::springQuick(), (ThemeAnimation{ThemeAnimation::Kind::Spring, 0.2, 0.9, 0}));
    EXPECT_EQ(TamveloTheme::springStandard(), (ThemeAnimation{ThemeAnimation::Kind::Spring, 0.3, 0.85, 0}));
    EXPECT_EQ(TamveloTheme::easeStandard(), (ThemeAnimation{ThemeAnimation::Kind::EaseInOut, 0, 0, 0.25}));
}

}  // namespace
}  // namespace tamvelo
