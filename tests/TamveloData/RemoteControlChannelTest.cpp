// The host's transport and subscription against the running stand-in: a session started
// through the edge function, a device paired with its code driving the host over the real
// channel, and the subscription's answers, stamps, revokes and resync throttle.
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloData/RemoteControlTransport.h"

#include "BackendClient/RealtimeClient.h"
#include "BackendClient/RealtimeError.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "TamveloData/UUIDString.h"

#include "PresentationControlTestSupport.h"
#include "RemoteControlTestSupport.h"

#include <gtest/gtest.h>

using namespace tamvelo;
using namespace std::chrono_literals;

namespace {

struct Host {
    test::TestUser user = test::makeSignedInUser(QStringLiteral("Host"));
    PresentationDTO deck = test::makeDeck(*user.client, user.id(), QStringLiteral("Deck"));
    RemoteControlTransport transport{*user.client};
    std::vector<PresentationControlCommandEnvelope> handled;

    RemoteControlSubscription::RequestHandler handler() {
        return [this](PresentationControlCommandEnvelope envelope) -> QCoro::Task<TVLJsonRpcResponse> {
            handled.push_back(envelope);
            co_return TVLJsonRpcResponse::success(envelope.request.id, AnyCodableValue::string(envelope.request.method));
        };
    }
    RemoteControlSession start() {
        return test::awaitTask(
            transport.start(std::nullopt, deck.id, std::nullopt, PresentationControlEngine::presentViewer));
    }
};

TEST(RemoteControlChannelTest, APairedDeviceDrivesTheHostThroughTheChannel) {
    Host host;
    const RemoteControlSession session = host.start();
    EXPECT_NE(session.sessionId, session.controlSessionId);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(session.pairingCode).hasMatch());
    EXPECT_GT(session.expiresAt, QDateTime::currentDateTimeUtc().addSecs(3600));
    EXPECT_EQ(session.channelTopic, QStringLiteral("control-") + upperUUIDString(session.controlSessionId));
    EXPECT_FALSE(test::awaitTask(host.transport.isPairingUsed(session.sessionId)));

    std::unique_ptr<RemoteControlSubscription> subscription =
        test::awaitTask(host.transport.subscribe(session.channelTopic, host.handler()));

    test::TestUser device = test::makeSignedInUser(QStringLiteral("Glasses owner"));
    const test::FunctionAnswer paired = test::pairDevice(device, session.pairingCode);
    ASSERT_EQ(paired.status, 200);
    // The pairing the device completes is the one the host polls: the start reply's session id.
    EXPECT_EQ(paired.body.value("pairing_id").toString().toUpper(), upperUUIDString(session.sessionId));
    EXPECT_EQ(paired.body.value("control_grant_id").toString().toUpper(), upperUUIDString(session.controlGrantId));
    EXPECT_EQ(paired.body.value("principal_type").toString(), QStringLiteral("paired_device"));
    EXPECT_TRUE(paired.body.value("is_active").toBool());
    EXPECT_TRUE(test::awaitTask(host.transport.isPairingUsed(session.sessionId)));
    EXPECT_EQ(test::pairDevice(device, session.pairingCode).status, 404);  // a code is good once

    auto channel = test::joinControlChannel(*device.client, session.channelTopic);
    test::MessageRecorder responses(*channel, RemoteControlBroadcastEvent::response);
    test::MessageRecorder notifications(*channel, RemoteControlBroadcastEvent::notification);
    test::MessageRecorder revokes(*channel, RemoteControlBroadcastEvent::revoke);
    channel->send(RemoteControlBroadcastEvent::request,
                  test::requestMessage(lowerUUIDString(session.controlGrantId), QStringLiteral("c-1"), 7,
                                       QStringLiteral("navigation/next")));
    ASSERT_TRUE(responses.waitFor(1));
    const QJsonObject answer = responses.seen()[0];
    EXPECT_EQ(answer.value("controlGrantId").toString(), upperUUIDString(session.controlGrantId));
    EXPECT_EQ(answer.value("clientRequestId").toString(), QStringLiteral("c-1"));
    EXPECT_EQ(answer.value("response").toObject().value("id").toInt(), 7);
    EXPECT_EQ(answer.value("response").toObject().value("result").toString(), QStringLiteral("navigation/next"));
    ASSERT_EQ(host.handled.size(), 1u);
    EXPECT_EQ(host.handled[0].senderUserId, device.id());  // as the hub stamped it

