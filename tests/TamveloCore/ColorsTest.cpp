#include "TamveloCore/Colors.h"

#include "Platform/UserDefaults.h"
#include "TamveloCore/AppearanceProvider.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct HexCase {
    const char* name;
    QString text;
    int red, green, blue, alpha;
};
TAMVELO_PRINT_CASE_BY_NAME(HexCase)

class ColorHexTest : public testing::TestWithParam<HexCase> {};

TEST_P(ColorHexTest, ReadsComponents) {
    const HexCase& c = GetParam();
    const ColorComponents got = Color::hex(c.text).resolved(ColorScheme::Light);
    EXPECT_DOUBLE_EQ(got.red, c.red / 255.0);
    EXPECT_DOUBLE_EQ(got.green, c.green / 255.0);
    EXPECT_DOUBLE_EQ(got.blue, c.blue / 255.0);
    EXPECT_DOUBLE_EQ(got.opacity, c.alpha / 255.0);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ColorHexTest,
    testing::Values(HexCase{"sixDigits", "#2563eb", 0x25, 0x63, 0xeb, 255},
                    HexCase{"withoutHash", "2563eb", 0x25, 0x63, 0xeb, 255},
                    HexCase{"surroundingSpace", "  #2563EB\n", 0x25, 0x63, 0xeb, 255},
                    HexCase{"threeDigitsWhite", "#FFF", 255, 255, 255, 255},
                    HexCase{"threeDigitsExpand", "#888", 136, 136, 136, 255},
                    HexCase{"eightDigitsAlphaFirst", "#80FF0000", 255, 0, 0, 128},
                    HexCase{"twoDigits", "#ab", 0, 0, 0, 255},
                    HexCase{"fourDigits", "#abcd", 0, 0, 0, 255},
                    HexCase{"fiveDigits", "#abcde", 0, 0, 0, 255},
                    HexCase{"sevenDigits", "#abcdef1", 0, 0, 0, 255},
                    HexCase{"nineDigits", "#abcdef123", 0, 0, 0, 255},
                    HexCase{"empty", "", 0, 0, 0, 255},
                    HexCase{"punctuationOnly", "#!?", 0, 0, 0, 255},
                    HexCase{"nonHexLetters", "zzzzzz", 0, 0, 0, 255},
                    HexCase{"leadingDigitsOnly", "12zzzz", 0, 0, 0x12, 255},
                    HexCase{"zeroXPrefixIsArgb", "0x2563eb", 0x25, 0x63, 0xeb, 0},
                    HexCase{"innerHyphenNotTrimmed", "#256-3eb", 0, 0, 0, 255}));

TEST(ColorTest, ToHexGivesUpperCaseOpaqueDigits) {
    EXPECT_EQ(Color::hex(u"#2563eb").toHex(), "#2563EB");
    EXPECT_EQ(Color::tamveloBrandSubtle().toHex(), "#2563EB");
    EXPECT_DOUBLE_EQ(Color::tamveloBrandSubtle().resolved(ColorScheme::Light).opacity, 0.12);
    EXPECT_EQ(Color::rgb(2.0, -1.0, 0.5).toHex(), "#FF007F");  // out-of-range components clamp
}

TEST(ColorTest, AdaptiveColoursFollowTheAppearance) {
    EXPECT_EQ(Color::tamveloBrandAdaptive().toHex(ColorScheme::Light), "#2563EB");
    EXPECT_EQ(Color::tamveloBrandAdaptive().toHex(ColorScheme::Dark), "#60A5FA");
    EXPECT_EQ(Color::tamveloBackground().toHex(ColorScheme::Dark), "#09090B");
    EXPECT_EQ(Color::tamveloBrand().toHex(ColorScheme::Dark), "#2563EB");
    EXPECT_EQ(ShapeStyle::tamveloLive(), ShapeStyle::tamveloError());
    EXPECT_EQ(ShapeStyle::tamveloWaiting(), ShapeStyle::tamveloWarning());
    EXPECT_EQ(&Color::tamveloBrand(), &Color::tamveloBrand());  // stored once
    const LinearGradient gradient = tamveloBrandGradient();
    ASSERT_EQ(gradient.stops.size(), 2);
    EXPECT_EQ(gradient.stops[1], Color::tamveloCyan());
    EXPECT_EQ(gradient.start, QPointF(0, 0));
}

TEST(AppearanceProviderTest, FollowsThePreference) {
    test::ScratchDir dir;
    UserDefaults defaults(dir.file("prefs.conf"));
    AppearanceProvider provider(defaults);
    QSignalSpy schemeChanged(&provider, &AppearanceProvider::colorSchemeChanged);
    EXPECT_EQ(provider.appearance(), AppearanceProvider::System);
    provider.setAppearance(AppearanceProvider::Dark);
    EXPECT_EQ(provider.colorScheme(), ColorScheme::Dark);
    EXPECT_EQ(provider.resolve(Color::tamveloBackground()), QColor("#09090B"));
    provider.setAppearance(AppearanceProvider::Light);
    EXPECT_EQ(provider.colorScheme(), ColorScheme::Light);
    defaults.set(AppearanceProvider::kAppearanceKey, 7);  // unknown values follow the system
    EXPECT_EQ(provider.appearance(), 7);
    EXPECT_GE(schemeChanged.size(), 2);
}

}  // namespace
}  // namespace tamvelo
