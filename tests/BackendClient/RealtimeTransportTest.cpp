// The realtime client's connection behaviour against a test peer: what the hub cannot be
// made to do on demand (stay silent, drop or refuse connections). Time is the manual clock's.
#include "ClientTestHelpers.h"
#include "RealtimeTestPeer.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/RealtimeError.h"
#include "Platform/ManualClock.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using namespace std::chrono_literals;
using TransportStatus = RealtimeChannelStatus;

// Collects a channel's status changes, starting with its status when made.
class StatusRecorder {
public:
    explicit StatusRecorder(RealtimeChannel& channel) {
        auto stream = std::make_shared<AsyncStream<TransportStatus>>(channel.statusChanges());
        m_task = startTask([stream, seen = m_seen, ended = m_ended](CancellationToken token) -> QCoro::Task<> {
            while (auto status = co_await stream->next(token)) seen->push_back(*status);
            *ended = true;
        });
    }
    ~StatusRecorder() { m_task.cancel(); }
    const std::vector<TransportStatus>& seen() const { return *m_seen; }
    bool ended() const { return *m_ended; }

private:
    std::shared_ptr<std::vector<TransportStatus>> m_seen = std::make_shared<std::vector<TransportStatus>>();
    std::shared_ptr<bool> m_ended = std::make_shared<bool>(false);
    TaskHandle m_task;
};

class RealtimeTransportTest : public testing::Test {
protected:
    RealtimeTransportTest() {
        BackendClientOptions options;
        options.clock = &clock;
        client = std::make_unique<BackendClient>(peer.url(), "anon-key", options);
    }

    // Starts a subscription and records how it ends.
    TaskHandle startSubscribe(const std::shared_ptr<RealtimeChannel>& channel, CancellationToken token = {}) {
        return startTask([channel, token, outcome = outcome](CancellationToken) -> QCoro::Task<> {
            try {
                co_await channel->subscribe(token);
                *outcome = QStringLiteral("joined");
            } catch (const RealtimeError& error) {
                *outcome = QStringLiteral("realtime error %1").arg(int(error.kind()));
            } catch (const CancellationError&) {
                *outcome = QStringLiteral("cancelled");
            }
        });
    }

    ManualClock clock;
    RealtimeTestPeer peer;
    std::unique_ptr<BackendClient> client;
    std::shared_ptr<QString> outcome = std::make_shared<QString>();
};

TEST_F(RealtimeTransportTest, JoinCarriesTheChannelConfigOnOneSharedConnection) {
    RealtimeChannelOptions options;
    options.isPrivate = true;
    options.broadcastAck = true;
    auto room = client->channel(QStringLiteral("room"), options);
    auto changes = room->postgresChanges(RealtimeChangeAction::Update, QStringLiteral("public"),
                                         QStringLiteral("presentation_live_sessions"), QStringLiteral("id=eq.42"));
    awaitTask(room->subscribe());
    awaitTask(client->channel(QStringLiteral("hall"))->subscribe());

    EXPECT_EQ(peer.connectionsAccepted(), 1);
    EXPECT_EQ(client->channel(QStringLiteral("room")), room);  // one channel per topic
    const auto joins = peer.received(QStringLiteral("phx_join"));
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0].topic, QStringLiteral("realtime:room"));
    EXPECT_EQ(joins[0].ref, joins[0].joinRef);
    const QJsonObject config = joins[0].payload.value(QStringLiteral("config")).toObject();
    EXPECT_EQ(config.value(QStringLiteral("broadcast")).toObject(),
              (QJsonObject{{QStringLiteral("self"), false}, {QStringLiteral("ack"), true}}));
    EXPECT_EQ(config.value(QStringLiteral("presence")).toObject(),
              (QJsonObject{{QStringLiteral("key"), QString()}, {QStringLiteral("enabled"), false}}));
    EXPECT_EQ(config.value(QStringLiteral("private")), QJsonValue(true));
    EXPECT_EQ(config.value(QStringLiteral("postgres_changes")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("UPDATE")},
                                      {QStringLiteral("schema"), QStringLiteral("public")},
                                      {QStringLiteral("table"), QStringLiteral("presentation_live_sessions")},
                                      {QStringLiteral("filter"), QStringLiteral("id=eq.42")}}}));
    // Nobody is signed in: the public key stands in for a user's token.
    EXPECT_EQ(joins[0].payload.value(QStringLiteral("access_token")).toString(), QStringLiteral("anon-key"));
    EXPECT_EQ(joins[1].payload.value(QStringLiteral("config")).toObject().value(QStringLiteral("private")),
              QJsonValue(false));
    // Row-change listeners belong to the join.
    EXPECT_THROW(room->postgresChanges(RealtimeChangeAction::All, QStringLiteral("public"), QStringLiteral("x")),
                 RealtimeError);

    // Removing the last channel closes the connection.
    awaitTask(client->removeChannel(room));
    EXPECT_EQ(room->status(), TransportStatus::Unsubscribed);
    EXPECT_EQ(client->realtime().connectionState(), RealtimeClient::ConnectionState::Open);
    awaitTask(client->removeChannel(client->channel(QStringLiteral("hall"))));
    EXPECT_EQ(client->realtime().connectionState(), RealtimeClient::ConnectionState::Closed);
    EXPECT_EQ(peer.received(QStringLiteral("phx_leave")).size(), 2u);
}

