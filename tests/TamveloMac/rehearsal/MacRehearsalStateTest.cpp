// The rehearsal's clock, pace, beeps and per-slide accounting on a manual clock (no backend:
// a rehearsal without a presentation records nothing).
#include "TamveloMac/rehearsal/MacRehearsalState.h"

#include "Platform/ManualClock.h"

#include <gtest/gtest.h>

using namespace tamvelo;
using namespace std::chrono_literals;

namespace {

struct Rehearsal {
    ManualClock clock;
    int beeps = 0;
    MacRehearsalState state{MacRehearsalState::Services{nullptr, &clock, [this] { ++beeps; }}};

    explicit Rehearsal(int targetMinutes = 15, int slides = 0) {
        state.setTargetMinutes(targetMinutes);
        state.setTotalSlides(slides);
    }
    void advance(std::chrono::milliseconds delta) { clock.advance(delta); }
};

}  // namespace

TEST(MacRehearsalStateTest, ClockFollowsTimeAndLeavesPausesOut) {
    Rehearsal r;
    r.state.start();
    EXPECT_TRUE(r.state.isActive());
    r.advance(449'700ms);
    EXPECT_EQ(r.state.elapsedSeconds(), 449);
    r.state.pause();
    EXPECT_EQ(r.state.elapsedSeconds(), 449);
    EXPECT_EQ(r.beeps, 0);
    r.advance(600s);  // paused: no tick, no time
    EXPECT_EQ(r.state.elapsedSeconds(), 449);
    r.state.resume();
    r.advance(1s);  // the first tick after resuming reaches 450, half of the target
    EXPECT_EQ(r.state.elapsedSeconds(), 450);
    EXPECT_EQ(r.beeps, 1);
    r.state.stop();
    EXPECT_FALSE(r.state.isActive());
    EXPECT_TRUE(r.state.isComplete());
    EXPECT_EQ(r.state.elapsedSeconds(), 450);
    EXPECT_EQ(r.clock.pendingCount(), 0u);  // no timer left
    r.state.reset();
    EXPECT_EQ(r.state.elapsedSeconds(), 0);
    EXPECT_FALSE(r.state.isComplete());
    EXPECT_FALSE(r.state.isActive());
}

TEST(MacRehearsalStateTest, BeepsAtHalfAMinuteBeforeAndAtTheTarget) {
    struct Case {
        int targetMinutes;
        bool paceAlerts;
        int runSeconds;
        int beeps;
    };
    const Case cases[] = {
        {15, true, 901, 3},  // 450, 840, 900
        {15, true, 899, 2},
        {2, true, 130, 2},   // half and a minute before coincide at 60, then 120
        {1, true, 70, 2},    // 30 and 60; a minute before is 0 and never sounds
        {0, true, 200, 0},
        {15, false, 901, 0},
    };
    for (const Case& c : cases) {
        Rehearsal r(c.targetMinutes);
        r.state.setPaceAlerts(c.paceAlerts);
        r.state.start();
        r.advance(std::chrono::seconds(c.runSeconds));
        EXPECT_EQ(r.beeps, c.beeps) << c.targetMinutes << " min, " << c.runSeconds << " s";
    }
}

TEST(MacRehearsalStateTest, PaceComparesSlidesWithTime) {
    struct Case {
        int targetMinutes;
        int slides;
        int slideMoves;  // next-slide presses before the time passes
        int seconds;
        MacRehearsalState::Pace pace;
    };
    using P = MacRehearsalState::Pace;
    const Case cases[] = {
        {10, 11, 6, 300, P::ahead},     // slide 7 at half time
        {10, 11, 5, 300, P::onTrack},   // slide 6
        {10, 11, 4, 300, P::behind},    // slide 5
        {10, 11, 10, 600, P::onTrack},  // the target itself is not over time
        {10, 11, 10, 601, P::overTime},
        {1, 0, 0, 59, P::onTrack},      // no slides: time alone
        {1, 1, 0, 60, P::onTrack},
        {1, 1, 0, 61, P::overTime},
        {0, 5, 3, 500, P::onTrack},     // no target
    };
    for (const Case& c : cases) {
        Rehearsal r(c.targetMinutes, c.slides);
        r.state.start();
        for (int i = 0; i < c.slideMoves; ++i) r.state.nextSlide();
        r.advance(std::chrono::seconds(c.seconds));
        EXPECT_EQ(r.state.pace(), c.pace) << c.targetMinutes << " min, slide " << r.state.currentSlide() << ", " << c.seconds << " s";
    }
}

TEST(MacRehearsalStateTest, TimePerSlideCountsFinishedStretches) {
    Rehearsal r(15, 10);
    r.state.start();
    EXPECT_EQ(r.state.currentSlide(), 1);
    r.state.previousSlide();  // nothing before slide 1
    EXPECT_EQ(r.state.currentSlide(), 1);
    r.advance(12'500ms);
    r.state.nextSlide();
    r.advance(3s);
    r.state.previousSlide();
    EXPECT_EQ(r.state.slideTimings(), (std::map<int, double>{{1, 12.5}, {2, 3.0}}));
    r.advance(2s);
    r.state.pause();  // the paused stretch counts
    r.state.nextSlide();  // ignored while paused
    EXPECT_EQ(r.state.currentSlide(), 1);
    EXPECT_EQ(r.state.slideTimings(), (std::map<int, double>{{1, 14.5}, {2, 3.0}}));
    r.state.resume();
    for (int i = 0; i < 20; ++i) r.state.nextSlide();
    EXPECT_EQ(r.state.currentSlide(), 10);  // never past the last slide

    Rehearsal empty(15, 0);
    empty.state.start();
    EXPECT_EQ(empty.state.currentSlide(), 0);
    empty.state.nextSlide();
    empty.state.pause();
    EXPECT_TRUE(empty.state.slideTimings().empty());
    EXPECT_FALSE(empty.state.recording());  // no presentation: nothing is recorded
}

TEST(MacRehearsalStateTest, FiguresAndFormats) {
    struct Time {
        int seconds;
        const char* text;
    };
    for (const Time& t : {Time{0, "0:00"}, Time{59, "0:59"}, Time{65, "1:05"}, Time{3599, "59:59"}, Time{3600, "1:00:00"},
                          Time{3725, "1:02:05"}})
        EXPECT_EQ(MacRehearsalState::formatTime(t.seconds), QString::fromLatin1(t.text));

    Rehearsal r(5);
    EXPECT_FALSE(r.state.isCustomDuration());
    r.state.start();
    r.advance(299s);
    EXPECT_EQ(r.state.remainingSeconds(), 1);
    r.advance(2s);
    EXPECT_EQ(r.state.remainingSeconds(), 0);
    EXPECT_EQ(r.state.overtimeSeconds(), 1);
    EXPECT_EQ(r.state.formattedDifference(), QStringLiteral("0:01"));
    r.state.setTargetMinutes(25);
    EXPECT_TRUE(r.state.isCustomDuration());
    r.state.setTargetMinutes(0);
    EXPECT_TRUE(r.state.isCustomDuration());
    EXPECT_EQ(r.state.remainingSeconds(), 0);
    EXPECT_EQ(r.state.overtimeSeconds(), r.state.elapsedSeconds());
}
