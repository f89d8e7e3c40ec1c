// What the session history shows of its figures: slide totals and bars (also for a session the
// backend holds), minutes and seconds, compact durations and the trend's percentage.
#include "TamveloMac/rehearsal/MacSessionHistoryViewModel.h"

#include "Platform/ManualClock.h"
#include "TamveloData/SessionsRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"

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
    };
    const Case cases[] = {
        {{}, {}},
        {{visit(3, 10), visit(1, 5), visit(3, 20), visit(2, std::nullopt)}, {{1, 5}, {2, 0}, {3, 30}}},
        {{visit(1, 30), visit(2, 120)}, {{1, 30}, {2, 120}}},
    };
    for (const Case& c : cases) EXPECT_EQ(MacSessionHistoryViewModel::slideTotals(c.timings), c.totals);
}

TEST(SessionHistoryFiguresTest, BarsAreTheirShareOfTheLargestTotal) {
    struct Case {
        double total;
        std::optional<double> largest;
        double scale;
    };
    for (const Case& c : {Case{30, 120, 0.25}, Case{120, 120, 1.0}, Case{0, 30, 0.02}, Case{0.1, 30, 0.02},
                          Case{0, 0, 0.02}, Case{1, 1, 1.0}, Case{0, 1, 0.02}})
        EXPECT_DOUBLE_EQ(MacSessionHistoryViewModel::barScale(c.total, c.largest), c.scale) << c.total;
}

// The breakdown the history draws for a session the backend holds: one bar per slide, in slide
// order, each scaled to the largest total; an open visit counts nothing.
TEST(SessionHistoryFiguresTest, TheBreakdownScalesEachSlideToTheLargestTotal) {
    test::TestUser user = test::makeSignedInUser(QStringLiteral("Breakdown"));
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    auto sessions = std::make_shared<SessionsRepository>(*user.client, &clock);
    const PresentationSessionDTO session =
        test::awaitTask(sessions->startSession(std::nullopt, std::nullopt, SessionType::rehearsal, std::nullopt));
    for (const auto& [slide, seconds] : std::vector<std::pair<qint64, int>>{{3, 10}, {1, 5}, {3, 20}}) {
        const SessionSlideTimingDTO timing = test::awaitTask(sessions->recordSlideEnter(session.id, slide));
        clock.advance(std::chrono::seconds(seconds));
        test::awaitTask(sessions->recordSlideExit(timing.id));
    }
    test::awaitTask(sessions->recordSlideEnter(session.id, 2));

    MacSessionHistoryViewModel history(sessions);
    test::awaitTask(history.loadSlideTimings(session.id));
    QStringList bars;
    for (const QVariant& row : history.slideBreakdownRows()) {
        const QVariantMap bar = row.toMap();
        bars << QStringLiteral("%1:%2:%3:%4").arg(bar["slideNumber"].toInt()).arg(bar["seconds"].toDouble())
                    .arg(bar["timeText"].toString()).arg(bar["scale"].toDouble(), 0, 'f', 3);
    }
    EXPECT_EQ(bars, (QStringList{"1:5:0:05:0.167", "2:0:0:00:0.020", "3:30:0:30:1.000"}));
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
