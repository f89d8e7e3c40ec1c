#pragma once
// A callback repeated at a fixed interval on a Clock: firings stay on the grid set by
// start() (interval, 2 x interval, ...) and missed ones are skipped, never bunched up.
// Stopping, restarting or destroying the timer from its own callback is safe.
#include "Platform/Clock.h"

#include <functional>
#include <memory>

namespace tamvelo {

class RepeatingTimer {
public:
    explicit RepeatingTimer(Clock& clock = Clock::shared());
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    // (Re)starts the timer; the first firing comes one interval from now.
    void start(Clock::Duration interval, std::function<void()> callback);
    void stop();
    bool isActive() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace tamvelo
