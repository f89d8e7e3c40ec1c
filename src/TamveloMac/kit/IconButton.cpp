#include "TamveloMac/kit/IconButton.h"

#include "TamveloCore/L10n.h"
#include "TamveloMac/kit/TamveloTheme.h"

namespace tamvelo {

std::optional<QString> IconButton::accessibilityLabelKey(const QString& icon) {
    static const QList<std::pair<QString, QString>> labels = {
        {QStringLiteral("chevron.backward"), QStringLiteral("common.button.previous")},
        {QStringLiteral("chevron.forward"), QStringLiteral("common.button.next")},
        {QStringLiteral("backward.end.fill"), QStringLiteral("navigator.quickJump.first")},
        {QStringLiteral("forward.end.fill"), QStringLiteral("navigator.quickJump.last")},
        {QStringLiteral("xmark"), QStringLiteral("common.button.close")},
        {QStringLiteral("pencil.tip.crop.circle"), QStringLiteral("macControl.tooltip.annotate")},
    };
    for (const auto& [symbol, key] : labels)
        if (symbol == icon) return key;
    return std::nullopt;
}

QString IconButton::accessibilityLabel(const QString& icon) {
    if (const auto key = accessibilityLabelKey(icon)) return L10n::localized(*key);
    QString label = icon;
    return label.replace(QLatin1Char('.'), QLatin1Char(' '));
}

Color IconButton::foreground(bool isActive, bool isHovered, ColorScheme scheme) {
    if (isActive) return Color::rgb(1, 1, 1);
    const TamveloTheme theme(scheme);
    return isHovered ? theme.textPrimary() : theme.textSecondary();
}

std::optional<Color> IconButton::inactiveBackground(bool isHovered, ColorScheme scheme) {
    if (!isHovered) return std::nullopt;
    return TamveloTheme(scheme).hoverFill();
}

}  // namespace tamvelo
