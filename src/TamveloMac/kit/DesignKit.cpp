#include "TamveloMac/kit/DesignKit.h"

#include "TamveloMac/kit/IconButton.h"
#include "TamveloMac/kit/SymbolIconSet.h"
#include "TamveloMac/kit/TamveloButton.h"
#include "TamveloMac/presenting/TimerDisplay.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace tamvelo {

namespace {

template <typename E>
E clampedEnum(int value, E last) {
    return E(std::clamp(value, 0, int(last)));
}

ColorScheme schemeOf(bool dark) { return dark ? ColorScheme::Dark : ColorScheme::Light; }

}  // namespace

QString DesignKit::formattedTime(double seconds) { return TimerDisplay::formattedTime(seconds); }

QVariantMap DesignKit::timerMetrics(int size) {
    const auto metrics = TimerDisplay::metrics(clampedEnum(size, TimerDisplay::Size::Large));
    return {{QStringLiteral("font"), metrics.fontToken},
            {QStringLiteral("dot"), metrics.dotDiameter},
            {QStringLiteral("ring"), metrics.ringDiameter}};
}

QVariantMap DesignKit::buttonMetrics(int size) {
    const auto metrics = TamveloButton::metrics(clampedEnum(size, TamveloButton::Size::Large));
    return {{QStringLiteral("horizontalPadding"), metrics.horizontalPadding},
            {QStringLiteral("verticalPadding"), metrics.verticalPadding},
            {QStringLiteral("cornerRadius"), metrics.cornerRadius},
            {QStringLiteral("iconSize"), metrics.iconSize},
            {QStringLiteral("titleSize"), metrics.titleSize},
            {QStringLiteral("titleSemibold"), metrics.titleSemibold}};
}

QVariantMap DesignKit::buttonColors(int variant, bool dark) {
    const ColorScheme scheme = schemeOf(dark);
    const auto colors = TamveloButton::colors(clampedEnum(variant, TamveloButton::Variant::Ghost), scheme);
    return {{QStringLiteral("fill"), colors.fill.toQColor(scheme)},
            {QStringLiteral("hoverFill"), colors.hoverFill.toQColor(scheme)},
            {QStringLiteral("foreground"), colors.foreground.toQColor(scheme)},
            {QStringLiteral("borderWidth"), colors.borderWidth},
            {QStringLiteral("border"), colors.border.toQColor(scheme)}};
}

QString DesignKit::iconButtonLabel(const QString& icon) { return IconButton::accessibilityLabel(icon); }

QColor DesignKit::iconButtonForeground(bool isActive, bool isHovered, bool dark) {
    return IconButton::foreground(isActive, isHovered, schemeOf(dark)).toQColor(schemeOf(dark));
}

QString DesignKit::symbolSource(const QString& name, const QColor& color) {
    if (!SymbolIconSet::contains(name)) return {};
    return QStringLiteral("image://symbol/%1?color=%2")
        .arg(name, QString::fromLatin1(QUrl::toPercentEncoding(color.name(QColor::HexArgb))));
}

bool DesignKit::hasSymbol(const QString& name) { return SymbolIconSet::contains(name); }

}  // namespace tamvelo

namespace tamvelo {

QString DesignKit::limitedText(const QString& text, int maximum) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1)
        if (++count == maximum) return text.left(graphemes.position());
    return text;
}

}  // namespace tamvelo
