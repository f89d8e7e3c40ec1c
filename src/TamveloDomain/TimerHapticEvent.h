#pragma once
// A vibration a presenter's device plays while a timed talk runs.
#include <QtGlobal>
#include <variant>

namespace tamvelo {

struct TimerHapticEvent {
    struct Milestone {
        qint64 minute = 0;  // the elapsed minute mark reached
        friend bool operator==(const Milestone&, const Milestone&) = default;
    };
    struct CountdownWarning {
        friend bool operator==(const CountdownWarning&, const CountdownWarning&) = default;
    };
    struct CountdownUrgent {
        friend bool operator==(const CountdownUrgent&, const CountdownUrgent&) = default;
    };
    struct CountdownTimeUp {
        friend bool operator==(const CountdownTimeUp&, const CountdownTimeUp&) = default;
    };

    std::variant<Milestone, CountdownWarning, CountdownUrgent, CountdownTimeUp> value;

    static TimerHapticEvent milestone(qint64 minute) { return {Milestone{minute}}; }
    static TimerHapticEvent countdownWarning() { return {CountdownWarning{}}; }
    static TimerHapticEvent countdownUrgent() { return {CountdownUrgent{}}; }
    static TimerHapticEvent countdownTimeUp() { return {CountdownTimeUp{}}; }

    friend bool operator==(const TimerHapticEvent&, const TimerHapticEvent&) = default;
};

}  // namespace tamvelo