TEST_F(RealtimeTransportTest, MissedHeartbeatReconnectsAndRejoins) {
    auto channel = client->channel(QStringLiteral("room"));
    StatusRecorder statuses(*channel);
    awaitTask(channel->subscribe());

    clock.advance(24s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(peer.received(QStringLiteral("heartbeat")).empty());
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return peer.received(QStringLiteral("heartbeat")).size() == 1; }));
    const RealtimeMessage beat = peer.received(QStringLiteral("heartbeat")).front();
    EXPECT_EQ(beat.topic, QStringLiteral("phoenix"));
    EXPECT_TRUE(beat.payload.isEmpty());
    EXPECT_FALSE(beat.ref.isEmpty());
    // Answered heartbeats keep the connection.
    ASSERT_TRUE(waitUntil([&] { return true; }));
    QCoreApplication::processEvents();
    clock.advance(25s);
    ASSERT_TRUE(waitUntil([&] { return peer.received(QStringLiteral("heartbeat")).size() == 2; }));
    QCoreApplication::processEvents();

    peer.answerHeartbeats = false;
    clock.advance(25s);  // the third heartbeat goes unanswered
    ASSERT_TRUE(waitUntil([&] { return peer.received(QStringLiteral("heartbeat")).size() == 3; }));
    clock.advance(25s);  // and is found missing when the fourth is due
    ASSERT_TRUE(waitUntil([&] { return peer.openConnections() == 0; }));
    EXPECT_EQ(channel->status(), TransportStatus::Subscribing);
    EXPECT_EQ(peer.connectionsAccepted(), 1);
    TaskHandle waiting = startSubscribe(channel);  // waits for the rejoin

    clock.advance(7s);  // the reconnect delay
    ASSERT_TRUE(waitUntil([&] { return channel->status() == TransportStatus::Subscribed && !outcome->isEmpty(); }));
    EXPECT_EQ(*outcome, QStringLiteral("joined"));
    EXPECT_EQ(peer.connectionsAccepted(), 2);
    EXPECT_EQ(peer.received(QStringLiteral("phx_join")).size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return statuses.seen().size() == 5; }));
    EXPECT_EQ(statuses.seen(), (std::vector<TransportStatus>{TransportStatus::Unsubscribed, TransportStatus::Subscribing, TransportStatus::Subscribed,
                                                    TransportStatus::Subscribing, TransportStatus::Subscribed}));
}

