// The access matrix of live sessions: the presenter, a viewer who joined by the code and a
// stranger, over every table, procedure and topic. The stranger reaches nothing; the viewer
// reads its session, its own participant and hand rows, the audience's size and the session's
// topics, and changes only its own hand and heartbeat.
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/UUIDString.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeError.h"

#include "LiveSessionTestSupport.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

enum class Who { presenter, viewer, stranger };

// The presenter's session with the viewer's hand up and a second viewer's hand.
struct Scene {
    test::LiveSessionSetup setup;
    test::TestUser viewer = setup.joinedViewer(QStringLiteral("Viewer"));
    test::TestUser other = setup.joinedViewer(QStringLiteral("Other"));
    test::TestUser stranger = test::makeSignedInUser(QStringLiteral("Stranger"));
    RaiseHandResultDTO otherHand =
        test::awaitTask(LiveSessionRepository(*other.client).raiseHand(setup.session.id, QStringLiteral("secret"), std::nullopt));
    QUuid otherParticipant = test::awaitTask(LiveSessionRepository(*other.client).fetchParticipants(setup.session.id))[0].id;
    QUuid id() const { return setup.session.id; }
    BackendClient& client(Who who) {
        return who == Who::presenter ? *setup.presenter.client : who == Who::viewer ? *viewer.client : *stranger.client;
    }
};

// Whether the call went through and gave something back.
template <typename T>
bool reached(QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            test::awaitTask(std::move(task));
            return true;
        } else {
            const T result = test::awaitTask(std::move(task));
            if constexpr (requires { result.isEmpty(); }) return !result.isEmpty();
            else if constexpr (requires { result.has_value(); }) return result.has_value();
            else if constexpr (std::is_integral_v<T>) return result > 0;
            else return true;
        }
    } catch (const std::exception&) {
        return false;
    }
}

bool joinsTopic(BackendClient& client, const QString& name) {
    RealtimeChannelOptions options;
    options.isPrivate = true;
    auto channel = client.channel(name, options);
    const bool joined = reached(channel->subscribe());
    test::awaitTask(client.removeChannel(channel));
    return joined;
}

// Rows the caller wrote by a direct table write (none when refused or filtered away).
bool wroteRows(const FilterBuilder& write) {
    try {
        const BackendResponse response = test::awaitTask(write.execute());
        return !response.data.isEmpty() && response.data != "[]";
    } catch (const std::exception&) {
        return false;
    }
}

WriteOptions rowsBack() {
    WriteOptions options;
    options.returning = Returning::Representation;
    return options;
}

struct LiveSessionAttempt {
    const char* name;
    bool presenter, viewer, stranger;  // whether each reaches it
    std::function<bool(Scene&, BackendClient&)> run;
};

