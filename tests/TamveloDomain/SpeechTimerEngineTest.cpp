#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "TamveloDomain/SpeechTimerEngine.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "WireTestSupport.h"

using namespace std::chrono_literals;
using namespace tamvelo;

namespace {

SpeechBullet bullet(qint64 id, std::optional<qint64> duration) {
    return SpeechBullet{id, std::nullopt, QStringLiteral("Point %1").arg(id), duration, std::nullopt};
}

std::vector<SpeechBullet> bullets(std::initializer_list<std::optional<qint64>> durations) {
    std::vector<SpeechBullet> list;
    qint64 id = 1;
    for (const auto& d : durations) list.push_back(bullet(id++, d));
    return list;
}

class SpeechTimerEngineTest : public testing::Test {
protected:
    ~SpeechTimerEngineTest() override {
        // Cancelled tick tasks wake on the event loop; let them finish inside the test.
        engine.disconnect();  // observers of a test capture its locals
        engine.end();
        QCoreApplication::processEvents();
    }
    void ticks(int count) { clock.advance(std::chrono::seconds(count)); }
    QStringList lines() const { return capture.messages(QStringLiteral("SpeechTimer")); }

    LogCapture capture;
    ManualClock clock;
    SpeechTimerEngine engine{Logger(QStringLiteral("com.tamvelo.test"), QStringLiteral("SpeechTimer")), clock};
};

TEST_F(SpeechTimerEngineTest, FreshEngineIsIdleAndRefusesToStart) {
    EXPECT_EQ(engine.state(), SpeechDeliveryState::idle);
    EXPECT_FALSE(engine.hasSpeech());
    EXPECT_TRUE(engine.autoAdvance());
    EXPECT_EQ(engine.formattedElapsedTime(), QStringLiteral("0:00"));
    EXPECT_FALSE(engine.formattedRemainingTime());
    engine.start();
    engine.restart();
    EXPECT_EQ(engine.state(), SpeechDeliveryState::idle);
    EXPECT_FALSE(engine.hasTimerTask());
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Cannot start delivery: no speech loaded"),
                                    QStringLiteral("Cannot restart delivery: no speech loaded")}));
    EXPECT_EQ(capture.records().at(0).level, LogLevel::Error);
}

TEST_F(SpeechTimerEngineTest, TimedBulletAdvancesBeforeTheTickCallbackAndUntimedOneNeverDoes) {
    std::vector<std::pair<qint64, qint64>> advances;
    std::vector<std::pair<qint64, qint64>> seenAtTick;  // index and bullet seconds as onTick sees them
    engine.setOnAutoAdvance([&](qint64 from, qint64 to) { advances.emplace_back(from, to); });
    engine.setOnTick([&] { seenAtTick.emplace_back(engine.currentBulletIndex(), engine.bulletElapsedSeconds()); });
    engine.load(QStringLiteral("Keynote talk"), bullets({2, std::nullopt, 3}));
    const QDateTime startedAt = clock.now();
    engine.start();
    EXPECT_EQ(engine.sessionStartedAt(), startedAt);
    ticks(2);
    EXPECT_EQ(engine.currentBulletIndex(), 1);
    EXPECT_EQ(engine.overallElapsedSeconds(), 2);
    EXPECT_EQ(engine.bulletElapsedSeconds(), 0);
    EXPECT_EQ(advances, (std::vector<std::pair<qint64, qint64>>{{0, 1}}));
    EXPECT_EQ(seenAtTick, (std::vector<std::pair<qint64, qint64>>{{0, 1}, {1, 0}}));
    ticks(100);
    EXPECT_EQ(engine.currentBulletIndex(), 1);
    EXPECT_EQ(engine.bulletElapsedSeconds(), 100);
    EXPECT_FALSE(engine.currentBulletRemainingSeconds());
    EXPECT_EQ(engine.formattedElapsedTime(), QStringLiteral("1:42"));
    EXPECT_EQ(advances.size(), 1u);
    EXPECT_EQ(lines().first(), QStringLiteral("Loading speech: <private> with 3 bullets"));
    EXPECT_TRUE(lines().contains(QStringLiteral("Next bullet: 2/3")));
}

