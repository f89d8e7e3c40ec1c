#pragma once
// A clock that moves only when a test says so. advance() moves all three readings together
// and runs every scheduled callback that falls due, in deadline order (ties in the order
// they were scheduled), synchronously, each with the readings set to its own deadline. A
// sleeper woken this way resumes inside advance(), so a ticker over ten virtual seconds
// runs at once and the same way every time.
#include "Platform/Clock.h"

#include <map>
#include <utility>

namespace tamvelo {

class ManualClock final : public Clock {
public:
    // Readings start at `wallStart` and at an arbitrary non-zero monotonic origin.
    explicit ManualClock(QDateTime wallStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));

    QDateTime now() const override;
    Duration monotonicNow() const override { return m_monotonic; }
    Duration continuousNow() const override { return m_continuous; }
    TimerId schedule(Duration delay, std::function<void()> callback) override;
    void cancelScheduled(TimerId id) override;

    // Moves time forward by `delta` (advance(0) runs callbacks that are already due).
    void advance(Duration delta);
    // Sets the wall clock alone, as when the user changes the system time.
    void setWallTime(const QDateTime& time);
    // The machine sleeps for `duration`: wall and continuous time move, monotonic time and
    // scheduled callbacks do not.
    void simulateSystemSleep(Duration duration);
    // Scheduled callbacks that have not run yet.
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    void moveBy(Duration delta);

    Duration m_wall;  // since the Unix epoch
    Duration m_monotonic;
    Duration m_continuous;
    TimerId m_nextId = 1;
    std::map<std::pair<Duration, TimerId>, std::function<void()>> m_pending;
};

}  // namespace tamvelo
