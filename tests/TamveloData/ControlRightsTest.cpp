// Control follows the right to it, against the running stand-in: one controller is approved at
// a time, a co-presenter who loses their share loses their grant, their place on the channel
// and the way back into the session at once, and a deck in the trash is nobody's to control.
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/RemoteControlTransport.h"
#include "TamveloData/SharesRepository.h"

#include "BackendClient/BackendError.h"
#include "TamveloData/UUIDString.h"

#include "PresentationControlTestSupport.h"
#include "RemoteControlTestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

bool leftChannel(const std::shared_ptr<RealtimeChannel>& channel) {
    return test::spinUntil([&] { return channel->status() != RealtimeChannelStatus::Subscribed; });
}

TEST(ControlRightsTest, ApprovingAnotherControllerTakesThePreviousOffTheChannel) {
    test::ControlCast cast;
    RemoteControlTransport transport(*cast.host.client);
    const RemoteControlSession session = test::awaitTask(
        transport.start(std::nullopt, cast.deck.id, std::nullopt, PresentationControlEngine::presentViewer));
    test::TestUser device = test::makeSignedInUser(QStringLiteral("Device"));
    ASSERT_EQ(test::pairDevice(device, session.pairingCode).status, 200);
    auto deviceChannel = test::joinControlChannel(*device.client, session.channelTopic);

    const auto joined = test::awaitTask(cast.coRepository.joinControlSession(session.controlSessionId, std::nullopt));
    test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId));
    test::awaitTask(cast.hostRepository.approveControlRequest(session.controlSessionId, joined.controlGrantId));
    EXPECT_TRUE(leftChannel(deviceChannel));
    test::awaitTask(device.client->realtime().removeChannel(deviceChannel));
    EXPECT_FALSE(test::mayJoinControlChannel(device, session.channelTopic));
    EXPECT_TRUE(test::mayJoinControlChannel(cast.coPresenter, session.channelTopic));
    const auto grants = test::awaitTask(cast.hostRepository.listGrants(session.controlSessionId));
    const auto approved = std::count_if(grants.begin(), grants.end(), [](const PresentationControlGrantStatusDTO& g) {
        return g.approvedAt && g.principalType != PresentationControlPrincipalType::host;
    });
    EXPECT_EQ(approved, 1);

    // Handing control back works the same way the other round.
    test::awaitTask(cast.hostRepository.approveControlRequest(session.controlSessionId, session.controlGrantId));
    EXPECT_FALSE(test::mayJoinControlChannel(cast.coPresenter, session.channelTopic));
    EXPECT_FALSE(test::awaitTask(cast.coRepository.getGrantStatus(joined.controlGrantId)).isPendingRequest());
    EXPECT_TRUE(test::mayJoinControlChannel(device, session.channelTopic));
    test::awaitTask(transport.revoke(session.sessionId));
}

// The share goes away, or stops giving control: the grant is revoked, the co-presenter is put
// off the channel and cannot join the session again.
TEST(ControlRightsTest, LosingTheShareEndsControlAtOnce) {
    const std::pair<const char*, std::function<void(test::ControlCast&, QUuid)>> losses[] = {
        {"removed by the owner",
         [](test::ControlCast& cast, QUuid share) { test::awaitTask(SharesRepository(*cast.host.client).deleteShare(share)); }},
        {"made a viewer",
         [](test::ControlCast& cast, QUuid share) {
             test::awaitTask(SharesRepository(*cast.host.client).updateShareRole(share, ShareRole::viewer));
         }},
        {"left by the co-presenter",
         [](test::ControlCast& cast, QUuid share) {
             test::awaitTask(SharesRepository(*cast.coPresenter.client).deleteShare(share));
         }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        test::ControlCast cast;
        const auto created = test::awaitTask(
            cast.hostRepository.createSession(cast.deck.id, std::nullopt, PresentationControlEngine::presentViewer));
        const auto joined = test::awaitTask(cast.coRepository.joinControlSession(created.controlSessionId, std::nullopt));
        test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId));
        test::awaitTask(cast.hostRepository.approveControlRequest(created.controlSessionId, joined.controlGrantId));
        auto channel = test::joinControlChannel(*cast.coPresenter.client, created.channelTopic);

        const QUuid share = QUuid::fromString(test::BackendStandIn::shared().database().exec(
            "SELECT id FROM public.presentation_shares WHERE presentation_id = $1 AND shared_with_user_id = $2",
            {test::idText(cast.deck.id), test::idText(cast.coPresenter.id())}).text(0, 0));
        ASSERT_FALSE(share.isNull());
        lose(cast, share);

        EXPECT_TRUE(leftChannel(channel));
        test::awaitTask(cast.coPresenter.client->realtime().removeChannel(channel));
        const auto grant = test::awaitTask(cast.coRepository.getGrantStatus(joined.controlGrantId));
        EXPECT_TRUE(grant.revokedAt);
        EXPECT_FALSE(grant.isActive);
        EXPECT_FALSE(test::awaitTask(cast.hostRepository.getStatus(cast.deck.id)).activeGrantId);
        EXPECT_FALSE(test::mayJoinControlChannel(cast.coPresenter, created.channelTopic));
        EXPECT_THROW(test::awaitTask(cast.coRepository.joinControlSession(created.controlSessionId, std::nullopt)),
                     BackendError);
        EXPECT_TRUE(test::mayJoinControlChannel(cast.host, created.channelTopic));
    }
}

// Putting the deck in the trash ends its control session for everyone, as removing it does:
// the grant is revoked, and a restored deck brings no session back (its host starts a new one).
TEST(ControlRightsTest, ADeckInTheTrashIsNobodysToControl) {
    test::ControlCast cast;
    const auto created = test::awaitTask(
        cast.hostRepository.createSession(cast.deck.id, std::nullopt, PresentationControlEngine::presentViewer));
    const auto joined = test::awaitTask(cast.coRepository.joinControlSession(created.controlSessionId, std::nullopt));
    test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId));
    test::awaitTask(cast.hostRepository.approveControlRequest(created.controlSessionId, joined.controlGrantId));
    auto channel = test::joinControlChannel(*cast.coPresenter.client, created.channelTopic);

    test::awaitTask(PresentationsRepository(*cast.host.client).softDelete(cast.deck.id));
    EXPECT_TRUE(leftChannel(channel));
    test::awaitTask(cast.coPresenter.client->realtime().removeChannel(channel));
    EXPECT_FALSE(test::mayJoinControlChannel(cast.coPresenter, created.channelTopic));
    EXPECT_FALSE(test::awaitTask(cast.coRepository.getStatus(cast.deck.id)).canControl);
    EXPECT_FALSE(test::awaitTask(cast.coRepository.getGrantStatus(joined.controlGrantId)).isActive);

    test::awaitTask(PresentationsRepository(*cast.host.client).restore(cast.deck.id));
    EXPECT_FALSE(test::mayJoinControlChannel(cast.coPresenter, created.channelTopic));
    EXPECT_THROW(test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId)), BackendError);
}

}  // namespace
