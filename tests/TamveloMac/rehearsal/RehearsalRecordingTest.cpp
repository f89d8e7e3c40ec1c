// A rehearsal recorded in the running stand-in: one row per stretch on a slide, closed and
// opened in the order of the changes, pauses closing and resumes reopening a row, the session
// ended with the rehearsed seconds (also when the window goes away mid-run), and what the
// history reads back, also of a rehearsal whose program was killed before it could end it.
#include "TamveloMac/rehearsal/MacRehearsalState.h"
#include "TamveloMac/rehearsal/MacSessionHistoryViewModel.h"
#include "TamveloMac/rehearsal/RehearsalRecording.h"

#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/SessionsRepository.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/RunUntil.h"

#include <gtest/gtest.h>

using namespace tamvelo;
using namespace std::chrono_literals;
using test::awaitTask;

namespace {

struct RecordedRehearsal {
    test::TestUser user = test::makeSignedInUser(QStringLiteral("Rehearser"));
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    std::shared_ptr<SessionsRepository> sessions = std::make_shared<SessionsRepository>(*user.client, &clock);
    PresentationDTO deck = makeDeck();
    std::unique_ptr<MacRehearsalState> state = std::make_unique<MacRehearsalState>(
        MacRehearsalState::Services{sessions, &clock, [] {}});
    std::shared_ptr<RehearsalRecording> recording;

    // A rehearsal still running stops with its window; its last requests finish before the
    // client they go through goes away.
    ~RecordedRehearsal() {
        state.reset();
        if (recording) test::runUntil([this] { return !recording->isBusy(); });
    }

    PresentationDTO makeDeck() {
        PresentationDTO::Insert insert;
        insert.userId = user.id();
        insert.name = QStringLiteral("Deck");
        insert.sourceFormat = SourceFormatDTO::pdf;
        return awaitTask(PresentationsRepository(*user.client).create(insert));
    }
    void start(int slides) {
        state->setPresentationId(deck.id);
        state->setTotalSlides(slides);
        state->start();
        recording = state->recording();
        settle();
    }
    // Lets the backend steps asked for so far finish, so the clock moves between requests.
    void settle() { ASSERT_TRUE(test::runUntil([this] { return !recording->isBusy(); })); }
    void wait(std::chrono::seconds seconds) { clock.advance(seconds); }
    QList<SessionSlideTimingDTO> rows(const QUuid& session) { return awaitTask(sessions->fetchSlideTimings(session)); }
    PresentationSessionDTO sessionRow() {
        const QList<PresentationSessionDTO> listed = awaitTask(sessions->fetchSessions(deck.id));
        EXPECT_EQ(listed.size(), 1);
        return listed.value(0);
    }
};

QList<qint64> slideNumbers(const QList<SessionSlideTimingDTO>& rows) {
    QList<qint64> numbers;
    for (const SessionSlideTimingDTO& row : rows) numbers.append(row.slideNumber);
    return numbers;
}

QList<qint64> durations(const QList<SessionSlideTimingDTO>& rows) {
    QList<qint64> seconds;
    for (const SessionSlideTimingDTO& row : rows) seconds.append(row.durationSeconds.value_or(-1));
    return seconds;
}

}  // namespace

TEST(RehearsalRecordingTest, RowsFollowSlidesPausesAndTheStop) {
    RecordedRehearsal r;
    r.start(3);
    ASSERT_TRUE(r.recording->session());
    const QUuid session = r.recording->session()->id;
    r.wait(10s);
    r.state->nextSlide();
    r.settle();
    r.wait(5s);
    r.state->pause();
    r.settle();
    r.wait(100s);  // paused: neither rehearsed nor on a row
    r.state->resume();
    r.settle();
    r.wait(7s);
    r.state->nextSlide();
    r.settle();
    r.wait(3s);
    r.state->stop();
    r.settle();

    const QList<SessionSlideTimingDTO> rows = r.rows(session);
    EXPECT_EQ(slideNumbers(rows), (QList<qint64>{1, 2, 2, 3}));
    EXPECT_EQ(durations(rows), (QList<qint64>{10, 5, 7, 3}));
    const PresentationSessionDTO ended = r.sessionRow();
    EXPECT_EQ(ended.id, session);
    EXPECT_EQ(ended.sessionType, SessionType::rehearsal);
    EXPECT_EQ(ended.deviceType, DeviceType::macos);
    EXPECT_EQ(ended.durationSeconds, 25);
    EXPECT_TRUE(ended.endedAt);

    // Again: a new run is a new session.
    r.state->reset();
    r.state->start();
    ASSERT_NE(r.state->recording(), r.recording);
    r.recording = r.state->recording();
    r.settle();
    r.state->stop();
    r.settle();
    EXPECT_EQ(awaitTask(r.sessions->fetchSessions(r.deck.id)).size(), 2);
}

TEST(RehearsalRecordingTest, QuickChangesReachTheBackendInOrder) {
    RecordedRehearsal r;
    r.start(5);
    const QUuid session = r.recording->session()->id;
    // Asked for at once: each waits for the one before.
    r.state->nextSlide();
    r.state->nextSlide();
    r.state->previousSlide();
    r.state->nextSlide();
    r.state->nextSlide();
    r.settle();
    const QList<SessionSlideTimingDTO> rows = r.rows(session);
    EXPECT_EQ(slideNumbers(rows), (QList<qint64>{1, 2, 3, 2, 3, 4}));
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) EXPECT_TRUE(rows[i].exitedAt) << i;
    EXPECT_FALSE(rows.last().exitedAt);  // still on slide 4
    EXPECT_EQ(r.recording->openRowId(), rows.last().id);
}

