#pragma once
// Localised durations from whole seconds. GUI thread (uses the application language).
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tamvelo::DurationFormatter {

// "Less than a minute", "5 min" or "2 h 3 min"; remaining seconds are dropped.
QString format(qint64 seconds);
// "45s", "2m" or "2m 5s" (no hours); no value for no duration or one of zero or less.
std::optional<QString> formatCompact(std::optional<qint64> seconds);

}  // namespace tamvelo::DurationFormatter
