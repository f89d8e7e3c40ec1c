#include "Platform/SystemClock.h"

#include <QTimer>

#include <time.h>

namespace tamvelo {

namespace {

Clock::Duration readClock(clockid_t id) {
    timespec value{};
    clock_gettime(id, &value);
    return std::chrono::seconds(value.tv_sec) + std::chrono::nanoseconds(value.tv_nsec);
}

}  // namespace

SystemClock::SystemClock() = default;
SystemClock::~SystemClock() = default;

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

Clock::Duration SystemClock::monotonicNow() const { return readClock(CLOCK_MONOTONIC); }

Clock::Duration SystemClock::continuousNow() const { return readClock(CLOCK_BOOTTIME); }

Clock::TimerId SystemClock::schedule(Duration delay, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Round up: a timer never fires before its time has fully passed.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    timer->setInterval(milliseconds);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id, callback = std::move(callback)] {
        const auto found = m_timers.find(id);
        if (found == m_timers.end()) return;
        // The timer is still emitting: delete it later, and keep the callback alive here.
        found->second.release()->deleteLater();
        m_timers.erase(found);
        callback();
    });
    timer->start();
    m_timers.emplace(id, std::move(timer));
    return id;
}

void SystemClock::cancelScheduled(TimerId id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) return;
    QTimer* timer = found->second.release();
    m_timers.erase(found);
    timer->stop();
    // It may be cancelled from its own callback chain: never delete it synchronously.
    timer->deleteLater();
}

}  // namespace tamvelo
