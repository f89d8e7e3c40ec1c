#pragma once
// A date relative to a reference date in abbreviated units ("5 min. ago", "in 2 days"), in
// the application language. GUI thread.
#include <QDateTime>
#include <QString>

namespace tamvelo::RelativeDateFormatter {

QString format(const QDateTime& date, const QDateTime& relativeTo);
// The same for a given language code.
QString format(const QDateTime& date, const QDateTime& relativeTo, const QString& language);

}  // namespace tamvelo::RelativeDateFormatter
