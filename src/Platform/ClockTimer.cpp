#include "Platform/ClockTimer.h"

namespace tamvelo {

void ClockTimer::start(Clock::Duration delay, std::function<void()> callback) {
    cancel();
    m_id = m_clock->schedule(delay, [this, callback = std::move(callback)] {
        m_id = 0;
        callback();  // may destroy this timer: nothing of it is touched afterwards
    });
}

void ClockTimer::cancel() {
    if (m_id == 0) return;
    m_clock->cancelScheduled(m_id);
    m_id = 0;
}

}  // namespace tamvelo
