#include "TamveloDomain/TimerHapticDeduplicator.h"

#include <algorithm>

namespace tamvelo {

namespace {
TimerHapticEvent eventFor(TimerHapticDeduplicator::CountdownAlert alert) {
    switch (alert) {
    case TimerHapticDeduplicator::CountdownAlert::warning: return TimerHapticEvent::countdownWarning();
    case TimerHapticDeduplicator::CountdownAlert::urgent: return TimerHapticEvent::countdownUrgent();
    case TimerHapticDeduplicator::CountdownAlert::timeUp: break;
    }
    return TimerHapticEvent::countdownTimeUp();
}
}  // namespace

std::optional<TimerHapticDeduplicator::CountdownAlert> TimerHapticDeduplicator::countdownAlert(qint64 rawValue) {
    for (const CountdownAlert alert : allCountdownAlerts) {
        if (qint64(alert) == rawValue) return alert;
    }
    return std::nullopt;
}

std::vector<TimerHapticEvent> TimerHapticDeduplicator::events(qint64 elapsedMinutes,
                                                              std::optional<qint64> targetMinutes) {
    std::vector<TimerHapticEvent> result;
    if (elapsedMinutes >= 1) {
        std::vector<qint64> due;
        for (const qint64 minute : milestones) {
            // A list with repeats still reports each minute once.
            if (minute <= elapsedMinutes && !firedMilestones.contains(minute) &&
                std::find(due.begin(), due.end(), minute) == due.end())
                due.push_back(minute);
        }
        std::sort(due.begin(), due.end());
        for (const qint64 minute : due) {
            firedMilestones.insert(minute);
            result.push_back(TimerHapticEvent::milestone(minute));
        }
    }
    if (targetMinutes && *targetMinutes >= 1) {
        const qint64 remaining = *targetMinutes - elapsedMinutes;
        // allCountdownAlerts runs from the most minutes left to none, the order they are reported in.
        for (const CountdownAlert alert : allCountdownAlerts) {
            if (qint64(alert) >= remaining && !firedCountdownAlerts.contains(alert)) {
                firedCountdownAlerts.insert(alert);
                result.push_back(eventFor(alert));
            }
        }
    }
    return result;
}

void TimerHapticDeduplicator::reset() {
    firedMilestones.clear();
    firedCountdownAlerts.clear();
}

}  // namespace tamvelo