TEST(RehearsalRecordingTest, ClosingTheWindowMidRunEndsTheSession) {
    RecordedRehearsal r;
    r.start(4);
    r.wait(8s);
    r.state->nextSlide();
    r.settle();
    r.wait(4s);
    r.state.reset();  // the window goes away with its rehearsal still running
    r.settle();
    const PresentationSessionDTO ended = r.sessionRow();
    EXPECT_EQ(ended.durationSeconds, 12);
    EXPECT_TRUE(ended.endedAt);
    const QList<SessionSlideTimingDTO> rows = r.rows(ended.id);
    EXPECT_EQ(durations(rows), (QList<qint64>{8, 4}));
}

TEST(RehearsalRecordingTest, StopWhilePausedSendsNoSecondExit) {
    RecordedRehearsal r;
    LogCapture logs;
    r.start(2);
    r.wait(6s);
    r.state->pause();
    r.settle();
    r.state->stop();
    r.settle();
    const PresentationSessionDTO ended = r.sessionRow();
    EXPECT_EQ(ended.durationSeconds, 6);
    EXPECT_EQ(durations(r.rows(ended.id)), (QList<qint64>{6}));
    EXPECT_TRUE(logs.messages(QStringLiteral("MacRehearsalState")).filter(QStringLiteral("Failed")).isEmpty());
}

TEST(RehearsalRecordingTest, HistoryShowsTheSessionAndSumsItsSlides) {
    RecordedRehearsal r;
    r.start(3);
    r.wait(4s);
    r.state->nextSlide();
    r.settle();
    r.wait(6s);
    r.state->previousSlide();
    r.settle();
    r.wait(5s);
    r.state->stop();
    r.settle();

    MacSessionHistoryViewModel history(r.sessions);
    EXPECT_TRUE(history.isLoading());
    awaitTask(history.load(r.deck.id));
    EXPECT_FALSE(history.isLoading());
    ASSERT_EQ(history.sessions().size(), 1);
    EXPECT_EQ(history.analytics().totalSessions, 1);
    EXPECT_EQ(history.analytics().bestDurationSeconds, 15);
    awaitTask(history.loadSlideTimings(history.sessions().first().id));
    EXPECT_FALSE(history.isLoadingTimings());
    EXPECT_EQ(MacSessionHistoryViewModel::slideTotals(history.slideTimings()),
              (std::vector<MacSessionHistoryViewModel::SlideTotal>{{1, 9.0}, {2, 6.0}}));
    const QVariantList bars = history.slideBreakdownRows();
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].toMap().value(QStringLiteral("timeText")).toString(), QStringLiteral("0:09"));
    EXPECT_DOUBLE_EQ(bars[0].toMap().value(QStringLiteral("scale")).toDouble(), 1.0);

    // A later request for another session's timings wins, whichever answers last.
    const QUuid other = awaitTask(r.sessions->startSession(r.deck.id, std::nullopt, SessionType::rehearsal, DeviceType::macos)).id;
    history.startLoadSlideTimings(history.sessions().first().id.toString());
    history.startLoadSlideTimings(other.toString());
    ASSERT_TRUE(test::runUntil([&history] { return !history.isLoadingTimings(); }));
    EXPECT_TRUE(history.slideTimings().isEmpty());
}

TEST(RehearsalRecordingTest, AKilledRehearsalStillShowsInTheHistory) {
    RecordedRehearsal r;
    // The program dies while slide 1 is on screen: the session and its open row are never ended.
    auto killed = std::make_shared<RehearsalRecording>(r.sessions, r.deck.id, Logger(QStringLiteral("test"), QStringLiteral("kill")));
    killed->start(1);
    ASSERT_TRUE(test::runUntil([&killed] { return !killed->isBusy(); }));
    ASSERT_TRUE(killed->openRowId());
    killed.reset();

    // The next start of the program reads it like any other.
    const std::unique_ptr<BackendClient> again = test::makeStandInClient();
    test::signInThroughClient(*again, r.user.email, QStringLiteral("Rehearser"));
    MacSessionHistoryViewModel history(std::make_shared<SessionsRepository>(*again));
    LogCapture logs;
    awaitTask(history.load(r.deck.id));
    ASSERT_EQ(history.sessions().size(), 1);
    EXPECT_FALSE(history.sessions().first().durationSeconds);
    const QVariantMap row = history.sessionRows().first().toMap();
    EXPECT_EQ(row.value(QStringLiteral("durationText")).toString(), QStringLiteral("-"));
    awaitTask(history.loadSlideTimings(history.sessions().first().id));
    EXPECT_EQ(MacSessionHistoryViewModel::slideTotals(history.slideTimings()),
              (std::vector<MacSessionHistoryViewModel::SlideTotal>{{1, 0.0}}));
    EXPECT_TRUE(logs.messages(QStringLiteral("Analytics")).isEmpty());
}