TEST_F(SpeechTimerEngineTest, LastBulletRunsOverWithAPlusSign) {
    engine.load(QStringLiteral("Talk"), bullets({1, 90}));
    engine.start();
    ticks(1);
    ASSERT_EQ(engine.currentBulletIndex(), 1);
    ticks(30);
    EXPECT_EQ(engine.formattedRemainingTime(), QStringLiteral("1:00"));
    EXPECT_DOUBLE_EQ(engine.currentBulletProgress(), 30.0 / 90.0);
    ticks(60);
    EXPECT_EQ(engine.formattedRemainingTime(), QStringLiteral("0:00"));
    ticks(5);
    EXPECT_EQ(engine.currentBulletIndex(), 1);
    EXPECT_EQ(engine.currentBulletRemainingSeconds(), -5);
    EXPECT_EQ(engine.formattedRemainingTime(), QStringLiteral("+0:05"));
    EXPECT_DOUBLE_EQ(engine.currentBulletProgress(), 1.0);
    EXPECT_EQ(engine.state(), SpeechDeliveryState::delivering);
}

TEST_F(SpeechTimerEngineTest, WithoutAutoAdvanceATimedBulletKeepsCounting) {
    engine.load(QStringLiteral("Talk"), bullets({3, 3}));
    engine.setAutoAdvance(false);
    engine.start();
    ticks(65);
    EXPECT_EQ(engine.currentBulletIndex(), 0);
    EXPECT_EQ(engine.currentBulletRemainingSeconds(), -62);
    EXPECT_EQ(engine.formattedRemainingTime(), QStringLiteral("+1:02"));
    EXPECT_EQ(engine.formattedElapsedTime(), QStringLiteral("1:05"));
}

TEST_F(SpeechTimerEngineTest, ZeroDurationCountsAsUntimed) {
    engine.load(QStringLiteral("Talk"), bullets({0, 5}));
    engine.start();
    ticks(10);
    EXPECT_EQ(engine.currentBulletIndex(), 0);
    EXPECT_FALSE(engine.currentBulletRemainingSeconds());
    EXPECT_FALSE(engine.formattedRemainingTime());
    EXPECT_DOUBLE_EQ(engine.currentBulletProgress(), 0.0);
}

TEST_F(SpeechTimerEngineTest, PauseKeepsCountersAndLosesTheFractionOfASecond) {
    int tickCalls = 0;
    engine.setOnTick([&] { ++tickCalls; });
    engine.load(QStringLiteral("Talk"), bullets({std::nullopt}));
    engine.start();
    ticks(3);
    clock.advance(500ms);
    engine.pause();
    EXPECT_FALSE(engine.hasTimerTask());
    EXPECT_TRUE(engine.isActive());
    ticks(10);  // no clock runs while paused
    EXPECT_EQ(engine.overallElapsedSeconds(), 3);
    capture.clear();
    engine.start();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Resumed speech delivery")});
    clock.advance(999ms);  // the half second before the pause does not count
    EXPECT_EQ(engine.overallElapsedSeconds(), 3);
    clock.advance(1ms);
    EXPECT_EQ(engine.overallElapsedSeconds(), 4);
    EXPECT_EQ(engine.bulletElapsedSeconds(), 4);
    EXPECT_EQ(tickCalls, 4);
    capture.clear();
    engine.start();
    engine.pause();
    engine.pause();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Paused speech delivery")});
}

TEST_F(SpeechTimerEngineTest, StartWhileDeliveringChangesNothing) {
    engine.load(QStringLiteral("Talk"), bullets({std::nullopt}));
    engine.start();
    clock.advance(1500ms);
    capture.clear();
    int changes = 0;
    QObject::connect(&engine, &SpeechTimerEngine::willChange, [&] { ++changes; });
    engine.start();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(changes, 0);
    clock.advance(500ms);  // the running clock keeps its rhythm
    EXPECT_EQ(engine.overallElapsedSeconds(), 2);
}

