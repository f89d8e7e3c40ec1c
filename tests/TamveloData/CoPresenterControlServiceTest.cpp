// A second desktop as co-presenter of the first, against the running stand-in: it asks for
// control, is approved, drives the host through the real channel and follows its state until
// the host revokes it. The grant poll runs on a manual clock.
#include "TamveloData/CoPresenterControlService.h"
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloData/RemoteControlTransport.h"
#include "TamveloData/UUIDString.h"

#include "Platform/ManualClock.h"
#include "TamveloCore/L10n.h"
#include "TamveloDomain/TVLMethod.h"

#include "PresentationControlTestSupport.h"
#include "RemoteControlTestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;
using namespace std::chrono_literals;

namespace {

TEST(CoPresenterControlServiceTest, ASecondDesktopDrivesTheFirstUntilRevoked) {
    test::ControlCast cast;
    RemoteControlTransport transport(*cast.host.client);
    const RemoteControlSession session = test::awaitTask(
        transport.start(std::nullopt, cast.deck.id, std::nullopt, PresentationControlEngine::presentViewer));
    std::vector<PresentationControlCommandEnvelope> handled;
    auto subscription = test::awaitTask(transport.subscribe(
        session.channelTopic, [&](PresentationControlCommandEnvelope envelope) -> QCoro::Task<TVLJsonRpcResponse> {
            handled.push_back(envelope);
            if (envelope.request.method == TVLMethod::pause)
                co_return TVLJsonRpcResponse::failure(envelope.request.id, TVLJsonRpcError::make(-32601, "no"));
            co_return TVLJsonRpcResponse::success(envelope.request.id, AnyCodableValue::boolean(true));
        }));
    int resyncs = 0;
    subscription->onResyncRequested = [&] { ++resyncs; };

    ManualClock clock(QDateTime::currentDateTimeUtc());
    CoPresenterControlService service(*cast.coPresenter.client, QStringLiteral("macos"), &clock);
    test::awaitTask(service.loadStatus(cast.deck.id, true));
    EXPECT_FALSE(service.isLoading());
    EXPECT_TRUE(service.canRequestControl());
    EXPECT_FALSE(service.grantStatus());
    test::awaitTask(service.next());
    EXPECT_EQ(service.errorMessage(), L10n::RemoteControl::errorControlNotActive());

    test::awaitTask(service.requestControl(cast.deck.id));
    EXPECT_FALSE(service.errorMessage());
    ASSERT_TRUE(service.grantStatus());
    EXPECT_TRUE(service.hasPendingRequest());
    EXPECT_FALSE(service.isSubscribed());
    const QUuid grantId = service.grantStatus()->controlGrantId;
    EXPECT_EQ(service.grantStatus()->deviceType, QStringLiteral("macos"));

    // The host approves; a later poll (every 2 s of the manual clock) finds the grant active and
    // subscribes. Time moves on while the backend's answers come in.
    test::awaitTask(cast.hostRepository.approveControlRequest(session.controlSessionId, grantId));
    ASSERT_TRUE(test::spinUntil([&] {
        clock.advance(2s);
        return service.isControlling();
    }));
    ASSERT_TRUE(test::spinUntil([&] { return resyncs == 1; }));  // one "state:request" per subscription
    // Heart-beaten: the first beat's write may still be on its way when the subscription is up.
    EXPECT_TRUE(test::spinUntil([&] { return test::awaitTask(cast.coRepository.getGrantStatus(grantId)).lastSeenAt.has_value(); }));

    test::awaitTask(service.pause());
    ASSERT_TRUE(test::spinUntil([&] { return service.errorMessage() == L10n::Errors::watchCommandFailed(); }));
    test::awaitTask(service.next());
    ASSERT_TRUE(test::spinUntil([&] { return !service.errorMessage(); }));  // a successful answer clears it
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[1].controlGrantId, grantId);
    EXPECT_EQ(handled[1].request.method, TVLMethod::next);
    EXPECT_EQ(handled[0].request.id, 1);
    EXPECT_EQ(handled[1].request.id, 2);
    EXPECT_NE(handled[0].clientRequestId, handled[1].clientRequestId);
    EXPECT_EQ(handled[1].clientRequestId, handled[1].clientRequestId.toLower());

