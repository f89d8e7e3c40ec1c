#include "TamveloCore/DurationFormatter.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::DurationFormatter {

QString format(qint64 seconds) {
    if (seconds <= 59) return L10n::localized(QStringLiteral("duration.lessThanMinute"));
    const qint64 minutes = seconds / 60;
    if (seconds <= 3599) return L10n::localized(QStringLiteral("duration.minutes"), {minutes});
    return L10n::localized(QStringLiteral("duration.hoursMinutes"), {minutes / 60, minutes % 60});
}

std::optional<QString> formatCompact(std::optional<qint64> seconds) {
    if (!seconds || *seconds <= 0) return std::nullopt;
    const qint64 s = *seconds;
    if (s <= 59) return L10n::localized(QStringLiteral("duration.compact.secondsOnly"), {s});
    if (s % 60 == 0) return L10n::localized(QStringLiteral("duration.compact.minutesOnly"), {s / 60});
    return L10n::localized(QStringLiteral("duration.compact.minutesSeconds"), {s / 60, s % 60});
}

}  // namespace tamvelo::DurationFormatter