const LiveSessionAttempt kLiveSessionAttempts[] = {
    {"ReadSession", true, true, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).fetchSession(s.id())); }},
    {"ReadActiveSessionOfTheDeck", true, true, false, [](Scene& s, BackendClient& c) {
         return reached(LiveSessionRepository(c).fetchActiveSession(s.setup.deck.id)); }},
    {"ReadEveryParticipant", true, false, false, [](Scene& s, BackendClient& c) {
         return test::awaitTask(LiveSessionRepository(c).fetchParticipants(s.id())).size() == 2; }},
    {"ReadOwnParticipantRow", false, true, false, [](Scene& s, BackendClient& c) {
         return test::awaitTask(LiveSessionRepository(c).fetchParticipants(s.id())).size() == 1; }},
    // The count is the whole audience's, for its members only.
    {"CountEveryParticipant", true, true, false, [](Scene& s, BackendClient& c) {
         return test::awaitTask(LiveSessionRepository(c).countParticipants(s.id())) == 2; }},
    {"ReadAnothersHand", true, false, false, [](Scene& s, BackendClient& c) {
         const auto hands = test::awaitTask(LiveSessionRepository(c).fetchRaisedHands(s.id()));
         return std::any_of(hands.begin(), hands.end(), [&](const RaisedHandDTO& h) { return h.id == s.otherHand.handId; }); }},
    {"WritePresenterState", true, false, false, [](Scene& s, BackendClient& c) {
         LiveSessionDTO::Update update;
         update.currentSlide = 42;
         FilterBuilder write = c.from("presentation_live_sessions").update(update, rowsBack());
         write.eq("id", s.id());
         return wroteRows(write); }},
    {"OpenAnotherSessionOnTheDeck", true, false, false, [](Scene& s, BackendClient& c) {
         const QUuid caller = test::awaitTask(c.auth().session()).user.id;
         return reached(LiveSessionRepository(c).createSession({s.setup.deck.id, caller, std::nullopt, std::nullopt, true, true})); }},
    {"GenerateCode", true, false, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).generateSessionCode(s.id())); }},
    {"ToggleJoining", true, false, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).setJoiningAllowed(s.id(), true)); }},
    {"ToggleHandRaising", true, false, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).setHandRaisingOpen(s.id(), true)); }},
    {"AcknowledgeHand", true, false, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).acknowledgeHand(s.otherHand.handId)); }},
    {"DismissHand", true, false, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).dismissHand(s.otherHand.handId)); }},
    {"ClearHands", true, false, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).clearAllHands(s.id())); }},
    {"RaiseHand", false, true, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).raiseHand(s.id(), std::nullopt, std::nullopt)); }},
    {"LowerHand", false, true, false, [](Scene& s, BackendClient& c) { return reached(LiveSessionRepository(c).lowerHand(s.id())); }},
    {"HeartbeatAnothersRow", false, false, false, [](Scene& s, BackendClient& c) {
         WriteOptions back = rowsBack();
         FilterBuilder write = c.from("session_participants").updateJson(R"({"last_heartbeat":"2030-01-01T00:00:00Z"})", back);
         write.eq("id", s.otherParticipant);
         return wroteRows(write); }},
    {"MoveAParticipantRow", false, false, false, [](Scene& s, BackendClient& c) {
         FilterBuilder write = c.from("session_participants").updateJson(R"({"role":"presenter"})", rowsBack());
         write.eq("session_id", s.id());
         return wroteRows(write); }},
    {"InsertParticipantDirectly", false, false, false, [](Scene& s, BackendClient& c) {
         const QUuid caller = test::awaitTask(c.auth().session()).user.id;
         const QJsonObject row{{"session_id", upperUUIDString(s.id())}, {"user_id", upperUUIDString(caller)}, {"role", "viewer"}};
         return wroteRows(c.from("session_participants").insertJson(QJsonDocument(row).toJson(), rowsBack())); }},
    {"InsertHandDirectly", false, false, false, [](Scene& s, BackendClient& c) {
         const QJsonObject row{{"session_id", upperUUIDString(s.id())}, {"participant_id", upperUUIDString(s.otherParticipant)},
                               {"user_id", upperUUIDString(s.other.id())}, {"position", 9}};
         return wroteRows(c.from("session_raised_hands").insertJson(QJsonDocument(row).toJson(), rowsBack())); }},
    {"DeleteSession", false, false, false, [](Scene& s, BackendClient& c) {
         FilterBuilder write = c.from("presentation_live_sessions").remove(rowsBack());
         write.eq("id", s.id());
         return wroteRows(write); }},
    {"JoinByPresentation", true, false, false, [](Scene& s, BackendClient& c) {
         return reached(LiveSessionRepository(c).joinByPresentation(s.setup.deck.id, std::nullopt)); }},
    {"SessionTopic", true, true, false, [](Scene& s, BackendClient& c) { return joinsTopic(c, "session-" + upperUUIDString(s.id())); }},
    {"ParticipantsTopic", true, true, false, [](Scene& s, BackendClient& c) { return joinsTopic(c, "participants-" + upperUUIDString(s.id())); }},
    {"HandsTopic", true, true, false, [](Scene& s, BackendClient& c) { return joinsTopic(c, "hands-" + upperUUIDString(s.id())); }},
    {"LowerCaseTopic", false, false, false, [](Scene& s, BackendClient& c) { return joinsTopic(c, "hands-" + lowerUUIDString(s.id())); }},
    {"EndSession", true, false, false, [](Scene& s, BackendClient& c) {
         FilterBuilder write = c.from("presentation_live_sessions").updateJson(R"({"ended_at":"2030-01-01T00:00:00Z"})", rowsBack());
         write.eq("id", s.id());
         return wroteRows(write); }},
};

struct MatrixCase {
    Who who;
    const char* name;
};

class LiveSessionAccessTest : public testing::TestWithParam<MatrixCase> {};
TAMVELO_PRINT_CASE_BY_NAME(MatrixCase)

// The attempts run in table order on one scene: reads first, the end of the session last.
TEST_P(LiveSessionAccessTest, ReachesOnlyWhatTheRoleGives) {
    Scene scene;
    const Who who = GetParam().who;
    for (const LiveSessionAttempt& attempt : kLiveSessionAttempts) {
        const bool expected = who == Who::presenter ? attempt.presenter : who == Who::viewer ? attempt.viewer : attempt.stranger;
        EXPECT_EQ(attempt.run(scene, scene.client(who)), expected) << attempt.name;
    }
    if (who != Who::presenter) {
        // Nothing of the presenter's changed.
        const auto row = test::awaitTask(LiveSessionRepository(*scene.setup.presenter.client).fetchSession(scene.id()));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->currentSlide, 1);
        EXPECT_EQ(row->sessionCode, scene.setup.code);
        const auto hands = test::awaitTask(LiveSessionRepository(*scene.setup.presenter.client).fetchRaisedHands(scene.id()));
        ASSERT_FALSE(hands.isEmpty());
        EXPECT_EQ(hands[0].status, HandRaiseStatus::raised);
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, LiveSessionAccessTest,
                         testing::Values(MatrixCase{Who::presenter, "Presenter"}, MatrixCase{Who::viewer, "Viewer"},
                                         MatrixCase{Who::stranger, "Stranger"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
