// The control repository against the running stand-in: every procedure's answer shape along a
// co-presenter's way through a session, who may call what, and what each call sends.
#include "TamveloData/PresentationControlRepository.h"

#include "BackendClient/BackendError.h"
#include "Platform/Log.h"
#include "TamveloData/UUIDString.h"

#include "DataTestSupport.h"
#include "PresentationControlTestSupport.h"

#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

TEST(PresentationControlBackendTest, ACoPresenterJoinsAsksIsApprovedReleasesAndIsRevoked) {
    test::ControlCast cast;
    const auto created = test::awaitTask(
        cast.hostRepository.createSession(cast.deck.id, std::nullopt, PresentationControlEngine::presentViewer));
    ASSERT_TRUE(created.hostGrantId);
    EXPECT_EQ(created.activeGrantId, created.hostGrantId);
    EXPECT_EQ(created.channelTopic, QStringLiteral("control-") + upperUUIDString(created.controlSessionId));

    const auto status = test::awaitTask(cast.coRepository.getStatus(cast.deck.id));
    EXPECT_TRUE(status.canControl);
    EXPECT_EQ(status.controlSessionId, created.controlSessionId);
    EXPECT_EQ(status.controlChannelTopic, created.channelTopic);
    EXPECT_EQ(status.engine, PresentationControlEngine::presentViewer);
    EXPECT_FALSE(status.myGrantId);
    EXPECT_FALSE(status.myIsActive);

    const auto joined = test::awaitTask(cast.coRepository.joinControlSession(created.controlSessionId, QStringLiteral("macos")));
    EXPECT_EQ(joined.principalType, PresentationControlPrincipalType::coPresenter);
    EXPECT_FALSE(joined.isActive);
    EXPECT_FALSE(joined.requestedAt);
    EXPECT_EQ(joined.channelTopic, created.channelTopic);
    EXPECT_EQ(test::awaitTask(cast.coRepository.joinControlSession(created.controlSessionId, std::nullopt)).controlGrantId,
              joined.controlGrantId);  // one grant per user and session

    const auto requested = test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId));
    EXPECT_EQ(requested.controlGrantId, joined.controlGrantId);
    EXPECT_EQ(requested.controlSessionId, created.controlSessionId);
    const auto pending = test::awaitTask(cast.coRepository.getGrantStatus(joined.controlGrantId));
    EXPECT_TRUE(pending.isPendingRequest());
    EXPECT_EQ(pending.deviceType, QStringLiteral("macos"));
    EXPECT_EQ(pending.displayName, QStringLiteral("Co-presenter"));
    EXPECT_EQ(pending.userId, cast.coPresenter.id());

    const auto listed = test::awaitTask(cast.hostRepository.listGrants(created.controlSessionId));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].principalType, PresentationControlPrincipalType::host);
    EXPECT_TRUE(listed[0].isActive);
    EXPECT_EQ(listed[1], pending);

    const auto approved =
        test::awaitTask(cast.hostRepository.approveControlRequest(created.controlSessionId, joined.controlGrantId));
    EXPECT_TRUE(approved.isActive);
    EXPECT_TRUE(approved.approvedAt);
    const auto afterApproval = test::awaitTask(cast.coRepository.getStatus(cast.deck.id));
    EXPECT_EQ(afterApproval.myGrantId, joined.controlGrantId);
    EXPECT_EQ(afterApproval.myGrantPrincipalType, PresentationControlPrincipalType::coPresenter);
    EXPECT_TRUE(afterApproval.myIsActive);
    EXPECT_EQ(afterApproval.activeGrantId, joined.controlGrantId);

    test::awaitTask(cast.coRepository.heartbeatControlGrant(joined.controlGrantId));
    EXPECT_TRUE(test::awaitTask(cast.coRepository.getGrantStatus(joined.controlGrantId)).lastSeenAt);

    test::awaitTask(cast.coRepository.releaseControl(joined.controlGrantId));
    const auto released = test::awaitTask(cast.coRepository.getGrantStatus(joined.controlGrantId));
    EXPECT_FALSE(released.isActive);
    EXPECT_FALSE(released.approvedAt);
    EXPECT_FALSE(released.isPendingRequest());

    test::awaitTask(cast.hostRepository.revokeControlGrant(joined.controlGrantId));
    EXPECT_TRUE(test::awaitTask(cast.coRepository.getGrantStatus(joined.controlGrantId)).revokedAt);
    EXPECT_THROW(test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId)), BackendError);
    EXPECT_TRUE(test::awaitTask(cast.coRepository.joinControlSession(created.controlSessionId, std::nullopt)).revokedAt);

    LogCapture log;
    test::awaitTask(cast.hostRepository.recordEvent(created.controlSessionId, joined.controlGrantId, QStringLiteral("c1"),
                                                    QStringLiteral("navigation/next"),
                                                    PresentationControlEventOutcome::executed, std::nullopt, 0));
    const auto events = test::BackendStandIn::shared().database().exec(
        "SELECT outcome, routing_ms FROM public.presentation_control_events WHERE control_session_id = $1",
        {test::idText(created.controlSessionId)});
    ASSERT_EQ(events.rows(), 1);
    EXPECT_EQ(events.text(0, 0), QStringLiteral("executed"));
    EXPECT_EQ(events.text(0, 1), QStringLiteral("0"));
    EXPECT_TRUE(log.messages(QStringLiteral("PresentationControl")).isEmpty());

    test::awaitTask(cast.hostRepository.endSession(created.controlSessionId));
    const auto ended = test::awaitTask(cast.coRepository.getStatus(cast.deck.id));
    EXPECT_FALSE(ended.controlSessionId);
    EXPECT_TRUE(ended.canControl);
}

