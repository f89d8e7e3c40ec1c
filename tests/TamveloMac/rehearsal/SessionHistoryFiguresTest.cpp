// What the session history shows of its figures: slide totals and bars, minutes and seconds,
// compact durations and the trend's percentage.
#include "TamveloMac/rehearsal/MacSessionHistoryViewModel.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

SessionSlideTimingDTO visit(qint64 slide, std::optional<qint64> seconds) {
    SessionSlideTimingDTO timing;
    timing.id = QUuid::createUuid();
    timing.slideNumber = slide;
    timing.durationSeconds = seconds;
    return timing;
}

}  // namespace

TEST(SessionHistoryFiguresTest, SlideVisitsSumPerSlideInSlideOrder) {
    using Total = MacSessionHistoryViewModel::SlideTotal;
    struct Case {
        QList<SessionSlideTimingDTO> timings;
        std::vector<Total> totals;
        std::vector<double> scales;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{visit(3, 10), visit(1, 5), visit(3, 20), visit(2, std::nullopt)},
         {{1, 5}, {2, 0}, {3, 30}},
         {5.0 / 30, 0.02, 1.0}},
        {{visit(1, 30), visit(2, 120)}, {{1, 30}, {2, 120}}, {0.25, 1.0}},
        {{visit(1, 0), visit(2, 0)}, {{1, 0}, {2, 0}}, {0.02, 0.02}},
        {{visit(1, 0), visit(2, 1)}, {{1, 0}, {2, 1}}, {0.02, 1.0}},  // a largest total of 1 s is not scaled
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacSessionHistoryViewModel::slideTotals(c.timings), c.totals);
        MacSessionHistoryViewModel model(std::shared_ptr<SessionsRepository>{});
        std::optional<double> maxTotal;
        for (const Total& t : c.totals) maxTotal = std::max(maxTotal.value_or(t.seconds), t.seconds);
        for (std::size_t i = 0; i < c.totals.size(); ++i)
            EXPECT_DOUBLE_EQ(MacSessionHistoryViewModel::barScale(c.totals[i].seconds, maxTotal), c.scales[i]) << i;
    }
}

TEST(SessionHistoryFiguresTest, DurationsAndTrend) {
    struct Time {
        qint64 seconds;
        const char* text;
    };
    for (const Time& t : {Time{0, "0:00"}, Time{59, "0:59"}, Time{3600, "60:00"}, Time{3725, "62:05"}, Time{4500, "75:00"}})
        EXPECT_EQ(MacSessionHistoryViewModel::formatMinutesSeconds(t.seconds), QString::fromLatin1(t.text));
    EXPECT_EQ(MacSessionHistoryViewModel::compactDuration(60), QStringLiteral("1:00"));
    EXPECT_EQ(MacSessionHistoryViewModel::compactDuration(3725), QStringLiteral("62:05"));
    EXPECT_NE(MacSessionHistoryViewModel::compactDuration(45), MacSessionHistoryViewModel::compactDuration(44));
    EXPECT_TRUE(MacSessionHistoryViewModel::compactDuration(45).contains(QStringLiteral("45")));
    // No sign, no decimals, and C's rounding: a tie goes to the even neighbour.
    struct Trend {
        double percent;
        const char* text;
    };
    for (const Trend& t : {Trend{-12.4, "12%"}, Trend{12.4, "12%"}, Trend{0, "0%"}, Trend{12.5, "12%"},
                           Trend{-12.5, "12%"}, Trend{13.5, "14%"}, Trend{-0.5, "0%"}, Trend{0.49, "0%"},
                           Trend{1.5, "2%"}, Trend{2.5, "2%"}, Trend{99.5, "100%"}, Trend{12.500001, "13%"}})
        EXPECT_EQ(MacSessionHistoryViewModel::trendPercent(t.percent), QString::fromLatin1(t.text)) << t.percent;

    MacSessionHistoryViewModel model(std::shared_ptr<SessionsRepository>{});
    EXPECT_TRUE(model.isLoading());  // loading until the first load ends
    EXPECT_FALSE(model.analyticsMap().value(QStringLiteral("hasTrend")).toBool());
}
