#include "TamveloCore/AssignIfChanged.h"
#include "TamveloCore/DurationFormatter.h"
#include "TamveloCore/FeatureFlags.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct DurationCase {
    const char* name;
    qint64 seconds;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(DurationCase)

class DurationFormatTest : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationFormatTest, LongForm) { EXPECT_EQ(DurationFormatter::format(GetParam().seconds), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Seconds, DurationFormatTest,
    testing::Values(DurationCase{"zero", 0, "Less than a minute"}, DurationCase{"negative", -5, "Less than a minute"},
                    DurationCase{"fiftyNine", 59, "Less than a minute"}, DurationCase{"oneMinute", 60, "1 min"},
                    DurationCase{"dropsSeconds", 119, "1 min"}, DurationCase{"justUnderAnHour", 3599, "59 min"},
                    DurationCase{"oneHour", 3600, "1 h 0 min"}, DurationCase{"hourAndMinute", 3660, "1 h 1 min"},
                    DurationCase{"twoHoursTwoMinutes", 7325, "2 h 2 min"}));

struct CompactCase {
    const char* name;
    std::optional<qint64> seconds;
    std::optional<QString> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(CompactCase)

class CompactDurationTest : public testing::TestWithParam<CompactCase> {};

TEST_P(CompactDurationTest, CompactForm) {
    EXPECT_EQ(DurationFormatter::formatCompact(GetParam().seconds), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, CompactDurationTest,
    testing::Values(CompactCase{"none", std::nullopt, std::nullopt}, CompactCase{"zero", 0, std::nullopt},
                    CompactCase{"negative", -1, std::nullopt}, CompactCase{"seconds", 45, "45s"},
                    CompactCase{"wholeMinutes", 120, "2m"}, CompactCase{"minutesAndSeconds", 125, "2m 5s"},
                    CompactCase{"noHours", 3600, "60m"}, CompactCase{"overAnHour", 3725, "62m 5s"}));

struct RelativeCase {
    const char* name;
    qint64 offsetSeconds;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(RelativeCase)

class RelativeDateTest : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeDateTest, AbbreviatedUnits) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    EXPECT_EQ(RelativeDateFormatter::format(now.addSecs(GetParam().offsetSeconds), now, "en"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, RelativeDateTest,
    testing::Values(RelativeCase{"now", 0, "in 0 sec."}, RelativeCase{"secondsAgo", -30, "30 sec. ago"},
                    RelativeCase{"minutesAgo", -300, "5 min. ago"}, RelativeCase{"inHours", 7200, "in 2 hr."},
                    RelativeCase{"oneDayAgo", -86400, "1 day ago"}, RelativeCase{"daysAgo", -3 * 86400, "3 days ago"},
                    RelativeCase{"weeks", -14 * 86400, "2 wk. ago"}, RelativeCase{"months", -65 * 86400, "2 mo. ago"},
                    RelativeCase{"years", 800 * 86400, "in 2 yr."}));

TEST(FeatureFlagsTest, BuildTimeValues) {
    static_assert(FeatureFlags::enableRehearsalMode && FeatureFlags::enableTVL && !FeatureFlags::enableDemoMode);
    SUCCEED();
}

struct Observed {
    int value = 0;
    int writes = 0;
    bool operator==(int other) const { return value == other; }
    Observed& operator=(int v) {
        value = v;
        ++writes;
        return *this;
    }
};

TEST(AssignIfChangedTest, WritesOnlyADifferentValue) {
    Observed target;
    EXPECT_FALSE(assignIfChanged(0, target));
    EXPECT_EQ(target.writes, 0);
    EXPECT_TRUE(assignIfChanged(3, target));
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(target.value, 3);
    QString text = "a";
    EXPECT_FALSE(assignIfChanged(QString("a"), text));
    EXPECT_TRUE(assignIfChanged(QString("b"), text));
}

}  // namespace
}  // namespace tamvelo