TEST_F(SpeechTimerEngineTest, RestartFromPausedDeliversFromTheFirstBullet) {
    engine.load(QStringLiteral("Talk"), bullets({2, 2, 2}));
    engine.start();
    ticks(3);
    engine.pause();
    clock.advance(10s);
    const QDateTime restartedAt = clock.now();
    engine.restart();
    EXPECT_EQ(engine.state(), SpeechDeliveryState::delivering);
    EXPECT_EQ(engine.currentBulletIndex(), 0);
    EXPECT_EQ(engine.overallElapsedSeconds(), 0);
    EXPECT_EQ(engine.bulletElapsedSeconds(), 0);
    EXPECT_EQ(engine.sessionStartedAt(), restartedAt);
    EXPECT_EQ(lines().last(), QStringLiteral("Restarted speech delivery from beginning"));
    ticks(1);
    EXPECT_EQ(engine.overallElapsedSeconds(), 1);
}

TEST_F(SpeechTimerEngineTest, RestartReplacesTheRunningClock) {
    engine.load(QStringLiteral("Talk"), bullets({std::nullopt}));
    engine.start();
    clock.advance(700ms);
    engine.restart();
    clock.advance(700ms);  // the old clock would have ticked here
    EXPECT_EQ(engine.overallElapsedSeconds(), 0);
    clock.advance(300ms);
    EXPECT_EQ(engine.overallElapsedSeconds(), 1);
    EXPECT_EQ(clock.pendingCount(), 1u);  // one sleeping tick, never two
}

struct UpdateCase {
    const char* name;
    qint64 startIndex;
    std::size_t newCount;
    qint64 expectedIndex;
    const char* expectedLine;
};
TAMVELO_PRINT_CASE_BY_NAME(UpdateCase)

class SpeechTimerUpdateTest : public SpeechTimerEngineTest, public testing::WithParamInterface<UpdateCase> {};

TEST_P(SpeechTimerUpdateTest, KeepsTheIndexInRangeAndResetsOnlyTheBulletCounter) {
    const UpdateCase& c = GetParam();
    engine.load(QStringLiteral("Talk"), bullets({std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt}));
    engine.start();
    engine.jump(c.startIndex);
    ticks(7);
    std::vector<SpeechBullet> replacement;
    for (std::size_t i = 0; i < c.newCount; ++i) replacement.push_back(bullet(qint64(10 + i), std::nullopt));
    engine.updateBullets(replacement);
    EXPECT_EQ(engine.currentBulletIndex(), c.expectedIndex);
    EXPECT_EQ(engine.bulletElapsedSeconds(), 0);
    EXPECT_EQ(engine.overallElapsedSeconds(), 7);
    EXPECT_EQ(engine.state(), SpeechDeliveryState::delivering);
    EXPECT_EQ(engine.speechName(), QStringLiteral("Talk"));
    EXPECT_EQ(engine.currentBullet().has_value(), c.newCount > 0);
    EXPECT_EQ(lines().last(), QString::fromUtf8(c.expectedLine));
    ticks(1);
    EXPECT_EQ(engine.overallElapsedSeconds(), 8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeechTimerUpdateTest,
    testing::Values(UpdateCase{"ShorterList", 4, 3, 2, "Updated bullets in-place: 3 bullets, index at 2"},
                    UpdateCase{"LongEnough", 4, 6, 4, "Updated bullets in-place: 6 bullets, index at 4"},
                    UpdateCase{"EmptyList", 4, 0, 0, "Updated bullets in-place: 0 bullets, index at 0"}),
    testing::PrintToStringParamName());

TEST_F(SpeechTimerEngineTest, ManualNavigationGuardsAndNeverAdvancesByItself) {
    int autoAdvances = 0;
    engine.setOnAutoAdvance([&](qint64, qint64) { ++autoAdvances; });
    engine.load(QStringLiteral("Talk"), bullets({5, 5, 5}));
    capture.clear();
    engine.previous();
    engine.next();
    engine.next();
    engine.next();
    engine.jump(-1);
    engine.jump(3);
    engine.jump(0);
    EXPECT_EQ(engine.currentBulletIndex(), 0);
    EXPECT_EQ(engine.state(), SpeechDeliveryState::ready);
    EXPECT_EQ(autoAdvances, 0);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Already at first bullet"), QStringLiteral("Next bullet: 2/3"),
                                    QStringLiteral("Next bullet: 3/3"), QStringLiteral("Already at last bullet"),
                                    QStringLiteral("Jump to bullet: 1/3")}));
    EXPECT_EQ(engine.upcomingBullet()->id, 2);
    engine.jump(2);
    EXPECT_FALSE(engine.upcomingBullet());
}

