// The host's remote-control coordinator against the running stand-in: its status machine,
// the grant check before and after the first grant list, requests from a paired device
// through the real channel to the built-in viewer and back, grant operations, and the polls
// and expiry on the manual clock.
#include "HeldAnswerNetwork.h"
#include "HostControlBench.h"
#include "PgConnection.h"
#include "Platform/Log.h"
#include "TamveloData/BackendNames.h"
#include "TamveloData/PresentationControlRepository.h"
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloData/UUIDString.h"
#include "TamveloDomain/TVLMethod.h"
#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"
#include "support/BackendStandIn.h"

#include "../TamveloData/LibraryTestSupport.h"
#include "../TamveloData/RemoteControlTestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using namespace std::chrono_literals;
using StatusKind = RemoteControlCoordinator::Status::Kind;

// A request as the hub hands it on: with the sender it stamped, when there is one.
PresentationControlCommandEnvelope command(const QUuid& grant, const QString& clientRequestId, qint64 id,
                                           const QString& method, std::optional<QUuid> sender = std::nullopt) {
    return {grant, clientRequestId, TVLJsonRpcRequest::make(id, method), sender};
}

qint64 errorCode(const TVLJsonRpcResponse& response) { return response.error ? response.error->code : 0; }

class RemoteControlCoordinatorTest : public ::testing::Test {
protected:
    RemoteControlCoordinatorTest() {
        bench.clock.setWallTime(QDateTime::currentDateTimeUtc());
        bench.loadDeck(5, {{2, QStringLiteral("Thank the team")}}, deckRow.id);
    }

    // Starts a session and lets its first grant list arrive.
    RemoteControlSession start() {
        awaitTask(coordinator.startSession(std::nullopt, std::nullopt, std::nullopt));
        EXPECT_EQ(coordinator.status().kind, StatusKind::active) << coordinator.status().message.toStdString();
        return coordinator.status().session.value_or(RemoteControlSession{});
    }
    // A device pairs with the code and joins the channel.
    std::shared_ptr<RealtimeChannel> pairDevice(const RemoteControlSession& session) {
        EXPECT_EQ(test::pairDevice(device, session.pairingCode).status, 200);
        return joinControlChannel(*device.client, session.channelTopic);
    }
    bool waitForGrantList() {
        return spinUntil([&] { return !coordinator.controlGrants().isEmpty(); });
    }
    // Moves the clock on a poll interval at a time until `done` holds. A poll still waiting for
    // its answer when the clock moves goes to sleep from the later time, so a single move can
    // pass it by on a slow machine.
    bool pollUntil(const std::function<bool()>& done) {
        for (int round = 0; round < 10; ++round) {
            bench.clock.advance(RemoteControlCoordinator::kPollInterval);
            if (spinUntil(done, 3)) return true;
        }
        return false;
    }

    ControlBench bench;
    HeldAnswerNetwork hostNetwork;
    TestUser host = makeSignedInUser(QStringLiteral("Host"), {.network = &hostNetwork});
    TestUser device = makeSignedInUser(QStringLiteral("Glasses owner"));
    PresentationDTO deckRow = makeDeck(*host.client, host.id(), QStringLiteral("Deck"));
    PresenterContentCoordinator content{*bench.pcs, *host.client};
    RemoteControlCoordinator coordinator{*host.client, *bench.pcs, &content, bench.clock};
};