    // Without a grant id the request cannot be handled: a bare parse error with its id.
    LogCapture log;
    QJsonObject malformed = test::requestMessage({}, QStringLiteral("c-2"), 9, QStringLiteral("navigation/next"));
    malformed.remove("controlGrantId");
    channel->send(RemoteControlBroadcastEvent::request, malformed);
    ASSERT_TRUE(responses.waitFor(2));
    const QJsonObject parseError = responses.seen()[1];
    EXPECT_FALSE(parseError.contains("controlGrantId"));
    EXPECT_EQ(parseError.value("id").toInt(), 9);
    EXPECT_EQ(parseError.value("error").toObject().value("code").toInt(), -32700);
    EXPECT_EQ(host.handled.size(), 1u);
    const QStringList lines = log.messages(QStringLiteral("RemoteControlSub"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"Dropping malformed tvl:request method=navigation/next error=")) << lines[0].toStdString();

    test::awaitTask(subscription->sendNotification(RemoteControlNotification::make(
        QStringLiteral("state/changed"),
        AnyCodableObject{{QStringLiteral("slide"), AnyCodableValue::integer(3)},
                         {QStringLiteral("seq"), AnyCodableValue::integer(99)},
                         {QStringLiteral("epoch"), AnyCodableValue::string(QStringLiteral("x"))}})));
    test::awaitTask(subscription->sendNotification(RemoteControlNotification::make(QStringLiteral("timer/elapsed"))));
    ASSERT_TRUE(notifications.waitFor(2));
    const QJsonObject first = notifications.seen()[0].value("params").toObject();
    EXPECT_EQ(first.value("slide").toInt(), 3);
    EXPECT_EQ(first.value("seq").toInt(), 1);
    EXPECT_EQ(first.value("epoch").toString(), subscription->epoch());
    EXPECT_EQ(notifications.seen()[1].value("params").toObject(),
              (QJsonObject{{"seq", 2}, {"epoch", subscription->epoch()}}));

    test::awaitTask(subscription->broadcastRevoke(session.controlGrantId));
    test::awaitTask(subscription->broadcastRevoke(std::nullopt));
    ASSERT_TRUE(revokes.waitFor(2));
    EXPECT_EQ(revokes.seen()[0], (QJsonObject{{"reason", "grant_revoked"},
                                              {"controlGrantId", lowerUUIDString(session.controlGrantId)}}));
    EXPECT_EQ(revokes.seen()[1], (QJsonObject{{"reason", "presenter_revoked"}}));

    // Ending the session takes the device off the channel at once; it cannot join again.
    test::awaitTask(host.transport.unsubscribe(*subscription));
    test::awaitTask(host.transport.revoke(session.sessionId));
    EXPECT_TRUE(test::spinUntil([&] { return channel->status() != RealtimeChannelStatus::Subscribed; }));
    test::awaitTask(device.client->realtime().removeChannel(channel));
    EXPECT_THROW(test::joinControlChannel(*device.client, session.channelTopic), RealtimeError);
    EXPECT_THROW(test::awaitTask(host.transport.revoke(QUuid::createUuid())), RemoteControlTransport::TransportError);
}

// A wrong code that shares no leading digit with `code`, so it never counts against it.
QString unrelatedCode(const QString& code) {
    return QString(6, QChar(u'0' + (code.at(0).digitValue() + 5) % 10));
}

