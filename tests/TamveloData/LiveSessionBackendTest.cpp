// The live-session records and repository against the running stand-in: what each operation
// and procedure answers, which columns the backend keeps for itself, and the join rules.
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/RepositoryError.h"
#include "TamveloData/UUIDString.h"

#include "BackendClient/BackendClient.h"
#include "Platform/JSONCoding.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "PgConnection.h"
#include "support/BackendStandIn.h"

#include "LiveSessionTestSupport.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

// Encoding and decoding, one case per rule.
struct RecordCase {
    const char* name;
    std::function<void()> check;
};

const RecordCase kRecordCases[] = {
    {"UpdateWritesOnlyItsSetFields", [] {
         LiveSessionDTO::Update update;
         update.currentSlide = 5;
         EXPECT_EQ(sharedJSONEncoder().encode(update), R"({"current_slide":5})");
         EXPECT_EQ(sharedJSONEncoder().encode(LiveSessionDTO::Update{}), "{}");
     }},
    {"InsertWithoutNameAndCount", [] {
         const QUuid id = QUuid::fromString(QStringLiteral("0b7e4a52-0b7e-4a52-8c1d-0123456789ab"));
         const LiveSessionDTO::Insert insert{id, id, std::nullopt, std::nullopt, true, false};
         const QByteArray expected = "{\"presentation_id\":\"" + upperUUIDString(id).toLatin1() + "\",\"started_by\":\"" +
                                     upperUUIDString(id).toLatin1() +
                                     "\",\"hand_raising_enabled\":true,\"questions_allowed\":false}";
         EXPECT_EQ(sharedJSONEncoder().encode(insert), expected);
     }},
    {"SessionRowDatesWithAndWithoutFractions", [] {
         const QByteArray row = R"({"id":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab","presentation_id":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab",
            "started_by":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab","current_slide":1,"is_playing":false,
            "ended_at":"2026-12-17T08:50:01.123456+00:00","updated_at":"2026-12-17T08:50:01Z","joining_allowed":true,
            "total_slides":3,"hand_raising_enabled":true,"questions_allowed":true,"hand_raising_open":true})";
         const auto session = sharedJSONDecoder().decode<LiveSessionDTO>(row);
         EXPECT_TRUE(session.endedAt);
         EXPECT_FALSE(session.startedAt);
         QByteArray withoutCount = row;
         withoutCount.replace("\"total_slides\":3,", "");
         EXPECT_THROW(sharedJSONDecoder().decode<LiveSessionDTO>(withoutCount), json::DecodingError);
     }},
    {"HandStatusMustBeKnownDeviceTypeNeedNot", [] {
         const QByteArray hand = R"({"id":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab","session_id":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab",
            "participant_id":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab","user_id":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab",
            "position":1,"status":"raised","device_type":"toaster","raised_at":"2026-12-17T08:50:01Z"})";
         EXPECT_EQ(sharedJSONDecoder().decode<RaisedHandDTO>(hand).deviceType, QStringLiteral("toaster"));
         QByteArray unknown = hand;
         unknown.replace("\"raised\"", "\"waving\"");
         EXPECT_THROW(sharedJSONDecoder().decode<RaisedHandDTO>(unknown), json::DecodingError);
     }},
    {"RaiseResultNeedsPosition", [] {
         EXPECT_THROW(sharedJSONDecoder().decode<RaiseHandResultDTO>(R"({"hand_id":"0b7e4a52-0b7e-4a52-8c1d-0123456789ab"})"),
                      json::DecodingError);
     }},
};

class LiveSessionRecordTest : public testing::TestWithParam<RecordCase> {};
TAMVELO_PRINT_CASE_BY_NAME(RecordCase)

