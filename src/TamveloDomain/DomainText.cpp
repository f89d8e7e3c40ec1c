#include "TamveloDomain/DomainText.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::DomainText {

QString localizedNonisolated(const QString& key) { return L10n::localizedNonisolated(key); }

QString localizedFormat(const QString& key, const QString& argument) {
    return L10n::localizedNonisolated(key, {FormatArgument(argument)});
}

QString localizedMinutesSeconds(const QString& key, qint64 minutes, qint64 seconds, const QString& text) {
    // Only the forms with a text ("+m:ss") take one; "%d:%02d" takes the two numbers alone.
    if (!L10n::localizedNonisolated(key).contains(QLatin1String("%@")))
        return L10n::localizedNonisolated(key, {FormatArgument(minutes), FormatArgument(seconds)});
    return L10n::localizedNonisolated(key, {FormatArgument(text), FormatArgument(minutes), FormatArgument(seconds)});
}

}  // namespace tamvelo::DomainText
