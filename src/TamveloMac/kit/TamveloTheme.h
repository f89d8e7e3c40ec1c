#pragma once
// The shared vocabulary of colours, type styles and motion that every view draws with, made
// from the colour scheme alone. A scheme-dependent token takes its dark value for the dark
// scheme and its light value otherwise; nothing blends between the two. Plain value.
#include "TamveloCore/Colors.h"

#include <QString>
#include <QStringList>

namespace tamvelo {

// A system font at a text style, as the views size it.
struct ThemeFont {
    enum class TextStyle { Title3, Headline, Subheadline, Callout, Footnote, Caption, Caption2 };
    enum class Weight { Regular, Medium, Semibold };
    enum class Design { Default, Monospaced };
    TextStyle style = TextStyle::Subheadline;
    Weight weight = Weight::Regular;
    Design design = Design::Default;
    bool operator==(const ThemeFont&) const = default;

    // Point size of a text style at the standard text size.
    static int pointSize(TextStyle style);
};

struct ThemeAnimation {
    enum class Kind { Spring, EaseInOut };
    Kind kind = Kind::Spring;
    double response = 0;         // spring: seconds
    double dampingFraction = 0;  // spring
    double duration = 0;         // ease: seconds
    bool operator==(const ThemeAnimation&) const = default;
};

class TamveloTheme {
public:
    explicit TamveloTheme(ColorScheme colorScheme) : m_colorScheme(colorScheme) {}
    ColorScheme colorScheme() const { return m_colorScheme; }

    Color background() const;
    Color backgroundSecondary() const;
    Color surface() const;
    Color surfaceMuted() const;
    Color surfaceElevated() const;
    Color textPrimary() const;
    Color textSecondary() const;
    Color textTertiary() const;
    Color textQuaternary() const;
    Color border() const;
    Color borderSubtle() const;
    Color hoverFill() const;

    static Color success();
    static Color danger();
    static Color dangerSubtle();
    static Color warning();
    static Color warningSubtle();
    static Color keynote();
    static Color powerPoint();
    static Color googleSlides();

    static ThemeFont subheadlineSemibold();
    static ThemeFont footnoteSemibold();
    static ThemeFont subheadline();
    static ThemeFont footnote();
    static ThemeFont caption();
    static ThemeFont captionMedium();
    static ThemeFont caption2Medium();
    static ThemeFont metaLabel();
    static ThemeFont monoLarge();
    static ThemeFont monoMedium();
    static ThemeFont monoSmall();

    static ThemeAnimation springQuick();
    static ThemeAnimation springStandard();
    static ThemeAnimation easeStandard();

    // The two stops of the frosted-card border, top-leading then bottom-trailing.
    Color glassBorderStart() const;
    Color glassBorderEnd() const;

    // Every colour token by name, in table order; for views and tests.
    static const QStringList& colorTokenNames();
    Color color(const QString& token) const;  // opaque black for an unknown name
    static const QStringList& fontTokenNames();
    static ThemeFont font(const QString& token);

private:
    bool isDark() const { return m_colorScheme == ColorScheme::Dark; }
    ColorScheme m_colorScheme;
};

}  // namespace tamvelo
