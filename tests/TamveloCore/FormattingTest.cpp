#include "TamveloCore/AssignIfChanged.h"
#include "TamveloCore/DurationFormatter.h"
#include "TamveloCore/FeatureFlags.h"
#include "TamveloCore/L10n.h"
#include "TamveloCore/LocaleDigits.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloCore/RelativeDateFormatter.h"
#include "support/TestSupport.h"

#include <QTimeZone>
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
    const char* language;
    qint64 offsetSeconds;  // from the reference date; negative is in the past
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(RelativeCase)

class RelativeDateTest : public testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeDateTest, AbbreviatedUnitsInTheLanguage) {
    const QDateTime now(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);
    const RelativeCase& c = GetParam();
    EXPECT_EQ(RelativeDateFormatter::format(now.addSecs(c.offsetSeconds), now, c.language), c.expected);
}

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 86400;

INSTANTIATE_TEST_SUITE_P(
    Offsets, RelativeDateTest,
    testing::Values(
        // English: the largest whole unit, the rest dropped; the same moment has just happened.
        RelativeCase{"enNow", "en", 0, "0 sec. ago"}, RelativeCase{"enSecondAhead", "en", 1, "in 1 sec."},
        RelativeCase{"enSeconds", "en", -30, "30 sec. ago"},
        RelativeCase{"enDropsSeconds", "en", -119, "1 min. ago"}, RelativeCase{"enMinutes", "en", -5 * kMinute, "5 min. ago"},
        RelativeCase{"enHours", "en", 2 * kHour, "in 2 hr."}, RelativeCase{"enOneDay", "en", -kDay, "1 day ago"},
        RelativeCase{"enDayAndAHalf", "en", -kDay - 12 * kHour, "1 day ago"},
        RelativeCase{"enDays", "en", -3 * kDay, "3 days ago"}, RelativeCase{"enTenDaysIsAWeek", "en", 10 * kDay, "in 1 wk."},
        RelativeCase{"enWeeks", "en", -14 * kDay, "2 wk. ago"}, RelativeCase{"enMonths", "en", -65 * kDay, "2 mo. ago"},
        RelativeCase{"enYears", "en", 800 * kDay, "in 2 yr."},
        // Russian: one, few and many forms.
        RelativeCase{"ruOneMinute", "ru", -kMinute, "1 мин. назад"},
        RelativeCase{"ruFewDays", "ru", -3 * kDay, "3 дн. назад"},
        RelativeCase{"ruManyMinutes", "ru", -11 * kMinute, "11 мин. назад"},
        RelativeCase{"ruFutureWeeks", "ru", 21 * kDay, "через 3 нед."},
        // Arabic: zero, one, two, few, many and other, with Arabic-Indic digits.
        RelativeCase{"arZero", "ar", 0, "قبل ٠ ثانية"},
        RelativeCase{"arOne", "ar", -kMinute, "قبل دقيقة واحدة"},
        RelativeCase{"arTwo", "ar", -2 * kMinute, "قبل دقيقتين"},
        RelativeCase{"arFew", "ar", -3 * kMinute, "قبل ٣ دقائق"},
        RelativeCase{"arMany", "ar", -11 * kMinute, "قبل ١١ دقيقة"},
        RelativeCase{"arFutureWeeks", "ar", 21 * kDay, "خلال ٣ أسابيع"},
        // Polish and Czech: few and many; German, French, Japanese and traditional Chinese.
        RelativeCase{"plFewDays", "pl", -3 * kDay, "3 dni temu"},
        RelativeCase{"plYears", "pl", 800 * kDay, "za 2 lata"},
        RelativeCase{"csOneDay", "cs", -kDay, "před 1 dnem"},
        RelativeCase{"deDays", "de", -3 * kDay, "vor 3 Tagen"},
        RelativeCase{"frHours", "fr", 2 * kHour, "dans 2\u00a0h"},
        RelativeCase{"jaMonths", "ja", -65 * kDay, "2 か月前"},
        RelativeCase{"zhHantHours", "zh-Hant", 2 * kHour, "2 小時後"},
        RelativeCase{"zhHansHours", "zh", 2 * kHour, "2小时后"}));

struct CalendarCase {
    const char* name;
    QDateTime date;
    QDateTime reference;
    QString expected;
};
TAMVELO_PRINT_CASE_BY_NAME(CalendarCase)

class RelativeDateCalendarTest : public testing::TestWithParam<CalendarCase> {};

