// The sessions repository and the analytics procedures against the running stand-in.
#include "TamveloData/RepositoryError.h"
#include "TamveloData/SessionsRepository.h"
#include "TamveloData/SlidesRepository.h"

#include "BackendClient/BackendClient.h"
#include "Platform/ManualClock.h"
#include "support/BackendStandIn.h"

#include "DataTestSupport.h"
#include "LibraryTestSupport.h"
#include "PgConnection.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

QByteArray sessionIdText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUtf8(); }

// A completed session as maintenance would store it, started `daysAgo` days ago.
void completedSession(const QUuid& owner, const std::optional<QUuid>& presentation, const std::optional<QUuid>& script,
                      const char* type, int daysAgo, qint64 duration, qint64 slides, qint64 perSlide) {
    test::BackendStandIn::shared().database().exec(
        "INSERT INTO public.presentation_sessions (user_id, presentation_id, script_id, session_type, started_at, "
        "ended_at, duration_seconds, slides_visited, average_time_per_slide_seconds) "
        "VALUES ($1, $2, $3, $4, now() - make_interval(days => $5::int), now(), $6::bigint, $7::bigint, $8::bigint)",
        {sessionIdText(owner), presentation ? std::optional(sessionIdText(*presentation)) : std::nullopt,
         script ? std::optional(sessionIdText(*script)) : std::nullopt, QByteArray(type), QByteArray::number(daysAgo),
         QByteArray::number(duration), QByteArray::number(slides), QByteArray::number(perSlide)});
}

TEST(SessionsBackendTest, RecordsARehearsalSlideBySlideAndEndsIt) {
    test::TestUser owner = test::makeSignedInUser("Rehearser");
    ManualClock clock(QDateTime::currentDateTimeUtc());
    SessionsRepository sessions(*owner.client, &clock);
    const PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Deck");

    const PresentationSessionDTO session =
        test::awaitTask(sessions.startSession(deck.id, std::nullopt, SessionType::rehearsal, DeviceType::macos));
    EXPECT_EQ(session.userId, owner.id());
    EXPECT_EQ(session.deviceType, DeviceType::macos);
    EXPECT_FALSE(session.endedAt);

    const SessionSlideTimingDTO one = test::awaitTask(sessions.recordSlideEnter(session.id, 1));
    clock.advance(std::chrono::seconds(12));
    test::awaitTask(sessions.recordSlideExit(one.id));
    const SessionSlideTimingDTO two = test::awaitTask(sessions.recordSlideEnter(session.id, 2));
    clock.advance(std::chrono::seconds(20));
    test::awaitTask(sessions.recordSlideExit(two.id));
    const SessionSlideTimingDTO again = test::awaitTask(sessions.recordSlideEnter(session.id, 1));
    EXPECT_EQ(one.visitNumber, 1);
    EXPECT_EQ(again.visitNumber, 2);
    EXPECT_FALSE(again.exitedAt);
    test::awaitTask(sessions.endSession(session.id, 45));

    const auto [ended, timings] = test::awaitTask(sessions.fetchSessionWithTimings(session.id));
    EXPECT_EQ(ended.durationSeconds, 45);
    EXPECT_EQ(ended.slidesVisited, 2);
    EXPECT_TRUE(ended.endedAt);
    ASSERT_EQ(timings.size(), 3);
    EXPECT_EQ(timings[0].durationSeconds, 12);
    EXPECT_EQ(timings[1].durationSeconds, 20);
    EXPECT_TRUE(timings[2].exitedAt);  // the open visit closed with the session
    EXPECT_EQ(test::awaitTask(sessions.fetchSlideTimings(session.id)), timings);
    EXPECT_THROW(test::awaitTask(sessions.fetchSessionWithTimings(QUuid::createUuid())), BackendError);

    const ScriptDTO script = test::makeScript(*owner.client, "Speech", "Words");
    test::awaitTask(sessions.startSession(std::nullopt, script.id, SessionType::speech, std::nullopt));
    test::awaitTask(sessions.startSession(deck.id, std::nullopt, SessionType::recording, std::nullopt));
    EXPECT_EQ(test::awaitTask(sessions.fetchSessions(deck.id)).size(), 1);  // rehearsals and live runs only
    EXPECT_EQ(test::awaitTask(sessions.fetchScriptSessions(script.id)).size(), 1);
    EXPECT_EQ(test::awaitTask(sessions.fetchRecentSessions(2)).size(), 2);
    EXPECT_EQ(test::awaitTask(sessions.fetchRecentSessions(10)).size(), 3);
}