TEST_F(SpeechTimerEngineTest, EndLogsTheElapsedTimeAndResetsAllButTheOwnersSettings) {
    int tickCalls = 0;
    engine.setOnTick([&] { ++tickCalls; });
    engine.setAutoAdvance(false);
    engine.load(QStringLiteral("Talk"), bullets({5}));
    engine.start();
    ticks(65);
    capture.clear();
    engine.end();
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records().front().format, QStringLiteral("Ending speech delivery (elapsed: %s)"));
    EXPECT_EQ(capture.records().front().message, QStringLiteral("Ending speech delivery (elapsed: <private>)"));
    EXPECT_EQ(engine.state(), SpeechDeliveryState::idle);
    EXPECT_FALSE(engine.hasSpeech());
    EXPECT_TRUE(engine.speechName().isEmpty());
    EXPECT_EQ(engine.overallElapsedSeconds(), 0);
    EXPECT_FALSE(engine.sessionStartedAt());
    EXPECT_FALSE(engine.hasTimerTask());
    EXPECT_FALSE(engine.autoAdvance());
    ticks(5);
    EXPECT_EQ(tickCalls, 65);
    engine.updateBullets(bullets({std::nullopt}));  // idle with bullets starts as from ready
    engine.start();
    ticks(1);
    EXPECT_EQ(tickCalls, 66);
}

TEST_F(SpeechTimerEngineTest, LoadLeavesTheRunningClockIdleUntilTheNextStart) {
    int tickCalls = 0;
    engine.setOnTick([&] { ++tickCalls; });
    engine.load(QStringLiteral("One"), bullets({std::nullopt}));
    engine.start();
    ticks(2);
    engine.load(QStringLiteral("Two"), bullets({std::nullopt, std::nullopt}));
    EXPECT_TRUE(engine.hasTimerTask());
    ticks(3);
    EXPECT_EQ(tickCalls, 2);
    EXPECT_EQ(engine.overallElapsedSeconds(), 0);
    engine.start();
    ticks(1);
    EXPECT_EQ(engine.overallElapsedSeconds(), 1);
    EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST_F(SpeechTimerEngineTest, ObserversHearOfEveryChangeBeforeItHappens) {
    std::vector<qint64> seenBefore;
    QObject::connect(&engine, &SpeechTimerEngine::willChange,
                     [&] { seenBefore.push_back(engine.overallElapsedSeconds()); });
    engine.load(QStringLiteral("Talk"), bullets({std::nullopt}));
    engine.start();
    seenBefore.clear();
    ticks(1);
    ASSERT_FALSE(seenBefore.empty());
    EXPECT_EQ(seenBefore.front(), 0);  // notified while the old value was still in place
}

TEST(SpeechTimerEngineLifetime, DestroyingTheEngineStopsItsClock) {
    ManualClock clock;
    int tickCalls = 0;
    {
        SpeechTimerEngine engine(Logger(QStringLiteral("com.tamvelo.test"), QStringLiteral("SpeechTimer")), clock);
        engine.setOnTick([&] { ++tickCalls; });
        engine.load(QStringLiteral("Talk"), bullets({std::nullopt}));
        engine.start();
        clock.advance(1s);
    }
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(tickCalls, 1);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(SpeechTimerEngineTest, ACallbackMayPauseTheEngineFromInsideATick) {
    engine.load(QStringLiteral("Talk"), bullets({std::nullopt}));
    engine.setOnTick([&] {
        if (engine.overallElapsedSeconds() == 2) engine.pause();
    });
    engine.start();
    ticks(5);
    EXPECT_EQ(engine.overallElapsedSeconds(), 2);
    EXPECT_EQ(engine.state(), SpeechDeliveryState::paused);
}

}  // namespace
