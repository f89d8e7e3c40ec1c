#include "Platform/ManualClock.h"
#include "Platform/RepeatingTimer.h"
#include "Platform/SystemClock.h"
#include "Platform/TaskHandle.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QStringList>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

TEST(ManualClockTest, SleepersResumeInDeadlineOrderWithReadingsAtTheirDeadline) {
    ManualClock clock;
    const auto start = clock.monotonicNow();
    QStringList order;
    std::vector<Clock::Duration> wokeAt;
    std::vector<TaskHandle> tasks;
    for (const auto& [name, delay] : std::vector<std::pair<QString, Clock::Duration>>{
             {"3s", 3s}, {"1s first", 1s}, {"2s", 2s}, {"1s second", 1s}, {"500ms", 500ms}}) {
        tasks.push_back(startTask([&, name, delay](CancellationToken token) -> QCoro::Task<> {
            co_await clock.sleep(delay, token);
            order << name;
            wokeAt.push_back(clock.monotonicNow() - start);
        }));
    }
    clock.advance(10s);
    EXPECT_EQ(order, (QStringList{"500ms", "1s first", "1s second", "2s", "3s"}));
    EXPECT_EQ(wokeAt, (std::vector<Clock::Duration>{500ms, 1s, 1s, 2s, 3s}));
    EXPECT_EQ(clock.monotonicNow() - start, Clock::Duration(10s));
}

TEST(ManualClockTest, OneSecondTickerTicksTenTimesInTenVirtualSeconds) {
    ManualClock clock;
    const auto start = clock.monotonicNow();
    std::vector<Clock::Duration> ticks;
    const TaskHandle ticker = startTask([&](CancellationToken token) -> QCoro::Task<> {
        for (;;) {
            co_await clock.sleep(1s, token);
            ticks.push_back(clock.monotonicNow() - start);
        }
    });
    clock.advance(10s);
    ASSERT_EQ(ticks.size(), 10u);
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], Clock::Duration(std::chrono::seconds(i + 1)));
    clock.advance(500ms);
    EXPECT_EQ(ticks.size(), 10u);
    ticker.cancel();
    QCoro::waitFor(ticker.finished());
    clock.advance(10s);
    EXPECT_EQ(ticks.size(), 10u);
}

TEST(ManualClockTest, AdvanceMovesEveryReadingAndSystemSleepOnlyWallAndContinuous) {
    const QDateTime wallStart = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    ManualClock clock(wallStart);
    const auto monotonic = clock.monotonicNow();
    const auto continuous = clock.continuousNow();
    EXPECT_EQ(clock.now(), wallStart);
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);

    clock.advance(1500ms);
    EXPECT_EQ(clock.now(), wallStart.addMSecs(1500));
    EXPECT_EQ(clock.monotonicNow() - monotonic, Clock::Duration(1500ms));
    EXPECT_EQ(clock.continuousNow() - continuous, Clock::Duration(1500ms));

    bool fired = false;
    clock.schedule(1s, [&] { fired = true; });
    clock.simulateSystemSleep(1h);
    EXPECT_EQ(clock.now(), wallStart.addMSecs(1500).addSecs(3600));
    EXPECT_EQ(clock.monotonicNow() - monotonic, Clock::Duration(1500ms));
    EXPECT_EQ(clock.continuousNow() - continuous, Clock::Duration(1h + 1500ms));
    EXPECT_FALSE(fired);
    clock.advance(1s);
    EXPECT_TRUE(fired);
}