TEST_P(RelativeDateCalendarTest, CountsCalendarUnits) {
    const CalendarCase& c = GetParam();
    EXPECT_EQ(RelativeDateFormatter::format(c.date, c.reference, "en"), c.expected);
}

QDateTime utc(int year, int month, int day, int hour = 12) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, RelativeDateCalendarTest,
    testing::Values(
        // 31 days, but one calendar month; 29 days from the end of January are a month too.
        CalendarCase{"monthOf31Days", utc(2026, 2, 28), utc(2026, 3, 31), "1 mo. ago"},
        CalendarCase{"endOfJanuaryToMarch", utc(2026, 3, 1), utc(2026, 1, 31), "in 1 mo."},
        CalendarCase{"justUnderAMonth", utc(2026, 4, 14), utc(2026, 3, 15, 13), "in 4 wk."},
        // A new year two hours away is two hours, not a year.
        CalendarCase{"acrossNewYear", utc(2027, 1, 1, 1), utc(2026, 12, 31, 23), "in 2 hr."},
        CalendarCase{"justUnderAYear", utc(2025, 7, 16), utc(2026, 7, 15), "11 mo. ago"}));

TEST(RelativeDateFormatterTest, CountsDaysInTheReferenceTimeZone) {
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid()) GTEST_SKIP() << "no time zone data";
    // Clocks go forward early on 29 March 2026: noon to noon is one day of 23 hours.
    const QDateTime reference(QDate(2026, 3, 29), QTime(12, 0), berlin);
    const QDateTime date(QDate(2026, 3, 28), QTime(12, 0), berlin);
    ASSERT_EQ(date.secsTo(reference), 23 * kHour);
    EXPECT_EQ(RelativeDateFormatter::format(date, reference, "en"), "1 day ago");
    EXPECT_EQ(RelativeDateFormatter::format(date.toUTC(), reference, "en"), "1 day ago");
}

TEST(RelativeDateFormatterTest, FollowsTheApplicationLanguageOnEachCall) {
    LocalizationManager& manager = LocalizationManager::shared();
    const QString original = manager.currentLocale();
    const QDateTime now(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);
    const QDateTime fiveMinutesAgo = now.addSecs(-5 * kMinute);
    manager.setLocale("ru");
    EXPECT_EQ(RelativeDateFormatter::format(fiveMinutesAgo, now), "5 мин. назад");
    manager.setLocale("de");
    EXPECT_EQ(RelativeDateFormatter::format(fiveMinutesAgo, now), "vor 5 Min.");
    manager.setLocale("en");
    EXPECT_EQ(RelativeDateFormatter::format(fiveMinutesAgo, now), "5 min. ago");
    manager.setLocale(original);
}

// A count shown beside a relative date is written in the date's digits: each language's own
// where its dates use them, ASCII where they do; only the digits change.
TEST(LocaleDigitsTest, CountsTakeTheDigitsOfTheRelativeDates) {
    const QDateTime now(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* language;
        QString expected;
    };
    const Case cases[] = {{"en", "30 slides \u2022 2 h 05"}, {"ar", "\u0663\u0660 slides \u2022 \u0662 h \u0660\u0665"},
                          {"bn", "\u09e9\u09e6 slides \u2022 \u09e8 h \u09e6\u09eb"}, {"de", "30 slides \u2022 2 h 05"},
                          {"zh-Hant", "30 slides \u2022 2 h 05"}, {"no-such", "30 slides \u2022 2 h 05"}};
    for (const Case& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        EXPECT_EQ(LocaleDigits::apply(QStringLiteral("30 slides \u2022 2 h 05"), language), c.expected) << c.language;
        const QString date = RelativeDateFormatter::format(now.addSecs(-3 * kHour), now, language);
        EXPECT_TRUE(date.contains(LocaleDigits::apply(QStringLiteral("3"), language))) << c.language << " " << date.toStdString();
    }
    LocalizationManager& manager = LocalizationManager::shared();
    const QString original = manager.currentLocale();
    manager.setLocale("ar");
    EXPECT_EQ(LocaleDigits::count(QStringLiteral("common.slidesCount"), 30), QString::fromUtf8("\u0663\u0660 شريحة"));
    manager.setLocale("en");
    EXPECT_EQ(LocaleDigits::count(QStringLiteral("common.slidesCount"), 30), QStringLiteral("30 slides"));
    manager.setLocale(original);
}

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