TEST_F(RemoteControlCoordinatorTest, StatusMachineFromErrorThroughActiveToIdle) {
    // Nobody signed in: the start fails and says why.
    auto client = makeStandInClient();
    RemoteControlCoordinator signedOut(*client, *bench.pcs, &content, bench.clock);
    LogCapture log;
    awaitTask(signedOut.startSession(std::nullopt, std::nullopt, std::nullopt));
    ASSERT_EQ(signedOut.status().kind, StatusKind::error);
    const QStringList lines = log.messages(QStringLiteral("RemoteControlCoordinator"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("metric=rc.session.start_failed detail=") + signedOut.status().message);

    // From the error a start passes through idle to starting and, signed in, to active.
    signInThroughClient(*client, uniqueEmail(), QStringLiteral("Late host"));
    std::vector<StatusKind> seen;
    QObject::connect(&signedOut, &RemoteControlCoordinator::changed, [&] {
        if (seen.empty() || seen.back() != signedOut.status().kind) seen.push_back(signedOut.status().kind);
    });
    bench.pcs->resetToIdle();  // this host owns no backend row of the viewer's deck
    awaitTask(signedOut.startSession(std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(seen, (std::vector<StatusKind>{StatusKind::idle, StatusKind::starting, StatusKind::active}));
    const RemoteControlSession session = *signedOut.activeSession();

    // A start while active changes nothing.
    awaitTask(signedOut.startSession(std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(signedOut.activeSession(), session);

    awaitTask(signedOut.revokeSession());
    EXPECT_EQ(signedOut.status().kind, StatusKind::idle);
    EXPECT_FALSE(signedOut.heldSession());
    EXPECT_TRUE(signedOut.controlGrants().isEmpty());
    awaitTask(signedOut.revokeSession());  // nothing to revoke: nothing happens
    EXPECT_EQ(signedOut.status().kind, StatusKind::idle);
}

TEST_F(RemoteControlCoordinatorTest, RequestsFromAPairedDeviceDriveTheViewer) {
    const RemoteControlSession session = start();
    auto channel = pairDevice(session);
    MessageRecorder responses(*channel, RemoteControlBroadcastEvent::response);
    MessageRecorder notifications(*channel, RemoteControlBroadcastEvent::notification);

    channel->send(RemoteControlBroadcastEvent::request,
                  requestMessage(lowerUUIDString(session.controlGrantId), QStringLiteral("c-1"), 11, TVLMethod::next));
    ASSERT_TRUE(responses.waitFor(1));
    const QJsonObject answer = responses.seen()[0];
    EXPECT_EQ(answer.value("clientRequestId").toString(), QStringLiteral("c-1"));
    EXPECT_EQ(answer.value("response").toObject().value("id").toInt(), 11);
    EXPECT_FALSE(answer.value("response").toObject().contains("error"));
    EXPECT_EQ(bench.viewer->currentSlide(), 2);

    // The state goes out after its 50 ms gathering: the new slide and its notes.
    ASSERT_TRUE(spinUntil([&] {
        bench.advance(10ms);
        for (const QJsonObject& n : notifications.seen())
            if (n.value("method").toString() == TVLMethod::notes &&
                n.value("params").toObject().value("notes").toString() == QStringLiteral("Thank the team"))
                return true;
        return false;
    }));

    // The same request id again is answered from the cache: the viewer does not move twice.
    channel->send(RemoteControlBroadcastEvent::request,
                  requestMessage(lowerUUIDString(session.controlGrantId), QStringLiteral("c-1"), 11, TVLMethod::next));
    ASSERT_TRUE(responses.waitFor(2));
    EXPECT_EQ(responses.seen()[1].value("response"), answer.value("response"));
    EXPECT_EQ(bench.viewer->currentSlide(), 2);

    // The presenter ends the session: the device hears of it once the backend has. The backend
    // also puts the device off the ended session's topic at once, which can come first: then
    // the closed channel is the device's notice.
    MessageRecorder revokes(*channel, RemoteControlBroadcastEvent::revoke);
    awaitTask(coordinator.revokeSession());
    EXPECT_EQ(coordinator.status().kind, StatusKind::idle);
    ASSERT_TRUE(spinUntil([&] {
        return !revokes.seen().empty() || channel->status() == RealtimeChannelStatus::Unsubscribed;
    }));
    if (!revokes.seen().empty()) { EXPECT_EQ(revokes.seen()[0], (QJsonObject{{"reason", "presenter_revoked"}})); }
}

TEST_F(RemoteControlCoordinatorTest, GrantsBeforeAndAfterTheFirstList) {
    awaitTask(coordinator.startSession(std::nullopt, std::nullopt, std::nullopt));
    const RemoteControlSession session = *coordinator.activeSession();
    const QUuid stranger = QUuid::createUuid();
    // Before any grant list: the session's own grant is in control, no other.
    const auto early = awaitTask(coordinator.routeRequest(command(session.controlGrantId, QStringLiteral("e-1"), 1, TVLMethod::next)));
    EXPECT_FALSE(early.error);
    const auto refused = awaitTask(coordinator.routeRequest(command(stranger, QStringLiteral("e-2"), 2, TVLMethod::next)));
    EXPECT_EQ(errorCode(refused), -32003);
    EXPECT_EQ(refused.error->message, QStringLiteral("control grant not active"));

    // Paired: the list marks the device's grant active.
    pairDevice(session);
    ASSERT_TRUE(pollUntil([&] { return coordinator.activeGrant().has_value(); }));
    EXPECT_EQ(coordinator.activeGrant()->controlGrantId, session.controlGrantId);
    ASSERT_TRUE(spinUntil([&] { return coordinator.status().kind == StatusKind::paired; }));

    // A request id that someone else used gets nothing of its answer: it is judged on its own.
    const auto replay = awaitTask(coordinator.routeRequest(command(stranger, QStringLiteral("e-1"), 3, TVLMethod::next)));
    EXPECT_EQ(errorCode(replay), -32003);
    const auto unknown = awaitTask(coordinator.routeRequest(command(session.controlGrantId, QStringLiteral("e-4"), 4,
                                                                     QStringLiteral("navigation/sideways"), device.id())));
    EXPECT_EQ(errorCode(unknown), -32601);
    // Once the list names the grant's holder, the active grant's id counts only from that holder:
    // another member of the channel, or a sender the hub did not name, is refused.
    for (const auto& sender : {std::optional<QUuid>(host.id()), std::optional<QUuid>(QUuid::createUuid()), std::optional<QUuid>()}) {
        const auto borrowed = awaitTask(coordinator.routeRequest(
            command(session.controlGrantId, QStringLiteral("e-6"), 6, TVLMethod::next, sender)));
        EXPECT_EQ(errorCode(borrowed), -32003);
    }
    EXPECT_EQ(bench.viewer->currentSlide(), 2);  // only the first request moved it

    // Revoking the active grant: the backend first, then the revoke goes out, then the list.
    // The backend also puts the revoked device off the topic at once, which can overtake the
    // host's message: then the closed channel is the device's notice. The host's second
    // window stays on the topic and always reads the message.
    auto channel = joinControlChannel(*device.client, session.channelTopic);
    MessageRecorder revokes(*channel, RemoteControlBroadcastEvent::revoke);
    auto hostWindow = makeStandInClient();
    signInThroughClient(*hostWindow, host.email, QStringLiteral("Host"));
    MessageRecorder hostRevokes(*joinControlChannel(*hostWindow, session.channelTopic), RemoteControlBroadcastEvent::revoke);
    awaitTask(coordinator.revokeGrant(*coordinator.activeGrant()));
    const QJsonObject revoke{{"reason", "grant_revoked"}, {"controlGrantId", lowerUUIDString(session.controlGrantId)}};
    ASSERT_TRUE(hostRevokes.waitFor(1));
    EXPECT_EQ(hostRevokes.seen()[0], revoke);
    ASSERT_TRUE(spinUntil([&] {
        return !revokes.seen().empty() || channel->status() == RealtimeChannelStatus::Unsubscribed;
    }));
    if (!revokes.seen().empty()) { EXPECT_EQ(revokes.seen()[0], revoke); }
    EXPECT_FALSE(coordinator.activeGrant());
    const auto afterRevoke = awaitTask(coordinator.routeRequest(command(session.controlGrantId, QStringLiteral("e-5"), 5, TVLMethod::next)));
    EXPECT_EQ(errorCode(afterRevoke), -32003);
}

// A grant action the backend refuses (a request withdrawn just before its approval, a revoke
// that does not go through) is reported on its own: the session and its controller go on; a
// controller whose revoke failed is told all the same and refused from then on.
// Whether the coordinator logged a line that starts with `prefix` (other lines may follow it).
bool coordinatorLogged(const LogCapture& log, QStringView prefix) {
    const QStringList lines = log.messages(QStringLiteral("RemoteControlCoordinator"));
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(prefix); });
}

TEST_F(RemoteControlCoordinatorTest, AFailedGrantActionIsReportedOnItsOwn) {
    const RemoteControlSession session = start();
    auto channel = pairDevice(session);
    MessageRecorder revokes(*channel, RemoteControlBroadcastEvent::revoke);
    ASSERT_TRUE(pollUntil([&] { return coordinator.activeGrant() && coordinator.activeGrant()->userId; }));
    PresentationControlGrantStatusDTO missing = *coordinator.activeGrant();
    missing.controlGrantId = QUuid::createUuid();

    LogCapture log;
    awaitTask(coordinator.approveRequest(missing));
    EXPECT_TRUE(coordinatorLogged(log, u"metric=rc.grant.approve_failed detail="));
    EXPECT_FALSE(coordinator.grantErrorMessage().isEmpty());
    EXPECT_TRUE(coordinator.activeSession());
    EXPECT_EQ(coordinator.errorMessage(), QString());
    EXPECT_EQ(coordinator.activeGrant()->controlGrantId, session.controlGrantId);
    const auto served = awaitTask(coordinator.routeRequest(
        command(session.controlGrantId, QStringLiteral("f-1"), 1, TVLMethod::next, device.id())));
    EXPECT_FALSE(served.error);

    // The backend refuses to revoke this one grant (a trigger on its row alone, so tests running
    // beside this one against the same stand-in are not touched): it stays active there.
    const PresentationControlGrantStatusDTO deviceGrant = *coordinator.activeGrant();
    backend::PgConnection& db = BackendStandIn::shared().database();
    const QByteArray grantId = deviceGrant.controlGrantId.toString(QUuid::WithoutBraces).toUtf8();
    db.exec("CREATE OR REPLACE FUNCTION public.test_refuse_revoke() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN RAISE EXCEPTION 'revoke refused by the test'; END$$");
    db.exec("CREATE TRIGGER test_refuse_revoke BEFORE UPDATE ON public.presentation_control_grants FOR EACH ROW "
            "WHEN (OLD.id = '" + grantId + "') EXECUTE FUNCTION public.test_refuse_revoke()");
    awaitTask(coordinator.revokeGrant(deviceGrant));
    db.exec("DROP TRIGGER test_refuse_revoke ON public.presentation_control_grants");
    EXPECT_TRUE(coordinatorLogged(log, u"metric=rc.grant.revoke_failed detail="));
    ASSERT_TRUE(revokes.waitFor(1));
    EXPECT_EQ(revokes.seen()[0], (QJsonObject{{"reason", "grant_revoked"}, {"controlGrantId", lowerUUIDString(session.controlGrantId)}}));
    EXPECT_TRUE(coordinator.activeSession());
    EXPECT_EQ(coordinator.activeGrant(), deviceGrant);
    const auto refused = awaitTask(coordinator.routeRequest(
        command(session.controlGrantId, QStringLiteral("f-2"), 2, TVLMethod::next, device.id())));
    EXPECT_EQ(errorCode(refused), -32003);

    // Handing control back to the grant makes it count again and clears the report; ending the
    // session forgets a report too.
    awaitTask(coordinator.approveRequest(deviceGrant));
    EXPECT_EQ(coordinator.grantErrorMessage(), QString());
    const auto servedAgain = awaitTask(coordinator.routeRequest(
        command(session.controlGrantId, QStringLiteral("f-3"), 3, TVLMethod::next, device.id())));
    EXPECT_FALSE(servedAgain.error);
    awaitTask(coordinator.approveRequest(missing));
    EXPECT_FALSE(coordinator.grantErrorMessage().isEmpty());
    awaitTask(coordinator.revokeSession());
    EXPECT_EQ(coordinator.status().kind, StatusKind::idle);
    EXPECT_EQ(coordinator.grantErrorMessage(), QString());
    EXPECT_FALSE(coordinator.heldSession());
}

// A grant action whose answer arrives after its session ended and the next one began leaves
// the next session alone: neither the old action's report nor its clearing of one reaches it.
TEST_F(RemoteControlCoordinatorTest, AGrantActionAnsweredAfterItsSessionEndedLeavesTheNextOneAlone) {
    enum class Action { approve, revoke, release };
    struct Case {
        const char* name;
        Action action;
        QLatin1String procedure;
        bool onAMissingGrant;  // the backend refuses it
    };
    const Case cases[] = {
        {"approve", Action::approve, RPC::approveControlRequest, false},
        {"approve refused", Action::approve, RPC::approveControlRequest, true},
        {"revoke", Action::revoke, RPC::revokeControlGrant, false},
        {"revoke refused", Action::revoke, RPC::revokeControlGrant, true},
        {"release", Action::release, RPC::releaseControl, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RemoteControlSession first = start();
        pairDevice(first);
        ASSERT_TRUE(pollUntil([&] { return coordinator.activeGrant() && coordinator.activeGrant()->userId; }));
        PresentationControlGrantStatusDTO grant = *coordinator.activeGrant();
        if (c.onAMissingGrant) grant.controlGrantId = QUuid::createUuid();

        hostNetwork.holdNext(c.procedure);
        QCoro::Task<> acting = c.action == Action::approve ? coordinator.approveRequest(grant)
                               : c.action == Action::revoke ? coordinator.revokeGrant(grant)
                                                            : coordinator.releaseGrant(grant);
        ASSERT_TRUE(spinUntil([&] { return hostNetwork.holdsArrivedAnswer(); }));
        awaitTask(coordinator.revokeSession());
        const RemoteControlSession second = start();
        // The next session has a report of its own where the old action went through (which
        // would clear it), none where the old action failed (which would set one).
        if (!c.onAMissingGrant) {
            PresentationControlGrantStatusDTO missing = grant;
            missing.controlSessionId = second.controlSessionId;
            missing.controlGrantId = QUuid::createUuid();
            awaitTask(coordinator.approveRequest(missing));
        }
        const QString report = coordinator.grantErrorMessage();
        ASSERT_EQ(report.isEmpty(), c.onAMissingGrant);

        LogCapture log;
        hostNetwork.letThrough();
        awaitTask(std::move(acting));
        ASSERT_TRUE(coordinator.activeSession());
        EXPECT_EQ(coordinator.activeSession()->controlSessionId, second.controlSessionId);
        EXPECT_EQ(coordinator.grantErrorMessage().toStdString(), report.toStdString());
        EXPECT_FALSE(coordinatorLogged(log, u"metric=rc.grant."));
        for (const auto& listed : coordinator.controlGrants()) EXPECT_EQ(listed.controlSessionId, second.controlSessionId);
        awaitTask(coordinator.revokeSession());
    }
}

TEST_F(RemoteControlCoordinatorTest, TheSessionEndsAtItsExpiry) {
    const RemoteControlSession session = start();
    const qint64 remaining = bench.clock.now().msecsTo(session.expiresAt);
    ASSERT_GT(remaining, 0);
    bench.clock.advance(std::chrono::milliseconds(remaining - 1000));
    ControlBench::settle();
    EXPECT_TRUE(coordinator.activeSession());
    bench.clock.advance(1s);
    ASSERT_TRUE(spinUntil([&] { return coordinator.status().kind == StatusKind::idle; }));
}

}  // namespace
}  // namespace tamvelo::test
