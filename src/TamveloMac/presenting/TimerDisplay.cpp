#include "TamveloMac/presenting/TimerDisplay.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tamvelo {

QString TimerDisplay::formattedTime(double seconds) {
    std::int64_t t = 0;
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(seconds) || seconds <= 0) t = 0;
    else if (seconds >= limit) t = std::numeric_limits<std::int64_t>::max();
    else t = static_cast<std::int64_t>(seconds);  // truncates toward zero
    if (t < 3600) {
        return QStringLiteral("%1:%2").arg(t / 60, 2, 10, QLatin1Char('0')).arg(t % 60, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2:%3")
        .arg(t / 3600)
        .arg((t % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(t % 60, 2, 10, QLatin1Char('0'));
}

TimerDisplay::Metrics TimerDisplay::metrics(Size size) {
    switch (size) {
    case Size::Small: return {QStringLiteral("monoSmall"), 5, 10};
    case Size::Medium: return {QStringLiteral("monoMedium"), 6, 12};
    case Size::Large: return {QStringLiteral("monoLarge"), 8, 16};
    }
    return {QStringLiteral("monoMedium"), 6, 12};
}

}  // namespace tamvelo
