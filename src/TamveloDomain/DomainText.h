#pragma once
// Display texts of domain values. They may be produced on any thread, so they go through the
// thread-agnostic lookup. Until the localisation tables are wired in, a key stands for its own
// text, which is also what the lookup answers for a key no table holds.
#include <QString>

namespace tamvelo::DomainText {

QString localizedNonisolated(const QString& key);
// The looked-up text used as a printf-style format with one text argument ("%@", "%s", "%1$@").
QString localizedFormat(const QString& key, const QString& argument);

}  // namespace tamvelo::DomainText