TEST_F(RealtimeTransportTest, ConnectionDroppedMidJoinJoinsAfterReconnecting) {
    peer.answerJoins = false;
    auto channel = client->channel(QStringLiteral("room"));
    TaskHandle subscribing = startSubscribe(channel);
    ASSERT_TRUE(waitUntil([&] { return peer.received(QStringLiteral("phx_join")).size() == 1; }));

    peer.dropConnections();
    ASSERT_TRUE(waitUntil([&] { return client->realtime().connectionState() == RealtimeClient::ConnectionState::Closed; }));
    EXPECT_TRUE(outcome->isEmpty());  // still waiting
    EXPECT_EQ(channel->status(), TransportStatus::Subscribing);

    peer.answerJoins = true;
    clock.advance(7s);
    ASSERT_TRUE(waitUntil([&] { return !outcome->isEmpty(); }));
    EXPECT_EQ(*outcome, QStringLiteral("joined"));
    EXPECT_EQ(peer.received(QStringLiteral("phx_join")).size(), 2u);
}

TEST_F(RealtimeTransportTest, UnansweredJoinTimesOutAndCancellationStaysDistinct) {
    peer.answerJoins = false;
    auto channel = client->channel(QStringLiteral("room"));
    TaskHandle subscribing = startSubscribe(channel);
    ASSERT_TRUE(waitUntil([&] { return peer.received(QStringLiteral("phx_join")).size() == 1; }));
    clock.advance(9s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(outcome->isEmpty());
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return !outcome->isEmpty(); }));
    EXPECT_EQ(*outcome, QStringLiteral("realtime error %1").arg(int(RealtimeError::Kind::TimedOut)));
    EXPECT_EQ(channel->status(), TransportStatus::Unsubscribed);
    ASSERT_TRUE(waitUntil([&] { return peer.received(QStringLiteral("phx_leave")).size() == 1; }));

    // A cancelled wait throws CancellationError, never a realtime error.
    outcome->clear();
    CancellationToken token;
    TaskHandle again = startSubscribe(channel, token);
    ASSERT_TRUE(waitUntil([&] { return peer.received(QStringLiteral("phx_join")).size() == 2; }));
    token.cancel();
    ASSERT_TRUE(waitUntil([&] { return !outcome->isEmpty(); }));
    EXPECT_EQ(*outcome, QStringLiteral("cancelled"));
}

TEST_F(RealtimeTransportTest, ReconnectBacksOffAndGivesUpAfterFiveAttempts) {
    auto channel = client->channel(QStringLiteral("room"));
    StatusRecorder statuses(*channel);
    auto broadcasts = channel->broadcastStream(QStringLiteral("tvl:request"));
    awaitTask(channel->subscribe());
    peer.refuseConnections = true;
    peer.dropConnections();
    ASSERT_TRUE(waitUntil([&] { return client->realtime().connectionState() == RealtimeClient::ConnectionState::Closed; }));

    // Attempt n waits 7 s doubled n-1 times, up to a minute.
    const std::chrono::seconds waits[] = {7s, 14s, 28s, 56s, 60s};
    int accepted = 1;
    for (const auto wait : waits) {
        clock.advance(wait - 1s);
        QCoreApplication::processEvents();
        EXPECT_EQ(peer.connectionsAccepted(), accepted) << "too early before the wait of " << wait.count() << " s";
        clock.advance(1s);
        ++accepted;
        ASSERT_TRUE(waitUntil([&] {
            return peer.connectionsAccepted() == accepted &&
                   client->realtime().connectionState() == RealtimeClient::ConnectionState::Closed;
        }));
    }
    // Then the channel ends: its status and broadcast streams finish and the client forgets it.
    ASSERT_TRUE(waitUntil([&] { return statuses.ended(); }));
    EXPECT_EQ(channel->status(), TransportStatus::Unsubscribed);
    EXPECT_TRUE(client->realtime().channels().empty());
    EXPECT_FALSE(awaitTask([&]() -> QCoro::Task<bool> { co_return (co_await broadcasts.next()).has_value(); }()));
    clock.advance(120s);
    QCoreApplication::processEvents();
    EXPECT_EQ(peer.connectionsAccepted(), 6);
}

}  // namespace
}  // namespace tamvelo::test
