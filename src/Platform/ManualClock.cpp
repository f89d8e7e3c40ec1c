#include "Platform/ManualClock.h"

#include <algorithm>

namespace tamvelo {

namespace {
constexpr Clock::Duration kMonotonicOrigin = std::chrono::seconds(1000);
}

ManualClock::ManualClock(QDateTime wallStart)
    : m_wall(std::chrono::milliseconds(wallStart.toMSecsSinceEpoch())),
      m_monotonic(kMonotonicOrigin),
      m_continuous(kMonotonicOrigin) {}

QDateTime ManualClock::now() const {
    return QDateTime::fromMSecsSinceEpoch(std::chrono::floor<std::chrono::milliseconds>(m_wall).count(),
                                          Qt::UTC);
}

Clock::TimerId ManualClock::schedule(Duration delay, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    m_pending.emplace(std::make_pair(m_monotonic + std::max(delay, Duration::zero()), id), std::move(callback));
    return id;
}

void ManualClock::cancelScheduled(TimerId id) {
    std::erase_if(m_pending, [id](const auto& entry) { return entry.first.second == id; });
}

void ManualClock::advance(Duration delta) {
    const Duration target = m_monotonic + std::max(delta, Duration::zero());
    // Callbacks may schedule or cancel others: look the earliest one up afresh each time.
    while (!m_pending.empty() && m_pending.begin()->first.first <= target) {
        auto entry = m_pending.extract(m_pending.begin());
        moveBy(std::max(Duration::zero(), entry.key().first - m_monotonic));
        entry.mapped()();
    }
    moveBy(target - m_monotonic);
}

void ManualClock::moveBy(Duration delta) {
    m_monotonic += delta;
    m_continuous += delta;
    m_wall += delta;
}

void ManualClock::setWallTime(const QDateTime& time) {
    m_wall = std::chrono::milliseconds(time.toMSecsSinceEpoch());
}

void ManualClock::simulateSystemSleep(Duration duration) {
    m_continuous += duration;
    m_wall += duration;
}

}  // namespace tamvelo
