#pragma once
// A date relative to a reference date as an abbreviated count of one time unit ("5 min. ago",
// "in 2 days", "5 мин. назад"), in the application language, from the relative date-time
// patterns of the locale data (ICU). The unit is the largest non-zero calendar component
// between the two dates (years, months, weeks, days, hours, minutes, seconds), counted in the
// time zone of the reference date. GUI thread.
#include <QDateTime>
#include <QString>

namespace tamvelo::RelativeDateFormatter {

// In the language of LocalizationManager::shared().
QString format(const QDateTime& date, const QDateTime& relativeTo);
// The same for a given language code ("ru", "zh-Hant").
QString format(const QDateTime& date, const QDateTime& relativeTo, const QString& language);

}  // namespace tamvelo::RelativeDateFormatter
