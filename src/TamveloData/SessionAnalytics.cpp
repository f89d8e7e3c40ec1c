#include "TamveloData/SessionAnalytics.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

QString UserAnalytics::formattedTotalDuration() const {
    const qint64 seconds = totalSessionDurationSeconds;
    const qint64 minutes = seconds % 3600 / 60;
    if (seconds < 3600) return L10n::localizedNonisolated(QStringLiteral("duration.minutes"), {minutes});
    return L10n::localizedNonisolated(QStringLiteral("duration.hoursMinutes"), {seconds / 3600, minutes});
}

}  // namespace tamvelo