TEST_P(LiveSessionRecordTest, Codes) { GetParam().check(); }
INSTANTIATE_TEST_SUITE_P(Records, LiveSessionRecordTest, testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One running session with two viewers, one hand each; each case checks one operation.
struct Live {
    test::LiveSessionSetup setup;
    test::TestUser first = setup.joinedViewer(QStringLiteral("First Viewer"));
    test::TestUser second = setup.joinedViewer(QStringLiteral("Second Viewer"));
    LiveSessionRepository presenter{*setup.presenter.client};
    LiveSessionRepository firstRepo{*first.client};
    LiveSessionRepository secondRepo{*second.client};
    QUuid sessionId() const { return setup.session.id; }
};

struct OperationCase {
    const char* name;
    std::function<void(Live&)> check;
};

const OperationCase kOperationCases[] = {
    {"CreatedRowCarriesTheServersValues", [](Live& l) {
         const LiveSessionDTO& s = l.setup.session;
         EXPECT_EQ(s.startedBy, l.setup.presenter.id());
         EXPECT_TRUE(s.startedAt);
         EXPECT_FALSE(s.endedAt);
         EXPECT_EQ(s.totalSlides, 12);
         EXPECT_TRUE(s.joiningAllowed);
         EXPECT_TRUE(s.handRaisingOpen);
         EXPECT_TRUE(QRegularExpression(QStringLiteral("^[2-9A-HJ-NP-Z]{6}$")).match(l.setup.code).hasMatch());
     }},
    {"CodeIsGivenOnce", [](Live& l) {
         EXPECT_EQ(test::awaitTask(l.presenter.generateSessionCode(l.sessionId())), l.setup.code);
         EXPECT_EQ(test::awaitTask(l.presenter.fetchSession(l.sessionId()))->sessionCode, l.setup.code);
     }},
    {"JoinAnswersWhatAViewerFollows", [](Live& l) {
         test::TestUser late = test::makeSignedInUser(QStringLiteral("Late"));
         LogCapture log;
         const auto result = test::awaitTask(LiveSessionRepository(*late.client).joinSession(l.setup.code.toLower(), std::nullopt));
         EXPECT_EQ(result.sessionId, l.sessionId());
         EXPECT_EQ(result.presentationId, l.setup.deck.id);
         EXPECT_EQ(result.presentationName, QStringLiteral("Live deck"));
         EXPECT_EQ(result.totalSlides, 12);
         EXPECT_EQ(result.currentSlide, 1);
         EXPECT_TRUE(result.handRaisingOpen);
         EXPECT_FALSE(result.controlSessionId);
         EXPECT_EQ(log.messages(QStringLiteral("LiveSession")), QStringList{QStringLiteral("Joined session with code: <private>")});
     }},
    {"UnknownCodeIsNotFound", [](Live& l) {
         try {
             test::awaitTask(l.firstRepo.joinSession(QStringLiteral("222222"), std::nullopt));
             ADD_FAILURE() << "joined an unknown code";
         } catch (const RepositoryError& error) {
             EXPECT_EQ(error.kind(), RepositoryError::Kind::notFound);
         }
     }},
    {"ClosedJoiningAdmitsNoNewViewer", [](Live& l) {
         test::awaitTask(l.presenter.setJoiningAllowed(l.sessionId(), false));
         test::TestUser late = test::makeSignedInUser(QStringLiteral("Late"));
         EXPECT_THROW(test::awaitTask(LiveSessionRepository(*late.client).joinSession(l.setup.code, std::nullopt)), RepositoryError);
         // One who is in already may come back.
         EXPECT_EQ(test::awaitTask(l.firstRepo.joinSession(l.setup.code, std::nullopt)).sessionId, l.sessionId());
         EXPECT_FALSE(test::awaitTask(l.presenter.fetchSession(l.sessionId()))->joiningAllowed);
     }},
    {"JoiningByCodeIsRateLimited", [](Live& l) {
         test::TestUser guesser = test::makeSignedInUser(QStringLiteral("Guesser"));
         LiveSessionRepository repo(*guesser.client);
         for (int i = 0; i < 10; ++i) EXPECT_THROW(test::awaitTask(repo.joinSession(QStringLiteral("ZZZZZZ"), std::nullopt)), RepositoryError);
         EXPECT_THROW(test::awaitTask(repo.joinSession(l.setup.code, std::nullopt)), BackendError);
     }},
    {"JoinByPresentationNeedsTheDeck", [](Live& l) {
         EXPECT_THROW(test::awaitTask(l.firstRepo.joinByPresentation(l.setup.deck.id, std::nullopt)), BackendError);
         const auto own = test::awaitTask(l.presenter.joinByPresentation(l.setup.deck.id, QStringLiteral("macos")));
         EXPECT_EQ(own.sessionId, l.sessionId());
     }},
    {"PresenterStateWritesOnlyItsValues", [](Live& l) {
         test::awaitTask(l.presenter.updatePresenterState(l.sessionId(), 4, true, std::nullopt, std::nullopt));
         auto row = *test::awaitTask(l.presenter.fetchSession(l.sessionId()));
         EXPECT_EQ(row.currentSlide, 4);
         EXPECT_TRUE(row.isPlaying);
         EXPECT_EQ(row.presentationName, QStringLiteral("Live deck"));
         EXPECT_EQ(row.totalSlides, 12);
         test::awaitTask(l.presenter.updateCurrentSlide(l.sessionId(), 6));
         EXPECT_EQ(test::awaitTask(l.presenter.fetchSession(l.sessionId()))->currentSlide, 6);
     }},
    {"EndTakesTheServersTime", [](Live& l) {
         ManualClock past;
         past.setWallTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
         test::awaitTask(LiveSessionRepository(*l.setup.presenter.client, &past).endSession(l.sessionId()));
         EXPECT_FALSE(test::awaitTask(l.presenter.fetchSession(l.sessionId())));
         EXPECT_FALSE(test::awaitTask(l.presenter.fetchActiveSession(l.setup.deck.id)));
         const auto ended = test::BackendStandIn::shared().database().exec(
             "SELECT ended_at > now() - interval '1 minute' FROM public.presentation_live_sessions WHERE id = $1",
             {upperUUIDString(l.sessionId()).toUtf8()});
         EXPECT_EQ(ended.text(0, 0), QStringLiteral("t"));
         EXPECT_THROW(test::awaitTask(l.presenter.generateSessionCode(l.sessionId())), BackendError);
     }},
    {"ActiveSessionIsTheNewest", [](Live& l) {
         const LiveSessionDTO::Insert insert{l.setup.deck.id, l.setup.presenter.id(), std::nullopt, std::nullopt, false, false};
         const auto newer = test::awaitTask(l.presenter.createSession(insert));
         EXPECT_EQ(test::awaitTask(l.presenter.fetchActiveSession(l.setup.deck.id))->id, newer.id);
         EXPECT_FALSE(newer.handRaisingOpen);
         EXPECT_EQ(newer.totalSlides, 0);
     }},
    {"ParticipantsInJoiningOrderAndExactCount", [](Live& l) {
         const auto rows = test::awaitTask(l.presenter.fetchParticipants(l.sessionId()));
         ASSERT_EQ(rows.size(), 2);
         EXPECT_EQ(rows[0].userId, l.first.id());
         EXPECT_EQ(rows[0].role, SessionRole::viewer);
         EXPECT_EQ(rows[0].deviceType, QStringLiteral("macos"));
         EXPECT_EQ(test::awaitTask(l.presenter.countParticipants(l.sessionId())), 2);
         test::awaitTask(l.secondRepo.leaveSession(l.sessionId()));
         EXPECT_EQ(test::awaitTask(l.presenter.countParticipants(l.sessionId())), 1);
     }},
    {"HeartbeatTakesTheServersTime", [](Live& l) {
         const auto joined = test::awaitTask(l.firstRepo.joinSession(l.setup.code, std::nullopt));
         ManualClock past;
         past.setWallTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
         test::awaitTask(LiveSessionRepository(*l.first.client, &past).heartbeat(joined.participantId));
         const auto rows = test::awaitTask(l.firstRepo.fetchParticipants(l.sessionId()));
         ASSERT_EQ(rows.size(), 1);  // a viewer sees its own row only
         EXPECT_GT(*rows[0].lastHeartbeat, QDateTime::currentDateTimeUtc().addSecs(-60));
     }},
    {"RaisedHandsQueueInOrderOfAllStatuses", [](Live& l) {
         const auto one = test::awaitTask(l.firstRepo.raiseHand(l.sessionId(), QStringLiteral("Why?"), QStringLiteral("macos")));
         const auto two = test::awaitTask(l.secondRepo.raiseHand(l.sessionId(), std::nullopt, std::nullopt));
         EXPECT_EQ(one.position, 1);
         EXPECT_EQ(two.position, 2);
         EXPECT_EQ(test::awaitTask(l.firstRepo.raiseHand(l.sessionId(), std::nullopt, std::nullopt)).handId, one.handId);
         test::awaitTask(l.presenter.acknowledgeHand(one.handId));
         test::awaitTask(l.presenter.dismissHand(two.handId));
         const auto hands = test::awaitTask(l.presenter.fetchRaisedHands(l.sessionId()));
         ASSERT_EQ(hands.size(), 2);
         EXPECT_EQ(hands[0].status, HandRaiseStatus::acknowledged);
         EXPECT_TRUE(hands[0].acknowledgedAt);
         EXPECT_EQ(hands[0].question, QStringLiteral("Why?"));
         EXPECT_EQ(hands[0].displayName, QStringLiteral("First Viewer"));
         EXPECT_EQ(hands[1].status, HandRaiseStatus::dismissed);
         EXPECT_EQ(test::awaitTask(l.firstRepo.fetchRaisedHands(l.sessionId())).size(), 1);  // its own only
         test::awaitTask(l.presenter.clearAllHands(l.sessionId()));
         EXPECT_TRUE(test::awaitTask(l.presenter.fetchRaisedHands(l.sessionId())).isEmpty());
     }},
    {"LowerRemovesTheOwnHand", [](Live& l) {
         test::awaitTask(l.firstRepo.raiseHand(l.sessionId(), std::nullopt, std::nullopt));
         test::awaitTask(l.firstRepo.lowerHand(l.sessionId()));
         EXPECT_TRUE(test::awaitTask(l.presenter.fetchRaisedHands(l.sessionId())).isEmpty());
     }},
    {"ClosedHandRaisingRefusesAHand", [](Live& l) {
         test::awaitTask(l.presenter.setHandRaisingOpen(l.sessionId(), false));
         EXPECT_THROW(test::awaitTask(l.firstRepo.raiseHand(l.sessionId(), std::nullopt, std::nullopt)), BackendError);
         EXPECT_FALSE(test::awaitTask(l.presenter.fetchSession(l.sessionId()))->handRaisingOpen);
     }},
};

class LiveSessionRepositoryTest : public testing::TestWithParam<OperationCase> {};
TAMVELO_PRINT_CASE_BY_NAME(OperationCase)

TEST_P(LiveSessionRepositoryTest, Operation) {
    Live live;
    GetParam().check(live);
}
INSTANTIATE_TEST_SUITE_P(Backend, LiveSessionRepositoryTest, testing::ValuesIn(kOperationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LiveSessionRepositoryTest, QuestionsAreDroppedWhereTheSessionAllowsNone) {
    test::LiveSessionSetup setup(false);
    test::TestUser viewer = setup.joinedViewer();
    LiveSessionRepository repo(*viewer.client);
    test::awaitTask(repo.raiseHand(setup.session.id, QStringLiteral("Can I ask?"), std::nullopt));
    const auto hands = test::awaitTask(LiveSessionRepository(*setup.presenter.client).fetchRaisedHands(setup.session.id));
    ASSERT_EQ(hands.size(), 1);
    EXPECT_FALSE(hands[0].question);
}

TEST(LiveSessionRepositoryTest, ASessionWhoseCodeFailsIsEndedAgain) {
    backend::PgConnection& db = test::BackendStandIn::shared().database();
    db.exec("CREATE OR REPLACE FUNCTION public.test_refuse_code() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.session_code IS NOT NULL AND NEW.presentation_name = 'No code' THEN RAISE EXCEPTION 'refused'; END IF; "
            "RETURN NEW; END $$");
    db.exec("CREATE OR REPLACE TRIGGER test_refuse_code BEFORE UPDATE ON public.presentation_live_sessions "
            "FOR EACH ROW EXECUTE FUNCTION public.test_refuse_code()");
    test::TestUser presenter = test::makeSignedInUser(QStringLiteral("Presenter"));
    const PresentationDTO deck = test::makeDeck(*presenter.client, presenter.id(), QStringLiteral("Deck"));
    LiveSessionRepository repo(*presenter.client);
    EXPECT_THROW(test::awaitTask(repo.createSessionWithCode({deck.id, presenter.id(), QStringLiteral("No code"), 3, true, true})),
                 BackendError);
    EXPECT_FALSE(test::awaitTask(repo.fetchActiveSession(deck.id)));
    db.exec("DROP TRIGGER test_refuse_code ON public.presentation_live_sessions");
}

}  // namespace
