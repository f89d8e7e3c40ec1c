#pragma once
// The presenter's choice of vibrations while delivering a speech.
#include "Platform/JSONFields.h"

#include <QString>
#include <vector>

namespace tamvelo {

struct SpeechHapticPreferences {
    bool bulletTransitions = true;
    bool timerAlerts = true;
    bool countdownWarnings = true;
    std::vector<qint64> bulletCountdownAlerts;  // seconds before the end of a timed bullet

    static const SpeechHapticPreferences& defaultPreferences();
    // The seconds offered for bulletCountdownAlerts, in the order shown.
    static const std::vector<qint64>& countdownAlertChoices();
    // "5s" below a minute, else whole minutes such as "1m".
    static QString label(qint64 seconds);

    TAMVELO_JSON_FIELDS(SpeechHapticPreferences, bulletTransitions, timerAlerts, countdownWarnings,
                        bulletCountdownAlerts)
};

}  // namespace tamvelo