TEST(ManualClockTest, CallbacksMayScheduleAndCancelOthersWhileTimeAdvances) {
    ManualClock clock;
    QStringList log;
    Clock::TimerId doomed = 0;
    clock.schedule(1s, [&] {
        log << "first";
        clock.cancelScheduled(doomed);
        clock.schedule(500ms, [&] { log << "scheduled by first"; });
    });
    doomed = clock.schedule(1200ms, [&] { log << "cancelled"; });
    clock.schedule(2s, [&] { log << "last"; });
    clock.advance(0s);
    EXPECT_TRUE(log.isEmpty());
    clock.advance(3s);
    EXPECT_EQ(log, (QStringList{"first", "scheduled by first", "last"}));
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(RepeatingTimerTest, FiresOnItsGridAndStopsFromItsOwnCallback) {
    ManualClock clock;
    const auto start = clock.monotonicNow();
    std::vector<Clock::Duration> firings;
    RepeatingTimer timer(clock);
    timer.start(1s, [&] {
        firings.push_back(clock.monotonicNow() - start);
        if (firings.size() == 3) timer.stop();
    });
    EXPECT_TRUE(timer.isActive());
    clock.advance(10s);
    EXPECT_EQ(firings, (std::vector<Clock::Duration>{1s, 2s, 3s}));
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(clock.pendingCount(), 0u);

    firings.clear();
    timer.start(2s, [&] { firings.push_back(clock.monotonicNow() - start); });
    clock.advance(5s);
    EXPECT_EQ(firings, (std::vector<Clock::Duration>{12s, 14s}));
}

TEST(RepeatingTimerTest, DestroyingTheTimerCancelsItsNextFiring) {
    ManualClock clock;
    int firings = 0;
    {
        RepeatingTimer timer(clock);
        timer.start(1s, [&] { ++firings; });
        clock.advance(1s);
    }
    clock.advance(5s);
    EXPECT_EQ(firings, 1);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// A clock that goes ends its sleepers as cancelled, and their frames (with what they hold)
// are freed, on either kind of clock.
TEST(ClockLifetimeTest, DestroyingAClockEndsTheTasksSleepingOnIt) {
    std::vector<std::unique_ptr<Clock>> clocks;
    clocks.push_back(std::make_unique<ManualClock>());
    clocks.push_back(std::make_unique<SystemClock>());
    for (auto& clock : clocks) {
        auto held = std::make_shared<int>(1);
        const std::weak_ptr<int> watch = held;
        TaskHandle sleeper = startTask([&clock, held = std::move(held)](CancellationToken token) -> QCoro::Task<> {
            co_await clock->sleep(1h, token);
        });
        clock.reset();
        EXPECT_FALSE(sleeper.isFinished());  // never inside the destructor
        for (int i = 0; i < 10 && !sleeper.isFinished(); ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(sleeper.isFinished());
        EXPECT_TRUE(sleeper.isCancelled());
        EXPECT_FALSE(sleeper.failure());
        EXPECT_TRUE(watch.expired());
    }
}

TEST(SharedClockTest, TestsCanReplaceAndRestoreTheSharedClock) {
    ManualClock manual;
    Clock* previous = Clock::setShared(&manual);
    EXPECT_EQ(&Clock::shared(), &manual);
    Clock::setShared(previous);
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::shared()), nullptr);
}

TEST(SystemClockTest, ReadingsComeFromTheMachine) {
    SystemClock clock;
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
    const auto monotonic = clock.monotonicNow();
    // The boot-time clock also counts suspended time, so it never trails the monotonic one.
    EXPECT_GE(clock.continuousNow(), monotonic);
    EXPECT_GE(clock.monotonicNow(), monotonic);
}

TEST(SystemClockTest, ScheduledCallbackRunsFromTheEventLoopUnlessCancelled) {
    SystemClock clock;
    bool ran = false;
    bool cancelledRan = false;
    clock.schedule(0ms, [&] { ran = true; });
    const auto cancelled = clock.schedule(0ms, [&] { cancelledRan = true; });
    clock.cancelScheduled(cancelled);
    EXPECT_FALSE(ran);  // never inside schedule()
    QCoro::waitFor(startTask([&](CancellationToken token) -> QCoro::Task<> { co_await clock.sleep(0ms, token); })
                       .finished());
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cancelledRan);
}

}  // namespace
}  // namespace tamvelo
