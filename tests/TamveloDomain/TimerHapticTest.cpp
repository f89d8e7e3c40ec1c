#include "TamveloDomain/SpeechHapticPreferences.h"
#include "TamveloDomain/TimerHapticDeduplicator.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "WireTestSupport.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {

using Events = std::vector<TimerHapticEvent>;
using Alert = TimerHapticDeduplicator::CountdownAlert;

const TimerHapticEvent warning = TimerHapticEvent::countdownWarning();
const TimerHapticEvent urgent = TimerHapticEvent::countdownUrgent();
const TimerHapticEvent timeUp = TimerHapticEvent::countdownTimeUp();
TimerHapticEvent milestone(qint64 minute) { return TimerHapticEvent::milestone(minute); }

// One step of a scripted talk: the clock is read at `elapsed` minutes.
struct Step {
    qint64 elapsed;
    std::optional<qint64> target;
    Events expected;
};

struct ScriptCase {
    const char* name;
    std::vector<qint64> milestones;
    std::vector<Step> steps;
};
TAMVELO_PRINT_CASE_BY_NAME(ScriptCase)

class TimerHapticScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(TimerHapticScriptTest, ReportsEachEventOnce) {
    TimerHapticDeduplicator deduplicator(GetParam().milestones);
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        EXPECT_EQ(deduplicator.events(step.elapsed, step.target), step.expected) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TimerHapticScriptTest,
    testing::Values(
        ScriptCase{"MilestonesAscendingWhateverTheListOrder",
                   {10, 1, 5},
                   {{6, std::nullopt, {milestone(1), milestone(5)}},
                    {6, std::nullopt, {}},
                    {10, std::nullopt, {milestone(10)}}}},
        ScriptCase{"SkippedMilestonesStillReported", {5, 6, 9}, {{2, {}, {}}, {7, {}, {milestone(5), milestone(6)}}}},
        ScriptCase{"NoMilestoneBeforeTheFirstMinute", {0, 1}, {{0, {}, {}}, {1, {}, {milestone(0), milestone(1)}}}},
        ScriptCase{"RepeatedMilestoneReportedOnce", {5, 5}, {{5, {}, {milestone(5)}}}},
        ScriptCase{"CountdownStepByStep",
                   {},
                   {{0, 30, {}}, {25, 30, {warning}}, {29, 30, {urgent}}, {30, 30, {timeUp}}, {31, 30, {}}}},
        ScriptCase{"OvertimeOnAFreshRecordReportsEveryAlertInOrder", {}, {{40, 30, {warning, urgent, timeUp}}}},
        ScriptCase{"ThreeMinutesLeftAtFirstLookWarnsAtOnce", {}, {{7, 10, {warning}}}},
        ScriptCase{"MilestonesComeBeforeCountdown", {15}, {{15, 15, {milestone(15), warning, urgent, timeUp}}}},
        ScriptCase{"NoTargetOrZeroTargetNeverCounts", {}, {{100, std::nullopt, {}}, {100, 0, {}}, {100, -3, {}}}}),
    testing::PrintToStringParamName());

TEST(TimerHapticDeduplicatorTest, MarkFiredAndReset) {
    TimerHapticDeduplicator deduplicator({5, 10, 15});
    EXPECT_TRUE(deduplicator.hasFiredNothing());
    deduplicator.markFired(12, 15);
    EXPECT_FALSE(deduplicator.hasFiredNothing());
    EXPECT_EQ(deduplicator.events(13, 15), Events{});
    EXPECT_EQ(deduplicator.events(15, 15), (Events{milestone(15), urgent, timeUp}));
    deduplicator.reset();
    EXPECT_TRUE(deduplicator.hasFiredNothing());
    EXPECT_EQ(deduplicator.milestones, (std::vector<qint64>{5, 10, 15}));
    EXPECT_EQ(deduplicator.events(15, 15), (Events{milestone(5), milestone(10), milestone(15), warning, urgent, timeUp}));
    deduplicator.reset();
    EXPECT_EQ(deduplicator.events(0, std::nullopt), Events{});
    EXPECT_TRUE(deduplicator.hasFiredNothing());
}

TEST(TimerHapticDeduplicatorTest, EqualityAndCountdownAlerts) {
    TimerHapticDeduplicator a({1, 2});
    TimerHapticDeduplicator b({1, 2});
    a.events(2, {});
    EXPECT_NE(a, b);
    b.events(1, {});
    b.events(2, {});
    EXPECT_EQ(a, b);
    EXPECT_EQ(TimerHapticDeduplicator::countdownAlert(5), Alert::warning);
    EXPECT_EQ(TimerHapticDeduplicator::countdownAlert(1), Alert::urgent);
    EXPECT_EQ(TimerHapticDeduplicator::countdownAlert(0), Alert::timeUp);
    EXPECT_EQ(TimerHapticDeduplicator::countdownAlert(2), std::nullopt);
    EXPECT_NE(milestone(1), milestone(2));
    EXPECT_NE(warning, urgent);
}

TEST(SpeechHapticPreferencesTest, DefaultsLabelsAndStrictCoding) {
    const SpeechHapticPreferences& defaults = SpeechHapticPreferences::defaultPreferences();
    EXPECT_EQ(encodeWire(defaults),
              QStringLiteral(R"({"bulletTransitions":true,"timerAlerts":true,"countdownWarnings":true,)"
                             R"("bulletCountdownAlerts":[5]})"));
    EXPECT_EQ(decodeWire<SpeechHapticPreferences>(
                  R"({"bulletTransitions":false,"timerAlerts":true,"countdownWarnings":false,"bulletCountdownAlerts":[3,60]})"),
              (SpeechHapticPreferences{false, true, false, {3, 60}}));
    EXPECT_TRUE(decodeFailure<SpeechHapticPreferences>(
        R"({"bulletTransitions":true,"timerAlerts":true,"countdownWarnings":true})"));
    EXPECT_TRUE(decodeFailure<SpeechHapticPreferences>(
        R"({"bulletTransitions":true,"timerAlerts":true,"countdownWarnings":true,"bulletCountdownAlerts":[1.5]})"));
    EXPECT_EQ(SpeechHapticPreferences::countdownAlertChoices(), (std::vector<qint64>{3, 5, 10, 15, 30, 60, 120, 300}));
    QStringList labels;
    for (const qint64 seconds : {3, 30, 59, 60, 90, 300}) labels << SpeechHapticPreferences::label(seconds);
    EXPECT_EQ(labels, (QStringList{"3s", "30s", "59s", "1m", "1m", "5m"}));
}

}  // namespace