// Every procedure refuses a caller who has no part in the session, and a viewer's share gives
// no control.
TEST(PresentationControlBackendTest, AStrangerReachesNothing) {
    test::ControlCast cast;
    const auto created =
        test::awaitTask(cast.hostRepository.createSession(cast.deck.id, std::nullopt, PresentationControlEngine::keynote));
    const auto joined = test::awaitTask(cast.coRepository.joinControlSession(created.controlSessionId, std::nullopt));
    test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId));
    PresentationControlRepository& other = cast.strangerRepository;
    const QUuid session = created.controlSessionId;
    const QUuid grant = joined.controlGrantId;
    const std::pair<const char*, std::function<QCoro::Task<>()>> calls[] = {
        {"end", [&]() -> QCoro::Task<> { co_await other.endSession(session); }},
        {"grant status", [&]() -> QCoro::Task<> { co_await other.getGrantStatus(grant); }},
        {"list", [&]() -> QCoro::Task<> { co_await other.listGrants(session); }},
        {"join", [&]() -> QCoro::Task<> { co_await other.joinControlSession(session, std::nullopt); }},
        {"request", [&]() -> QCoro::Task<> { co_await other.requestControl(grant); }},
        {"approve", [&]() -> QCoro::Task<> { co_await other.approveControlRequest(session, grant); }},
        {"release", [&]() -> QCoro::Task<> { co_await other.releaseControl(grant); }},
        {"revoke", [&]() -> QCoro::Task<> { co_await other.revokeControlGrant(grant); }},
        {"heartbeat", [&]() -> QCoro::Task<> { co_await other.heartbeatControlGrant(grant); }},
        {"approve own by co-presenter",
         [&]() -> QCoro::Task<> { co_await cast.coRepository.approveControlRequest(session, grant); }},
        {"create on another's deck",
         [&]() -> QCoro::Task<> {
             co_await other.createSession(cast.deck.id, std::nullopt, PresentationControlEngine::keynote);
         }},
    };
    for (const auto& [name, call] : calls) {
        try {
            test::awaitTask(call());
            ADD_FAILURE() << name << " succeeded";
        } catch (const BackendError& error) {
            // Not found, as if the session did not exist.
            EXPECT_EQ(error.body().code, QStringLiteral("P0002")) << name;
        }
    }
    const auto seen = test::awaitTask(other.getStatus(cast.deck.id));
    EXPECT_FALSE(seen.canControl);
    EXPECT_FALSE(seen.controlSessionId);
    EXPECT_FALSE(seen.controlChannelTopic);
    EXPECT_TRUE(test::awaitTask(cast.coRepository.getGrantStatus(grant)).isPendingRequest());  // nothing changed

    test::shareDeck(cast.deck.id, cast.host.id(), cast.stranger.id(), "viewer");
    EXPECT_FALSE(test::awaitTask(other.getStatus(cast.deck.id)).canControl);

    LogCapture log;
    test::awaitTask(other.recordEvent(session, std::nullopt, QStringLiteral("c"), QStringLiteral("navigation/next"),
                                      PresentationControlEventOutcome::rejected, std::nullopt, std::nullopt));
    const QStringList lines = log.messages(QStringLiteral("PresentationControl"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"Failed to record control event: ")) << lines[0].toStdString();
}

