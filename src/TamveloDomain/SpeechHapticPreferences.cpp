#include "TamveloDomain/SpeechHapticPreferences.h"

#include "TamveloDomain/DomainText.h"

namespace tamvelo {

const SpeechHapticPreferences& SpeechHapticPreferences::defaultPreferences() {
    static const SpeechHapticPreferences value{true, true, true, {5}};
    return value;
}

const std::vector<qint64>& SpeechHapticPreferences::countdownAlertChoices() {
    static const std::vector<qint64> choices{3, 5, 10, 15, 30, 60, 120, 300};
    return choices;
}

QString SpeechHapticPreferences::label(qint64 seconds) {
    if (seconds >= 60) return DomainText::localizedFormat(QStringLiteral("%@m"), QString::number(seconds / 60));
    return DomainText::localizedFormat(QStringLiteral("%@s"), QString::number(seconds));
}

}  // namespace tamvelo
