#include "TamveloMac/presenting/PresentationControls.h"

#include "TamveloCore/L10nAccessors.h"

#include <algorithm>

namespace tamvelo {

namespace {

const QColor kBrandPrimary(QStringLiteral("#2563eb"));

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

PresentationControls::CounterFonts PresentationControls::counterFonts(CounterSize size) {
    switch (size) {
    case CounterSize::small: return {20, 14, 12};
    case CounterSize::medium: return {32, 20, 16};
    case CounterSize::large: return {48, 26, 22};
    }
    return {32, 20, 16};
}

QVariantMap PresentationControls::counterFontSizes(int size) {
    const CounterFonts fonts = counterFonts(CounterSize(std::clamp(size, 0, 2)));
    return {{QStringLiteral("current"), fonts.current},
            {QStringLiteral("slash"), fonts.slash},
            {QStringLiteral("total"), fonts.total}};
}

QColor PresentationControls::counterColor(const QString& role, bool dark) {
    if (role == QLatin1String("slash")) return QColor(dark ? "#4b5563" : "#d1d5db");
    if (role == QLatin1String("total")) return QColor(dark ? "#9ca3af" : "#6b7280");
    return dark ? QColor(Qt::white) : QColor("#1a1a1a");
}

QString PresentationControls::counterAccessibilityLabel(qint64 current, qint64 total) {
    return L10n::Presenter::slideOf(current, total);
}

int PresentationControls::railSegmentCount(qint64 total) { return int(std::max<qint64>(total, 1)); }

double PresentationControls::railSegmentWidth(double railWidth, qint64 total) {
    // The gap term uses the real total also below 1, so an empty deck's one segment is W + 2.
    const double width = (railWidth - 2.0 * double(total - 1)) / double(std::max<qint64>(total, 1));
    return std::max(4.0, width);
}

double PresentationControls::railRowWidth(double railWidth, qint64 total) {
    const int count = railSegmentCount(total);
    return railSegmentWidth(railWidth, total) * count + 2.0 * (count - 1);
}

QColor PresentationControls::railSegmentColor(qint64 segment, qint64 current, bool dark) {
    if (railSegmentIsFilled(segment, current)) return kBrandPrimary;
    return withAlpha(dark ? QColor(Qt::white) : QColor(Qt::black), 0.1);
}

QString PresentationControls::railAccessibilityLabel() { return L10n::Accessibility::Slide::progressLabel(); }

QString PresentationControls::slideLabel(qint64 number) { return L10n::Presenter::slideLabel(number); }

QColor PresentationControls::cellBorderColor(bool selected, bool hovered, bool dark) {
    if (selected) return kBrandPrimary;
    if (hovered) return withAlpha(dark ? QColor(Qt::white) : QColor(Qt::black), 0.15);
    return QColor(Qt::transparent);
}

QColor PresentationControls::cellGlowColor(bool selected) {
    return selected ? withAlpha(kBrandPrimary, 0.25) : QColor(Qt::transparent);
}

QColor PresentationControls::cellLabelColor(bool selected, bool dark) {
    if (selected) return QColor(dark ? "#60a5fa" : "#2563eb");
    return QColor(dark ? "#6b7280" : "#9ca3af");
}

QColor PresentationControls::cellSurfaceColor(bool dark) { return QColor(dark ? "#1f1f1f" : "#f9fafb"); }

}  // namespace tamvelo