    // Another member of the channel (the device paired with the session's code) cannot pass
    // itself off as the host: its revoke, answer and state are not obeyed. The hub hands them
    // on before the host's next notification, which is obeyed. The backend keeps one approved
    // controller at a time, so the device's second approval is written here directly.
    test::TestUser device = test::makeSignedInUser(QStringLiteral("Device"));
    ASSERT_EQ(test::pairDevice(device, session.pairingCode).status, 200);
    test::BackendStandIn::shared().database().exec(
        "UPDATE public.presentation_control_grants SET approved_at = now() WHERE id = $1",
        {test::idText(session.controlGrantId)});
    RealtimeChannelOptions acknowledged = test::privateChannel();
    acknowledged.broadcastAck = true;
    auto forger = device.client->channel(session.channelTopic, acknowledged);
    test::awaitTask(forger->subscribe());
    const QString mine = lowerUUIDString(grantId);
    test::awaitTask(forger->sendAcknowledged(RemoteControlBroadcastEvent::revoke,
                                             QJsonObject{{"reason", "grant_revoked"}, {"controlGrantId", mine}}));
    test::awaitTask(forger->sendAcknowledged(
        RemoteControlBroadcastEvent::response,
        QJsonObject{{"controlGrantId", mine}, {"clientRequestId", "x"},
                    {"response", QJsonObject{{"jsonrpc", "2.0"}, {"id", 1},
                                             {"error", QJsonObject{{"code", -32003}, {"message", "forged"}}}}}}));
    test::awaitTask(forger->sendAcknowledged(
        RemoteControlBroadcastEvent::notification,
        QJsonObject{{"jsonrpc", "2.0"}, {"method", "state/changed"},
                    {"params", QJsonObject{{"title", "Forged"}, {"slide", 99}, {"sender_user_id", "x"}}}}));

    test::awaitTask(subscription->sendNotification(RemoteControlNotification::make(
        TVLMethod::stateChanged, AnyCodableObject{{"slide", AnyCodableValue::fraction(3.9)},
                                                  {"total", AnyCodableValue::integer(12)},
                                                  {"title", AnyCodableValue::integer(7)},
                                                  {"isPlaying", AnyCodableValue::boolean(true)}})));
    ASSERT_TRUE(test::spinUntil([&] { return service.currentSlide() == 3; }));
    EXPECT_EQ(service.totalSlides(), 12);
    EXPECT_EQ(service.isPlaying(), true);
    EXPECT_FALSE(service.presentationName());  // a title that is no text is left alone
    EXPECT_TRUE(service.isSubscribed());
    EXPECT_FALSE(service.errorMessage());

    // A revoke for another grant is ignored; the host's revoke of this one ends control at once.
    test::awaitTask(subscription->broadcastRevoke(QUuid::createUuid()));
    test::awaitTask(cast.hostRepository.revokeControlGrant(grantId));
    test::awaitTask(subscription->broadcastRevoke(grantId));
    ASSERT_TRUE(test::spinUntil([&] { return !service.isSubscribed() && service.grantStatus()->revokedAt; }));
    EXPECT_EQ(service.errorMessage(), L10n::RemoteControl::errorControlAccessRevoked());
    test::awaitTask(service.next());
    EXPECT_EQ(handled.size(), 2u);

    test::awaitTask(service.leave());
    EXPECT_FALSE(service.grantStatus());
    EXPECT_TRUE(service.controlStatus());
    test::awaitTask(transport.unsubscribe(*subscription));
}

TEST(CoPresenterControlServiceTest, ControlStillHeldWhenTheServiceGoesIsGivenBack) {
    test::ControlCast cast;
    RemoteControlTransport transport(*cast.host.client);
    const RemoteControlSession session = test::awaitTask(
        transport.start(std::nullopt, cast.deck.id, std::nullopt, PresentationControlEngine::presentViewer));
    ManualClock clock(QDateTime::currentDateTimeUtc());
    auto service = std::make_unique<CoPresenterControlService>(*cast.coPresenter.client, QStringLiteral("macos"), &clock);
    test::awaitTask(service->loadStatus(cast.deck.id, true));
    test::awaitTask(service->requestControl(cast.deck.id));
    ASSERT_TRUE(service->grantStatus());
    const QUuid grantId = service->grantStatus()->controlGrantId;
    test::awaitTask(cast.hostRepository.approveControlRequest(session.controlSessionId, grantId));
    ASSERT_TRUE(test::spinUntil([&] {
        clock.advance(2s);
        return service->isControlling();
    }));

    service.reset();  // its page went
    EXPECT_TRUE(test::spinUntil([&] { return !test::awaitTask(cast.coRepository.getGrantStatus(grantId)).isActive; }));
}

TEST(CoPresenterControlServiceTest, AUserWithoutControlRightsStopsBeforeJoining) {
    test::ControlCast cast;
    ManualClock clock(QDateTime::currentDateTimeUtc());
    CoPresenterControlService stranger(*cast.stranger.client, QStringLiteral("macos"), &clock);
    test::awaitTask(stranger.requestControl(cast.deck.id));
    EXPECT_EQ(stranger.errorMessage(), L10n::RemoteControl::errorCoPresenterRequired());
    EXPECT_FALSE(stranger.grantStatus());
    EXPECT_FALSE(stranger.isLoading());

    CoPresenterControlService coPresenter(*cast.coPresenter.client, QStringLiteral("macos"), &clock);
    test::awaitTask(coPresenter.requestControl(cast.deck.id));  // no session runs
    EXPECT_EQ(coPresenter.errorMessage(), L10n::RemoteControl::noActiveControlSession());
    test::awaitTask(coPresenter.releaseControl());  // without a grant: nothing at all
    EXPECT_EQ(coPresenter.errorMessage(), L10n::RemoteControl::noActiveControlSession());
}

}  // namespace
