#include "Platform/Clock.h"

#include "Platform/Error.h"
#include "Platform/MainThread.h"
#include "Platform/SystemClock.h"

namespace tamvelo {

struct detail::SleepState {
    std::coroutine_handle<> coroutine;
    bool woken = false;
    bool cancelled = false;
    Clock::TimerId timer = 0;
    CancellationToken::CallbackId cancelCallback = 0;
};

SleepAwaiter::SleepAwaiter(Clock& clock, std::chrono::nanoseconds delay, CancellationToken token)
    : m_clock(clock), m_delay(delay), m_token(std::move(token)) {}

bool SleepAwaiter::await_ready() const { return m_token.isCancelled(); }

void SleepAwaiter::await_suspend(std::coroutine_handle<> coroutine) {
    m_state = std::make_shared<detail::SleepState>();
    m_state->coroutine = coroutine;
    m_state->timer = m_clock.schedule(m_delay, [state = m_state] {
        if (state->woken) return;
        state->woken = true;
        state->coroutine.resume();
    });
    m_state->cancelCallback = m_token.onCancel([state = m_state, clock = &m_clock] {
        if (state->woken) return;
        state->woken = true;
        state->cancelled = true;
        clock->cancelScheduled(state->timer);
        detail::resumeLater(state->coroutine);
    });
    std::erase_if(m_clock.m_sleepers, [](const auto& sleeper) {
        const auto held = sleeper.lock();
        return !held || held->woken;
    });
    m_clock.m_sleepers.push_back(m_state);
}

void SleepAwaiter::await_resume() {
    if (!m_state) throw CancellationError();  // cancelled before the sleep began
    m_token.removeCallback(m_state->cancelCallback);
    if (m_state->cancelled) throw CancellationError();
}

Clock::~Clock() {
    for (const auto& sleeper : m_sleepers) {
        const auto state = sleeper.lock();
        if (!state || state->woken) continue;
        state->woken = true;
        state->cancelled = true;
        detail::resumeLater(state->coroutine);
    }
}

namespace {
Clock* g_sharedClock = nullptr;
}

Clock& Clock::shared() {
    if (g_sharedClock) return *g_sharedClock;
    static SystemClock systemClock;
    return systemClock;
}

Clock* Clock::setShared(Clock* clock) {
    Clock* previous = &shared();
    g_sharedClock = clock;
    return previous;
}

}  // namespace tamvelo
