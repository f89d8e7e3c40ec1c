#include "TamveloMac/kit/TamveloButton.h"

#include "TamveloMac/kit/TamveloTheme.h"

namespace tamvelo {

TamveloButton::Metrics TamveloButton::metrics(Size size) {
    switch (size) {
    case Size::Small: return {10, 6, 6, 10, 12, false};
    case Size::Medium: return {14, 8, 8, 12, 13, false};
    case Size::Large: return {18, 10, 10, 14, 14, true};
    }
    return metrics(Size::Medium);
}

TamveloButton::Colors TamveloButton::colors(Variant variant, ColorScheme scheme) {
    const TamveloTheme theme(scheme);
    const Color brand = Color::hex(u"#2563eb");
    const Color white = Color::rgb(1, 1, 1);
    switch (variant) {
    case Variant::Primary: return {brand, brand.withOpacity(0.9), white, 0, {}};
    case Variant::Secondary:
        return {theme.surfaceMuted(), theme.surfaceMuted().withOpacity(0.8), theme.textPrimary(), 1, theme.border()};
    case Variant::Danger:
        return {TamveloTheme::danger(), TamveloTheme::danger().withOpacity(0.9), white, 0, {}};
    case Variant::Ghost:
        return {theme.hoverFill().withOpacity(0), theme.hoverFill(), theme.textSecondary(), 0, {}};
    }
    return colors(Variant::Primary, scheme);
}

}  // namespace tamvelo
