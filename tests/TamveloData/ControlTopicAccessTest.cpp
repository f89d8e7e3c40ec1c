// Who may use a control session's channel: its host and the holders of approved grants that
// are not revoked. A stranger, a co-presenter whose request waits, and a revoked grant can
// neither join (so neither send requests nor read state, notes or responses); a grant revoked
// while joined is put off the channel at once.
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloData/RemoteControlTransport.h"

#include "BackendClient/RealtimeClient.h"
#include "BackendClient/RealtimeError.h"
#include "TamveloData/UUIDString.h"

#include "PresentationControlTestSupport.h"
#include "RemoteControlTestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

bool mayJoin(test::TestUser& user, const QString& topic) {
    auto channel = user.client->channel(topic, test::privateChannel());
    bool joined = true;
    try {
        test::awaitTask(channel->subscribe());
    } catch (const RealtimeError&) {
        joined = false;
    }
    test::awaitTask(user.client->realtime().removeChannel(channel));
    return joined;
}

TEST(ControlTopicAccessTest, OnlyTheHostAndApprovedGrantsUseTheChannel) {
    test::ControlCast cast;
    RemoteControlTransport transport(*cast.host.client);
    int handled = 0;
    const RemoteControlSession session = test::awaitTask(
        transport.start(std::nullopt, cast.deck.id, std::nullopt, PresentationControlEngine::presentViewer));
    auto subscription = test::awaitTask(transport.subscribe(
        session.channelTopic, [&](PresentationControlCommandEnvelope envelope) -> QCoro::Task<TVLJsonRpcResponse> {
            ++handled;
            co_return TVLJsonRpcResponse::success(envelope.request.id, AnyCodableValue::boolean(true));
        }));
    const auto joined = test::awaitTask(cast.coRepository.joinControlSession(session.controlSessionId, QStringLiteral("macos")));
    test::awaitTask(cast.coRepository.requestControl(joined.controlGrantId));

    struct Case {
        const char* who;
        test::TestUser* user;
        bool allowed;
    };
    // (The host's own membership is the subscription's channel, shown working below.)
    const Case before[] = {{"stranger", &cast.stranger, false}, {"pending co-presenter", &cast.coPresenter, false}};
    for (const Case& c : before) EXPECT_EQ(mayJoin(*c.user, session.channelTopic), c.allowed) << c.who;

    // Approved: the co-presenter joins, sends a request and reads its answer and the state.
    test::awaitTask(cast.hostRepository.approveControlRequest(session.controlSessionId, joined.controlGrantId));
    auto channel = test::joinControlChannel(*cast.coPresenter.client, session.channelTopic);
    test::MessageRecorder responses(*channel, RemoteControlBroadcastEvent::response);
    test::MessageRecorder notifications(*channel, RemoteControlBroadcastEvent::notification);
    channel->send(RemoteControlBroadcastEvent::request,
                  test::requestMessage(lowerUUIDString(joined.controlGrantId), QStringLiteral("a"), 1,
                                       QStringLiteral("navigation/next")));
    ASSERT_TRUE(responses.waitFor(1));
    EXPECT_EQ(handled, 1);
    test::awaitTask(subscription->sendNotification(RemoteControlNotification::make(QStringLiteral("content/notes"))));
    ASSERT_TRUE(notifications.waitFor(1));

    // Revoked: off the channel at once, and it cannot come back.
    test::awaitTask(cast.hostRepository.revokeControlGrant(joined.controlGrantId));
    EXPECT_TRUE(test::spinUntil([&] { return channel->status() != RealtimeChannelStatus::Subscribed; }));
    test::awaitTask(cast.coPresenter.client->realtime().removeChannel(channel));
    EXPECT_FALSE(mayJoin(cast.coPresenter, session.channelTopic)) << "revoked co-presenter";
    EXPECT_FALSE(mayJoin(cast.stranger, session.channelTopic)) << "stranger";

    // The host still can, and so can the paired device once the host hands control back to the
    // session's own grant (approving the co-presenter took its approval).
    test::awaitTask(cast.hostRepository.approveControlRequest(session.controlSessionId, session.controlGrantId));
    test::TestUser device = test::makeSignedInUser(QStringLiteral("Device"));
    ASSERT_EQ(test::pairDevice(device, session.pairingCode).status, 200);
    auto deviceChannel = test::joinControlChannel(*device.client, session.channelTopic);
    test::MessageRecorder deviceResponses(*deviceChannel, RemoteControlBroadcastEvent::response);
    test::MessageRecorder deviceNotes(*deviceChannel, RemoteControlBroadcastEvent::notification);
    deviceChannel->send(RemoteControlBroadcastEvent::request,
                        test::requestMessage(lowerUUIDString(session.controlGrantId), QStringLiteral("b"), 2,
                                             QStringLiteral("navigation/previous")));
    ASSERT_TRUE(deviceResponses.waitFor(1));
    EXPECT_EQ(handled, 2);
    test::awaitTask(subscription->sendNotification(RemoteControlNotification::make(QStringLiteral("content/notes"))));
    ASSERT_TRUE(deviceNotes.waitFor(1));
    EXPECT_EQ(notifications.seen().size(), 1u);  // the revoked co-presenter read nothing more

    // Ending the session closes the channel.
    test::awaitTask(transport.unsubscribe(*subscription));
    test::awaitTask(transport.revoke(session.sessionId));
    EXPECT_TRUE(test::spinUntil([&] { return deviceChannel->status() != RealtimeChannelStatus::Subscribed; }));
    EXPECT_FALSE(mayJoin(device, session.channelTopic));
}

}  // namespace
