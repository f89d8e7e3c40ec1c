#pragma once
// Time as the application sees it: three readings and one-shot scheduled callbacks, behind
// an interface so that tests can drive time with ManualClock instead of waiting for it.
// Used on the main thread only.
#include "Platform/CancellationToken.h"

#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tamvelo {

class Clock;

namespace detail {
struct SleepState;
}

// What `co_await clock.sleep(...)` waits on. Throws CancellationError when the token is
// cancelled before or during the sleep.
class SleepAwaiter {
public:
    SleepAwaiter(Clock& clock, std::chrono::nanoseconds delay, CancellationToken token);
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> coroutine);
    void await_resume();

private:
    Clock& m_clock;
    std::chrono::nanoseconds m_delay;
    CancellationToken m_token;
    std::shared_ptr<detail::SleepState> m_state;
};

class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    using TimerId = std::uint64_t;

    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    // Tasks still sleeping on this clock end as cancelled (CancellationError), from the event
    // loop: their time will never come.
    virtual ~Clock();

    // Wall-clock time in UTC; may jump when the user or the network sets the time.
    virtual QDateTime now() const = 0;
    // Time since an arbitrary origin that never goes back and stops while the system sleeps.
    virtual Duration monotonicNow() const = 0;
    // Like monotonicNow(), but keeps counting while the system sleeps (CLOCK_BOOTTIME).
    virtual Duration continuousNow() const = 0;

    // Calls `callback` on the main thread once `delay` has passed on the monotonic reading.
    virtual TimerId schedule(Duration delay, std::function<void()> callback) = 0;
    // Drops a scheduled callback that has not run; unknown or spent ids are ignored.
    virtual void cancelScheduled(TimerId id) = 0;

    // Suspends the calling task for `delay`, measured from now.
    SleepAwaiter sleep(Duration delay, CancellationToken token = CancellationToken()) {
        return SleepAwaiter(*this, delay, std::move(token));
    }

    // The process-wide clock: the system clock unless a test installed another one.
    static Clock& shared();
    // Installs `clock` as the shared clock (the caller keeps ownership); null restores the
    // system clock. Returns the clock that was installed before.
    static Clock* setShared(Clock* clock);

private:
    friend class SleepAwaiter;
    std::vector<std::weak_ptr<detail::SleepState>> m_sleepers;
};

}  // namespace tamvelo
