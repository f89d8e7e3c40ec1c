#pragma once
// Makes each timer vibration happen once per talk, however often the clock is looked at:
// minute milestones and the countdown alerts near the planned end.
#include "TamveloDomain/TimerHapticEvent.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace tamvelo {

struct TimerHapticDeduplicator {
    // Minutes left at which the alert is due.
    enum class CountdownAlert { warning = 5, urgent = 1, timeUp = 0 };
    static constexpr std::array allCountdownAlerts{CountdownAlert::warning, CountdownAlert::urgent,
                                                   CountdownAlert::timeUp};
    static std::optional<CountdownAlert> countdownAlert(qint64 rawValue);

    std::vector<qint64> milestones;  // elapsed minutes, in any order
    std::set<qint64> firedMilestones;
    std::set<CountdownAlert> firedCountdownAlerts;

    explicit TimerHapticDeduplicator(std::vector<qint64> milestones = {}) : milestones(std::move(milestones)) {}

    // The events due now that were not reported since construction or reset(): milestones
    // ascending, then countdown alerts from warning to time up. `targetMinutes` is the planned
    // length of the talk; none or below 1 means no countdown.
    std::vector<TimerHapticEvent> events(qint64 elapsedMinutes, std::optional<qint64> targetMinutes);
    // Records everything due now as reported, without reporting it.
    void markFired(qint64 elapsedMinutes, std::optional<qint64> targetMinutes) {
        (void)events(elapsedMinutes, targetMinutes);
    }
    void reset();
    bool hasFiredNothing() const { return firedMilestones.empty() && firedCountdownAlerts.empty(); }

    friend bool operator==(const TimerHapticDeduplicator&, const TimerHapticDeduplicator&) = default;
};

}  // namespace tamvelo
