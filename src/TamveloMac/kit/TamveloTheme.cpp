#include "TamveloMac/kit/TamveloTheme.h"

#include <QHash>
#include <functional>

namespace tamvelo {

namespace {

const Color& white() {
    static const Color color = Color::rgb(1, 1, 1);
    return color;
}
const Color& black() {
    static const Color color = Color::rgb(0, 0, 0);
    return color;
}
// Shared surfaces and status colours: built once, on first use (thread-safe statics).
#define TAMVELO_SHARED_HEX(name, hexText) \
    const Color& name() {                 \
        static const Color color = Color::hex(u"" hexText); \
        return color;                     \
    }
TAMVELO_SHARED_HEX(darkBackground, "#0f0f0f")
TAMVELO_SHARED_HEX(lightBackground, "#f5f5f5")
TAMVELO_SHARED_HEX(darkBackgroundSecondary, "#141414")
TAMVELO_SHARED_HEX(lightBackgroundSecondary, "#fafafa")
TAMVELO_SHARED_HEX(darkSurface, "#1a1a1a")
TAMVELO_SHARED_HEX(darkSurfaceMuted, "#1f1f1f")
TAMVELO_SHARED_HEX(lightSurfaceMuted, "#f9fafb")
TAMVELO_SHARED_HEX(darkSurfaceElevated, "#262626")
TAMVELO_SHARED_HEX(sharedSuccess, "#22c55e")
TAMVELO_SHARED_HEX(sharedDanger, "#ef4444")
TAMVELO_SHARED_HEX(sharedWarning, "#f59e0b")
TAMVELO_SHARED_HEX(sharedKeynote, "#007aff")
TAMVELO_SHARED_HEX(sharedPowerPoint, "#d35230")
TAMVELO_SHARED_HEX(sharedGoogleSlides, "#fbbc04")
#undef TAMVELO_SHARED_HEX

}  // namespace

int ThemeFont::pointSize(TextStyle style) {
    // The standard sizes of the desktop text styles.
    switch (style) {
    case TextStyle::Title3: return 15;
    case TextStyle::Headline: return 13;
    case TextStyle::Subheadline: return 11;
    case TextStyle::Callout: return 12;
    case TextStyle::Footnote: return 10;
    case TextStyle::Caption: return 10;
    case TextStyle::Caption2: return 10;
    }
    return 13;
}

Color TamveloTheme::background() const { return isDark() ? darkBackground() : lightBackground(); }
Color TamveloTheme::backgroundSecondary() const {
    return isDark() ? darkBackgroundSecondary() : lightBackgroundSecondary();
}
Color TamveloTheme::surface() const { return isDark() ? darkSurface() : white(); }
Color TamveloTheme::surfaceMuted() const { return isDark() ? darkSurfaceMuted() : lightSurfaceMuted(); }
Color TamveloTheme::surfaceElevated() const { return isDark() ? darkSurfaceElevated() : white(); }
Color TamveloTheme::textPrimary() const { return isDark() ? white() : Color::hex(u"#1a1a1a"); }
Color TamveloTheme::textSecondary() const { return Color::hex(isDark() ? u"#9ca3af" : u"#6b7280"); }
Color TamveloTheme::textTertiary() const { return Color::hex(isDark() ? u"#6b7280" : u"#9ca3af"); }
Color TamveloTheme::textQuaternary() const { return Color::hex(isDark() ? u"#4b5563" : u"#d1d5db"); }
Color TamveloTheme::border() const { return (isDark() ? white() : black()).withOpacity(0.1); }
Color TamveloTheme::borderSubtle() const { return (isDark() ? white() : black()).withOpacity(0.06); }
Color TamveloTheme::hoverFill() const { return isDark() ? white().withOpacity(0.04) : black().withOpacity(0.03); }

Color TamveloTheme::success() { return sharedSuccess(); }
Color TamveloTheme::danger() { return sharedDanger(); }
Color TamveloTheme::dangerSubtle() { return sharedDanger().withOpacity(0.12); }
Color TamveloTheme::warning() { return sharedWarning(); }
Color TamveloTheme::warningSubtle() { return sharedWarning().withOpacity(0.12); }
Color TamveloTheme::keynote() { return sharedKeynote(); }
Color TamveloTheme::powerPoint() { return sharedPowerPoint(); }
Color TamveloTheme::googleSlides() { return sharedGoogleSlides(); }

using Style = ThemeFont::TextStyle;
using Weight = ThemeFont::Weight;
using Design = ThemeFont::Design;
ThemeFont TamveloTheme::subheadlineSemibold() { return {Style::Subheadline, Weight::Semibold, Design::Default}; }
ThemeFont TamveloTheme::footnoteSemibold() { return {Style::Footnote, Weight::Semibold, Design::Default}; }
ThemeFont TamveloTheme::subheadline() { return {Style::Subheadline, Weight::Regular, Design::Default}; }
ThemeFont TamveloTheme::footnote() { return {Style::Footnote, Weight::Regular, Design::Default}; }
ThemeFont TamveloTheme::caption() { return {Style::Caption, Weight::Regular, Design::Default}; }
ThemeFont TamveloTheme::captionMedium() { return {Style::Caption, Weight::Medium, Design::Default}; }
ThemeFont TamveloTheme::caption2Medium() { return {Style::Caption2, Weight::Medium, Design::Default}; }
ThemeFont TamveloTheme::metaLabel() { return {Style::Caption2, Weight::Medium, Design::Default}; }
ThemeFont TamveloTheme::monoLarge() { return {Style::Title3, Weight::Medium, Design::Monospaced}; }
ThemeFont TamveloTheme::monoMedium() { return {Style::Subheadline, Weight::Medium, Design::Monospaced}; }
ThemeFont TamveloTheme::monoSmall() { return {Style::Caption, Weight::Medium, Design::Monospaced}; }

ThemeAnimation TamveloTheme::springQuick() { return {ThemeAnimation::Kind::Spring, 0.2, 0.9, 0}; }
ThemeAnimation TamveloTheme::springStandard() { return {ThemeAnimation::Kind::Spring, 0.3, 0.85, 0}; }
ThemeAnimation TamveloTheme::easeStandard() { return {ThemeAnimation::Kind::EaseInOut, 0, 0, 0.25}; }

Color TamveloTheme::glassBorderStart() const { return white().withOpacity(isDark() ? 0.1 : 0.5); }
Color TamveloTheme::glassBorderEnd() const { return white().withOpacity(isDark() ? 0.02 : 0.15); }

namespace {

using ColorToken = std::function<Color(const TamveloTheme&)>;
const QList<std::pair<QString, ColorToken>>& colorTokens() {
    static const QList<std::pair<QString, ColorToken>> tokens = {
        {QStringLiteral("background"), &TamveloTheme::background},
        {QStringLiteral("backgroundSecondary"), &TamveloTheme::backgroundSecondary},
        {QStringLiteral("surface"), &TamveloTheme::surface},
        {QStringLiteral("surfaceMuted"), &TamveloTheme::surfaceMuted},
        {QStringLiteral("surfaceElevated"), &TamveloTheme::surfaceElevated},
        {QStringLiteral("textPrimary"), &TamveloTheme::textPrimary},
        {QStringLiteral("textSecondary"), &TamveloTheme::textSecondary},
        {QStringLiteral("textTertiary"), &TamveloTheme::textTertiary},
        {QStringLiteral("textQuaternary"), &TamveloTheme::textQuaternary},
        {QStringLiteral("border"), &TamveloTheme::border},
        {QStringLiteral("borderSubtle"), &TamveloTheme::borderSubtle},
        {QStringLiteral("hoverFill"), &TamveloTheme::hoverFill},
        {QStringLiteral("success"), [](const TamveloTheme&) { return TamveloTheme::success(); }},
        {QStringLiteral("danger"), [](const TamveloTheme&) { return TamveloTheme::danger(); }},
        {QStringLiteral("dangerSubtle"), [](const TamveloTheme&) { return TamveloTheme::dangerSubtle(); }},
        {QStringLiteral("warning"), [](const TamveloTheme&) { return TamveloTheme::warning(); }},
        {QStringLiteral("warningSubtle"), [](const TamveloTheme&) { return TamveloTheme::warningSubtle(); }},
        {QStringLiteral("keynote"), [](const TamveloTheme&) { return TamveloTheme::keynote(); }},
        {QStringLiteral("powerPoint"), [](const TamveloTheme&) { return TamveloTheme::powerPoint(); }},
        {QStringLiteral("googleSlides"), [](const TamveloTheme&) { return TamveloTheme::googleSlides(); }},
        {QStringLiteral("glassBorderStart"), &TamveloTheme::glassBorderStart},
        {QStringLiteral("glassBorderEnd"), &TamveloTheme::glassBorderEnd},
    };
    return tokens;
}

const QList<std::pair<QString, ThemeFont (*)()>>& fontTokens() {
    static const QList<std::pair<QString, ThemeFont (*)()>> tokens = {
        {QStringLiteral("subheadlineSemibold"), &TamveloTheme::subheadlineSemibold},
        {QStringLiteral("footnoteSemibold"), &TamveloTheme::footnoteSemibold},
        {QStringLiteral("subheadline"), &TamveloTheme::subheadline},
        {QStringLiteral("footnote"), &TamveloTheme::footnote},
        {QStringLiteral("caption"), &TamveloTheme::caption},
        {QStringLiteral("captionMedium"), &TamveloTheme::captionMedium},
        {QStringLiteral("caption2Medium"), &TamveloTheme::caption2Medium},
        {QStringLiteral("metaLabel"), &TamveloTheme::metaLabel},
        {QStringLiteral("monoLarge"), &TamveloTheme::monoLarge},
        {QStringLiteral("monoMedium"), &TamveloTheme::monoMedium},
        {QStringLiteral("monoSmall"), &TamveloTheme::monoSmall},
    };
    return tokens;
}

}  // namespace

const QStringList& TamveloTheme::colorTokenNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const auto& token : colorTokens()) list.append(token.first);
        return list;
    }();
    return names;
}

Color TamveloTheme::color(const QString& token) const {
    for (const auto& [name, make] : colorTokens())
        if (name == token) return make(*this);
    return black();
}

const QStringList& TamveloTheme::fontTokenNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const auto& token : fontTokens()) list.append(token.first);
        return list;
    }();
    return names;
}

ThemeFont TamveloTheme::font(const QString& token) {
    for (const auto& [name, make] : fontTokens())
        if (name == token) return make();
    return subheadline();
}

}  // namespace tamvelo
