#pragma once
// One pending callback on a Clock, cancelled when the timer is restarted, cancelled or
// destroyed. The callback may destroy the timer that ran it.
#include "Platform/Clock.h"

#include <functional>

namespace tamvelo {

class ClockTimer {
public:
    explicit ClockTimer(Clock& clock) : m_clock(&clock) {}
    ~ClockTimer() { cancel(); }
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    void start(Clock::Duration delay, std::function<void()> callback);
    void cancel();
    bool isActive() const { return m_id != 0; }

private:
    Clock* m_clock;
    Clock::TimerId m_id = 0;
};

}  // namespace tamvelo