TEST(RemoteControlChannelTest, WrongCodesAreLimitedPerUser) {
    Host host;
    const RemoteControlSession session = host.start();
    test::TestUser guesser = test::makeSignedInUser(QStringLiteral("Guesser"));
    const QString wrong = unrelatedCode(session.pairingCode);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const test::FunctionAnswer answer = test::pairDevice(guesser, wrong);
        ASSERT_EQ(answer.status, 404) << attempt;
        EXPECT_EQ(answer.body.value("error").toObject().value("code").toString(), QStringLiteral("invalid_pairing_code"));
    }
    const test::FunctionAnswer refused = test::pairDevice(guesser, session.pairingCode);
    EXPECT_EQ(refused.status, 429);  // even the right code, once the user has guessed too often
    EXPECT_FALSE(test::awaitTask(host.transport.isPairingUsed(session.sessionId)));
    test::TestUser other = test::makeSignedInUser(QStringLiteral("Other"));
    EXPECT_EQ(test::pairDevice(other, session.pairingCode).status, 200);  // the limit is the guesser's alone
    // Another host's pairing is none of this host's business.
    Host stranger;
    EXPECT_THROW(test::awaitTask(stranger.transport.isPairingUsed(session.sessionId)), BackendError);
    EXPECT_THROW(test::awaitTask(stranger.transport.revoke(session.sessionId)), RemoteControlTransport::TransportError);
}

// Wrong codes aimed at a code (same leading digits) from throwaway accounts do not end it: the
// host's code still pairs, and so does another host's.
TEST(RemoteControlChannelTest, WrongCodesFromManyAccountsLeaveTheCodeOpen) {
    Host host;
    const RemoteControlSession target = host.start();
    const RemoteControlSession other = host.start();
    for (int account = 0; account < 5; ++account) {
        test::TestUser guesser = test::makeSignedInUser(QStringLiteral("Guesser %1").arg(account));
        QString wrong = target.pairingCode.left(2) + QStringLiteral("%1").arg(account, 4, 10, QChar(u'0'));
        if (wrong == target.pairingCode) wrong = target.pairingCode.left(2) + QStringLiteral("9999");
        const test::FunctionAnswer answer = test::pairDevice(guesser, wrong);
        ASSERT_EQ(answer.status, 404) << account;
        EXPECT_EQ(answer.body.value("error").toObject().value("code").toString(), QStringLiteral("invalid_pairing_code"));
    }
    test::TestUser device = test::makeSignedInUser(QStringLiteral("Device"));
    EXPECT_EQ(test::pairDevice(device, target.pairingCode).status, 200);
    EXPECT_TRUE(test::awaitTask(host.transport.isPairingUsed(target.sessionId)));
    test::TestUser second = test::makeSignedInUser(QStringLiteral("Second device"));
    EXPECT_EQ(test::pairDevice(second, other.pairingCode).status, 200);
}

// Resync requests at 0 s, 1.9 s and 2.0 s: accepted, throttled, accepted.
TEST(RemoteControlChannelTest, ResyncRequestsAreThrottledToOnePerTwoSeconds) {
    Host host;
    const RemoteControlSession session = host.start();
    ManualClock clock(QDateTime::currentDateTimeUtc());
    auto hostChannel = test::joinControlChannel(*host.user.client, session.channelTopic);
    RemoteControlSubscription subscription(hostChannel, host.handler(), &clock);
    subscription.start();
    int resyncs = 0;
    subscription.onResyncRequested = [&] { ++resyncs; };
    test::TestUser device = test::makeSignedInUser(QStringLiteral("Device"));
    ASSERT_EQ(test::pairDevice(device, session.pairingCode).status, 200);
    auto channel = test::joinControlChannel(*device.client, session.channelTopic);
    LogCapture log;
    const std::pair<std::chrono::milliseconds, int> steps[] = {{0ms, 1}, {1900ms, 1}, {100ms, 2}};
    qint64 count = 0;
    for (const auto& [advance, expected] : steps) {
        clock.advance(advance);
        channel->send(RemoteControlBroadcastEvent::stateRequest, QJsonObject{{"reason", "copresenter_joined"}});
        ++count;
        ASSERT_TRUE(test::spinUntil([&] { return subscription.resyncRequestCount() == count; }));
        EXPECT_EQ(resyncs, expected);
    }
    EXPECT_EQ(log.messages(QStringLiteral("RemoteControlSub")),
              (QStringList{"metric=rc.resync.accepted count=1", "metric=rc.resync.throttled count=2",
                           "metric=rc.resync.accepted count=3"}));
}

}  // namespace
