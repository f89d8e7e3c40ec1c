#include "Platform/RepeatingTimer.h"

#include <algorithm>

namespace tamvelo {

struct RepeatingTimer::State : std::enable_shared_from_this<State> {
    explicit State(Clock& c) : clock(c) {}

    Clock& clock;
    Clock::Duration interval{};
    Clock::Duration deadline{};
    Clock::TimerId pending = 0;
    std::function<void()> callback;
    bool active = false;

    void scheduleNext() {
        pending = clock.schedule(deadline - clock.monotonicNow(), [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->fire();
        });
    }

    void fire() {
        if (!active) return;
        const auto now = clock.monotonicNow();
        deadline += interval;
        if (deadline <= now) deadline += interval * ((now - deadline) / interval + 1);
        // Scheduled before the callback runs, so that the callback can stop or restart it.
        scheduleNext();
        const auto run = callback;
        run();
    }

    void stop() {
        if (pending != 0) clock.cancelScheduled(pending);
        pending = 0;
        active = false;
    }
};

RepeatingTimer::RepeatingTimer(Clock& clock) : m_state(std::make_shared<State>(clock)) {}

RepeatingTimer::~RepeatingTimer() { m_state->stop(); }

void RepeatingTimer::start(Clock::Duration interval, std::function<void()> callback) {
    m_state->stop();
    m_state->interval = std::max(interval, Clock::Duration(std::chrono::milliseconds(1)));
    m_state->callback = std::move(callback);
    m_state->active = true;
    m_state->deadline = m_state->clock.monotonicNow() + m_state->interval;
    m_state->scheduleNext();
}

void RepeatingTimer::stop() { m_state->stop(); }

bool RepeatingTimer::isActive() const { return m_state->active; }

}  // namespace tamvelo
