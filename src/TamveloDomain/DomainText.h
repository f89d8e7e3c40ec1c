#pragma once
// Display texts of domain values. They may be produced on any thread, so they go through the
// thread-agnostic lookup; a key no table holds stands for its own text.
#include <QString>

namespace tamvelo::DomainText {

QString localizedNonisolated(const QString& key);
// The looked-up text used as a printf-style format with one text argument ("%@", "%s", "%1$@").
QString localizedFormat(const QString& key, const QString& argument);
// A clock text such as "%d:%02d" or "%@%d:%02d": the looked-up format with its optional text,
// the minutes and the seconds (two digits) filled in, in that order.
QString localizedMinutesSeconds(const QString& key, qint64 minutes, qint64 seconds, const QString& text = {});

}  // namespace tamvelo::DomainText