TEST(SessionsBackendTest, AnalyticsFromASmallFixtureOfSessions) {
    test::TestUser owner = test::makeSignedInUser("Analyst");
    const PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Deck");
    const PresentationDTO idle = test::makeDeck(*owner.client, owner.id(), "Idle");
    test::awaitTask(SlidesRepository(*owner.client).createSlides({{deck.id, 1}, {deck.id, 2}, {deck.id, 3}, {deck.id, 4}}));
    const ScriptDTO script = test::makeScript(*owner.client, "Speech", "Words");
    // Oldest first: 400 days ago 300 s, 40 days ago 200 s, today 150 s.
    completedSession(owner.id(), deck.id, std::nullopt, "rehearsal", 400, 300, 10, 30);
    completedSession(owner.id(), deck.id, std::nullopt, "live", 40, 200, 8, 25);
    completedSession(owner.id(), deck.id, std::nullopt, "rehearsal", 0, 150, 6, 20);
    completedSession(owner.id(), std::nullopt, script.id, "speech", 0, 60, 5, 12);

    SessionsRepository sessions(*owner.client);
    const PresentationAnalytics figures = test::awaitTask(sessions.fetchPresentationAnalytics(deck.id));
    EXPECT_EQ(figures.totalSessions, 3);
    EXPECT_EQ(figures.totalDurationSeconds, 650);
    EXPECT_EQ(figures.avgDurationSeconds, 217);
    EXPECT_EQ(figures.bestDurationSeconds, 150);
    EXPECT_EQ(figures.worstDurationSeconds, 300);
    EXPECT_EQ(figures.avgSlidesVisited, 8);
    EXPECT_EQ(figures.avgTimePerSlideSeconds, 25);
    EXPECT_EQ(figures.sessionsThisWeek, 1);
    EXPECT_EQ(figures.sessionsThisMonth, 1);
    ASSERT_TRUE(figures.durationTrendPct);
    EXPECT_DOUBLE_EQ(*figures.durationTrendPct, -40.0);  // 150 against the mean 250 of the earlier runs
    ASSERT_TRUE(figures.lastSessionAt);

    const PresentationAnalytics none = test::awaitTask(sessions.fetchPresentationAnalytics(idle.id));
    EXPECT_EQ(none.totalSessions, 0);
    EXPECT_FALSE(none.durationTrendPct);
    EXPECT_FALSE(none.lastSessionAt);

    const ScriptAnalytics speech = test::awaitTask(sessions.fetchScriptAnalytics(script.id));
    EXPECT_EQ(speech.totalSessions, 1);
    EXPECT_EQ(speech.avgBulletsVisited, 5);
    EXPECT_EQ(speech.avgTimePerBulletSeconds, 12);
    EXPECT_FALSE(speech.durationTrendPct);

    const UserAnalytics user = test::awaitTask(sessions.fetchUserAnalytics());
    EXPECT_EQ(user.totalPresentations, 2);
    EXPECT_EQ(user.totalScripts, 1);
    EXPECT_EQ(user.totalSessions, 4);
    EXPECT_EQ(user.totalSessionDurationSeconds, 710);
    EXPECT_DOUBLE_EQ(user.avgPresentationSlideCount, 2.0);
}

TEST(SessionsBackendTest, CallsThatCheckTheUserSendNothingSignedOut) {
    auto client = test::makeStandInClient();
    SessionsRepository sessions(*client);
    test::ReporterScope reporting;
    EXPECT_THROW(test::awaitTask(sessions.startSession(std::nullopt, std::nullopt, SessionType::live, std::nullopt)),
                 RepositoryError);
    EXPECT_THROW(test::awaitTask(sessions.fetchUserAnalytics()), RepositoryError);
    // Sent without a session, refused by the backend's rules.
    EXPECT_THROW(test::awaitTask(sessions.endSession(QUuid::createUuid(), std::nullopt)), BackendError);
}

}  // namespace