// What each call sends: "p_" keys, upper-case ids, absent optionals left out, 0 kept.
TEST(PresentationControlBackendTest, ParametersTravelAsTheProceduresName) {
    test::ScriptedBackend server;
    auto client = server.clientWithSession();
    PresentationControlRepository repository(*client);
    const QUuid id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    const QString upper = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    server.answer.body = "null";
    server.answer.status = 200;
    struct Case {
        const char* name;
        std::function<QCoro::Task<>()> call;
        const char* path;
        QJsonObject body;
    };
    const Case cases[] = {
        {"create without ids",
         [&]() -> QCoro::Task<> { co_await repository.createSession(std::nullopt, std::nullopt, PresentationControlEngine::webBrowser); },
         "/rest/v1/rpc/create_presentation_control_session", QJsonObject{{"p_engine", "web_browser"}}},
        {"create with a live session",
         [&]() -> QCoro::Task<> { co_await repository.createSession(std::nullopt, id, PresentationControlEngine::unknown); },
         "/rest/v1/rpc/create_presentation_control_session",
         QJsonObject{{"p_live_session_id", upper}, {"p_engine", "unknown"}}},
        {"join without device", [&]() -> QCoro::Task<> { co_await repository.joinControlSession(id, std::nullopt); },
         "/rest/v1/rpc/join_control_session", QJsonObject{{"p_control_session_id", upper}}},
        {"minimal event",
         [&]() -> QCoro::Task<> {
             co_await repository.recordEvent(id, std::nullopt, QStringLiteral("r"), QStringLiteral("m"),
                                             PresentationControlEventOutcome::accepted, std::nullopt, std::nullopt);
         },
         "/rest/v1/rpc/record_presentation_control_event",
         QJsonObject{{"p_control_session_id", upper}, {"p_client_request_id", "r"}, {"p_method", "m"}, {"p_outcome", "accepted"}}},
        {"event with a zero routing time",
         [&]() -> QCoro::Task<> {
             co_await repository.recordEvent(id, id, QStringLiteral("r"), QStringLiteral("m"),
                                             PresentationControlEventOutcome::failed, QStringLiteral("-32003"), 0);
         },
         "/rest/v1/rpc/record_presentation_control_event",
         QJsonObject{{"p_control_session_id", upper}, {"p_grant_id", upper}, {"p_client_request_id", "r"}, {"p_method", "m"},
                     {"p_outcome", "failed"}, {"p_error_code", "-32003"}, {"p_routing_ms", 0}}},
        {"approve", [&]() -> QCoro::Task<> { co_await repository.approveControlRequest(id, id); },
         "/rest/v1/rpc/approve_control_request", QJsonObject{{"p_control_session_id", upper}, {"p_control_grant_id", upper}}},
        {"revoke with any success body", [&]() -> QCoro::Task<> { co_await repository.revokeControlGrant(id); },
         "/rest/v1/rpc/revoke_control_grant", QJsonObject{{"p_control_grant_id", upper}}},
    };
    for (const Case& c : cases) {
        server.requests.clear();
        try {
            test::awaitTask(c.call());
        } catch (const BackendError&) {
            // "null" decodes into no record; only what was sent matters here.
        }
        ASSERT_EQ(server.requests.size(), 1) << c.name;
        EXPECT_EQ(server.requests[0].path, QString::fromLatin1(c.path)) << c.name;
        EXPECT_EQ(QJsonDocument::fromJson(server.requests[0].body).object(), c.body) << c.name;
    }
    EXPECT_THROW(test::awaitTask(repository.getStatus(id)), BackendError);  // null is no status
    server.answer.body = "[]";
    EXPECT_TRUE(test::awaitTask(repository.listGrants(id)).isEmpty());
}

}  // namespace
