#pragma once
// The real clocks of the machine; scheduled callbacks run from precise QTimers on the main
// thread's event loop.
#include "Platform/Clock.h"

#include <memory>
#include <unordered_map>

class QTimer;

namespace tamvelo {

class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    QDateTime now() const override;
    Duration monotonicNow() const override;
    Duration continuousNow() const override;
    TimerId schedule(Duration delay, std::function<void()> callback) override;
    void cancelScheduled(TimerId id) override;

private:
    TimerId m_nextId = 1;
    std::unordered_map<TimerId, std::unique_ptr<QTimer>> m_timers;
};

}  // namespace tamvelo
