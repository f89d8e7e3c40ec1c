// Realtime channels against the running stand-in's hub: broadcasts between clients, row
// changes, and the connection surviving a restarted or silent hub and a refreshed token; each
// in both protocol versions.
#include "ClientTestHelpers.h"
#include "RealtimeTestPeer.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/MemorySessionStorage.h"
#include "BackendClient/RealtimeError.h"
#include "JwtSigner.h"
#include "PgConnection.h"
#include "Platform/ManualClock.h"
#include "support/BackendStandIn.h"
#include "support/BackendTestUser.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using namespace std::chrono_literals;
using Status = RealtimeChannelStatus;

QString uniqueName(const QString& prefix) { return prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128); }

template <typename T>
T nextOf(AsyncStream<T>& stream) {
    const std::optional<T> value = awaitTask([&]() -> QCoro::Task<std::optional<T>> { co_return co_await stream.next(); }());
    if (!value) throw std::runtime_error("the stream ended");
    return *value;
}

// Broadcasts of one event, collected as they arrive.
class BroadcastRecorder {
public:
    BroadcastRecorder(RealtimeChannel& channel, const QString& event) {
        auto stream = std::make_shared<AsyncStream<QJsonObject>>(channel.broadcastStream(event));
        m_task = startTask([stream, seen = m_seen](CancellationToken token) -> QCoro::Task<> {
            while (auto message = co_await stream->next(token)) seen->push_back(*message);
        });
    }
    ~BroadcastRecorder() { m_task.cancel(); }
    const std::vector<QJsonObject>& seen() const { return *m_seen; }
    std::vector<int> numbers() const {
        std::vector<int> numbers;
        for (const QJsonObject& message : *m_seen)
            numbers.push_back(message.value(QStringLiteral("payload")).toObject().value(QStringLiteral("n")).toInt());
        return numbers;
    }

private:
    std::shared_ptr<std::vector<QJsonObject>> m_seen = std::make_shared<std::vector<QJsonObject>>();
    TaskHandle m_task;
};

QJsonObject numbered(int n) { return QJsonObject{{QStringLiteral("n"), n}}; }

// Private topics "rtclient-..." are open to every signed-in user of this test database;
// "rtread-..." only for reading.
void allowPrivateTestTopics() {
    static bool done = false;
    if (done) return;
    BackendStandIn::shared().database().exec(
        "CREATE POLICY rtclient_read ON realtime.messages FOR SELECT TO authenticated "
        "USING (realtime.topic() LIKE 'rtclient-%' OR realtime.topic() LIKE 'rtread-%')");
    BackendStandIn::shared().database().exec(
        "CREATE POLICY rtclient_send ON realtime.messages FOR INSERT TO authenticated "
        "WITH CHECK (realtime.topic() LIKE 'rtclient-%')");
    done = true;
}

// The protocol version of the clients the running test makes.
RealtimeProtocolVersion g_protocol = RealtimeProtocolVersion::V1_0_0;

BackendClientOptions versioned() {
    BackendClientOptions options;
    options.realtime.protocol = g_protocol;
    return options;
}

class RealtimeChannelTest : public testing::TestWithParam<RealtimeProtocolVersion> {
protected:
    void SetUp() override { g_protocol = GetParam(); }
};

TEST_P(RealtimeChannelTest, BroadcastsReachOtherMembersInOrderWithoutEchoUnlessAskedFor) {
    const QString name = uniqueName(QStringLiteral("room"));
    auto sender = makeStandInClient(versioned());
    auto receiver = makeStandInClient(versioned());
    auto echoing = makeStandInClient(versioned());
    RealtimeChannelOptions self;
    self.broadcastSelf = true;
    auto senderChannel = sender->channel(name);
    auto receiverChannel = receiver->channel(name);
    auto echoingChannel = echoing->channel(name, self);
    BroadcastRecorder atSender(*senderChannel, QStringLiteral("tvl:request"));
    BroadcastRecorder atReceiver(*receiverChannel, QStringLiteral("tvl:request"));
    BroadcastRecorder otherEvent(*receiverChannel, QStringLiteral("tvl:response"));
    BroadcastRecorder atEchoing(*echoingChannel, QStringLiteral("tvl:request"));
    for (auto* channel : {&senderChannel, &receiverChannel, &echoingChannel}) awaitTask((*channel)->subscribe());
    EXPECT_EQ(senderChannel->status(), Status::Subscribed);

    for (int n = 1; n <= 5; ++n) senderChannel->send(QStringLiteral("tvl:request"), numbered(n));
    ASSERT_TRUE(waitUntil([&] { return atReceiver.seen().size() == 5; }));
    EXPECT_EQ(atReceiver.numbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(atReceiver.seen().front(), (QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                                                      {QStringLiteral("event"), QStringLiteral("tvl:request")},
                                                      {QStringLiteral("payload"), numbered(1)}}));
    // The member that asked for its own broadcasts gets them back; the sender does not.
    echoingChannel->send(QStringLiteral("tvl:request"), numbered(6));
    ASSERT_TRUE(waitUntil([&] { return atSender.seen().size() == 1 && atEchoing.seen().size() == 6; }));
    EXPECT_EQ(atSender.numbers(), (std::vector<int>{6}));
    EXPECT_EQ(atEchoing.numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(otherEvent.seen().empty());
}

TEST_P(RealtimeChannelTest, AcknowledgedSendWaitsForTheHub) {
    const QString name = uniqueName(QStringLiteral("ack"));
    auto sender = makeStandInClient(versioned());
    auto receiver = makeStandInClient(versioned());
    RealtimeChannelOptions ack;
    ack.broadcastAck = true;
    auto senderChannel = sender->channel(name, ack);
    auto receiverChannel = receiver->channel(name);
    BroadcastRecorder atReceiver(*receiverChannel, QStringLiteral("state:request"));
    awaitTask(receiverChannel->subscribe());
    awaitTask(senderChannel->subscribe());

    awaitTask(senderChannel->sendAcknowledged(QStringLiteral("state:request"), numbered(1)));
    ASSERT_TRUE(waitUntil([&] { return atReceiver.seen().size() == 1; }));

    // On a private topic the user may read but not write, the hub refuses the send with its reason.
    allowPrivateTestTopics();
    TestUser reader = makeSignedInUser(QStringLiteral("Test User"), versioned());
    RealtimeChannelOptions readOnly;
    readOnly.isPrivate = true;
    readOnly.broadcastAck = true;
    auto readerChannel = reader.client->channel(uniqueName(QStringLiteral("rtread")), readOnly);
    awaitTask(readerChannel->subscribe());
    const RealtimeError refused =
        failureOf<RealtimeError>(readerChannel->sendAcknowledged(QStringLiteral("state:request"), numbered(2)));
    EXPECT_EQ(refused.kind(), RealtimeError::Kind::Refused);
    EXPECT_TRUE(refused.reason().startsWith(QStringLiteral("Unauthorized:"))) << refused.reason().toStdString();
}

TEST_P(RealtimeChannelTest, PrivateJoinWithoutPermissionFailsWithTheHubsReason) {
    TestUser user = makeSignedInUser(QStringLiteral("Test User"), versioned());
    RealtimeChannelOptions options;
    options.isPrivate = true;
    auto channel = user.client->channel(uniqueName(QStringLiteral("nobody")), options);
    const RealtimeError error = failureOf<RealtimeError>(channel->subscribe());
    EXPECT_EQ(error.kind(), RealtimeError::Kind::Refused);
    EXPECT_TRUE(error.reason().startsWith(QStringLiteral("Unauthorized:"))) << error.reason().toStdString();
    EXPECT_EQ(channel->status(), Status::Unsubscribed);
}

TEST_P(RealtimeChannelTest, RowChangesArriveByTableEventAndFilter) {
    TestUser user = makeSignedInUser(QStringLiteral("Test User"), versioned());
    const QString uid = user.id().toString(QUuid::WithoutBraces);
    auto channel = user.client->channel(uniqueName(QStringLiteral("rows")));
    auto everything = channel->postgresChanges(RealtimeChangeAction::All, QStringLiteral("public"), QStringLiteral("presentations"));
    auto mineInserted = channel->postgresChanges(RealtimeChangeAction::Insert, QStringLiteral("public"),
                                                 QStringLiteral("presentations"), QStringLiteral("user_id=eq.") + uid);
    auto otherNamed = channel->postgresChanges(RealtimeChangeAction::Insert, QStringLiteral("public"),
                                               QStringLiteral("presentations"), QStringLiteral("name=eq.Other"));
    auto deleted = channel->postgresChanges(RealtimeChangeAction::Delete, QStringLiteral("public"), QStringLiteral("presentations"));
    awaitTask(channel->subscribe());
    // Another user listening to the same table sees only rows it may read.
    TestUser stranger = makeSignedInUser(QStringLiteral("Test User"), versioned());
    auto strangerChannel = stranger.client->channel(uniqueName(QStringLiteral("rows")));
    auto strangers = strangerChannel->postgresChanges(RealtimeChangeAction::All, QStringLiteral("public"),
                                                      QStringLiteral("presentations"));
    awaitTask(strangerChannel->subscribe());

    const QJsonObject row = QJsonDocument::fromJson(
        awaitTask(user.client->from(QStringLiteral("presentations"))
                      .insertJson(R"({"name":"Deck"})", {Returning::Representation, std::nullopt})
                      .single()
                      .execute())
            .data).object();
    const QString id = row.value(QStringLiteral("id")).toString();
    awaitTask(user.client->from(QStringLiteral("presentations")).insertJson(R"({"name":"Other"})").execute());
    awaitTask(user.client->from(QStringLiteral("presentations"))
                  .updateJson(R"({"is_starred":true})")
                  .eq(QStringLiteral("id"), id)
                  .execute());
    awaitTask(user.client->from(QStringLiteral("presentations")).remove().eq(QStringLiteral("id"), id).execute());

    const RealtimePostgresChange inserted = nextOf(everything);
    EXPECT_EQ(inserted.action, RealtimeChangeAction::Insert);
    EXPECT_EQ(inserted.schema, QStringLiteral("public"));
    EXPECT_EQ(inserted.table, QStringLiteral("presentations"));
    EXPECT_EQ(inserted.record.value(QStringLiteral("name")).toString(), QStringLiteral("Deck"));
    EXPECT_FALSE(inserted.commitTimestamp.isEmpty());
    EXPECT_FALSE(inserted.columns.isEmpty());
    EXPECT_EQ(nextOf(everything).record.value(QStringLiteral("name")).toString(), QStringLiteral("Other"));
    const RealtimePostgresChange updated = nextOf(everything);
    EXPECT_EQ(updated.action, RealtimeChangeAction::Update);
    EXPECT_EQ(updated.record.value(QStringLiteral("is_starred")), QJsonValue(true));
    EXPECT_EQ(updated.oldRecord.value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(nextOf(everything).action, RealtimeChangeAction::Delete);

    EXPECT_EQ(nextOf(mineInserted).record.value(QStringLiteral("name")).toString(), QStringLiteral("Deck"));
    EXPECT_EQ(nextOf(mineInserted).record.value(QStringLiteral("name")).toString(), QStringLiteral("Other"));
    // The filtered listener skipped "Deck".
    EXPECT_EQ(nextOf(otherNamed).record.value(QStringLiteral("name")).toString(), QStringLiteral("Other"));
    awaitTask(stranger.client->from(QStringLiteral("presentations")).insertJson(R"({"name":"Theirs"})").execute());
    EXPECT_EQ(nextOf(strangers).record.value(QStringLiteral("name")).toString(), QStringLiteral("Theirs"));
    const RealtimePostgresChange gone = nextOf(deleted);
    EXPECT_EQ(gone.action, RealtimeChangeAction::Delete);
    EXPECT_TRUE(gone.record.isEmpty());
    EXPECT_EQ(gone.oldRecord, (QJsonObject{{QStringLiteral("id"), id}}));
}

// Clients on a manual clock for reconnect and heartbeat times.
std::unique_ptr<BackendClient> clockedClient(ManualClock& clock) {
    BackendClientOptions options = versioned();
    options.realtime.clock = &clock;
    return makeStandInClient(options);
}

TEST_P(RealtimeChannelTest, ChannelsJoinAgainAfterTheHubRestarts) {
    ManualClock clock;
    const QString name = uniqueName(QStringLiteral("restart"));
    auto sender = clockedClient(clock);
    auto receiver = clockedClient(clock);
    auto senderChannel = sender->channel(name);
    auto receiverChannel = receiver->channel(name);
    BroadcastRecorder atReceiver(*receiverChannel, QStringLiteral("tvl:notification"));
    awaitTask(senderChannel->subscribe());
    awaitTask(receiverChannel->subscribe());

    BackendStandIn::shared().restartGateway();
    ASSERT_TRUE(waitUntil([&] {
        return senderChannel->status() == Status::Subscribing && receiverChannel->status() == Status::Subscribing;
    }));
    clock.advance(7s);
    ASSERT_TRUE(waitUntil([&] {
        return senderChannel->status() == Status::Subscribed && receiverChannel->status() == Status::Subscribed;
    }));
    senderChannel->send(QStringLiteral("tvl:notification"), numbered(2));
    ASSERT_TRUE(waitUntil([&] { return atReceiver.numbers() == std::vector<int>{2}; }));
}

TEST_P(RealtimeChannelTest, SilentHubIsDetectedByTheHeartbeatAndJoinedAgain) {
    ManualClock clock;
    auto client = clockedClient(clock);
    RealtimeChannelOptions ack;
    ack.broadcastAck = true;
    auto channel = client->channel(uniqueName(QStringLiteral("silent")), ack);
    awaitTask(channel->subscribe());
    clock.advance(25s);
    // The hub answers in order: once this is acknowledged, the heartbeat has been answered too.
    awaitTask(channel->sendAcknowledged(QStringLiteral("tvl:notification"), numbered(1)));

    struct Resume {
        ~Resume() { BackendStandIn::shared().pauseGateway(false); }
    } resume;
    BackendStandIn::shared().pauseGateway(true);
    clock.advance(25s);  // this heartbeat gets no answer
    QCoreApplication::processEvents();
    EXPECT_EQ(channel->status(), Status::Subscribed);
    clock.advance(25s);  // found missing when the next one is due
    EXPECT_EQ(channel->status(), Status::Subscribing);
    EXPECT_EQ(client->realtime().connectionState(), RealtimeClient::ConnectionState::Closed);

    BackendStandIn::shared().pauseGateway(false);
    clock.advance(7s);
    ASSERT_TRUE(waitUntil([&] { return channel->status() == Status::Subscribed; }));
}

// A copy of `session` whose access token expires at `expiresAt` (the stored session still
// looks valid for an hour, so the client does not refresh it by itself).
AuthSession shortLived(const AuthSession& session, qint64 expiresAt) {
    const QList<QByteArray> parts = session.accessToken.split('.');
    QJsonObject claims = QJsonDocument::fromJson(
        QByteArray::fromBase64(parts.at(1), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)).object();
    claims.insert(QStringLiteral("exp"), expiresAt);
    AuthSession copy = session;
    copy.accessToken = backend::JwtSigner(BackendStandIn::shared().jwtSecret()).sign(claims);
    copy.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    return copy;
}

std::unique_ptr<BackendClient> clientWithSession(const AuthSession& session) {
    auto storage = std::make_shared<MemorySessionStorage>();
    storage->store(QString::fromLatin1(BackendClient::kDefaultStorageKey), QJsonDocument(session.toJson()).toJson());
    BackendClientOptions options = versioned();
    options.sessionStorage = storage;
    options.autoRefreshToken = false;
    return makeStandInClient(options);
}

TEST_P(RealtimeChannelTest, RefreshedTokenReachesJoinedChannels) {
    TestUser user = makeSignedInUser(QStringLiteral("Test User"), versioned());
    TestUser other = makeSignedInUser(QStringLiteral("Test User"), versioned());
    const QString name = uniqueName(QStringLiteral("token"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Both tokens run out within seconds; the refreshed client's first.
    auto refreshed = clientWithSession(shortLived(user.session, now + 2));
    auto stale = clientWithSession(shortLived(other.session, now + 3));
    auto refreshedChannel = refreshed->channel(name);
    auto staleChannel = stale->channel(name);
    awaitTask(refreshedChannel->subscribe());
    awaitTask(staleChannel->subscribe());
    auto staleStatus = staleChannel->statusChanges();

    awaitTask(refreshed->auth().refreshSession());
    // The hub ends the stale member once its token has expired; the refreshed one, whose old
    // token ran out a second earlier, stays because it got the new token.
    while (nextOf(staleStatus) != Status::Unsubscribed) {}
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshedChannel->status(), Status::Subscribed);
    EXPECT_TRUE(stale->realtime().channels().empty());
}

TEST_P(RealtimeChannelTest, SignOutLeavesPrivateChannels) {
    allowPrivateTestTopics();
    TestUser user = makeSignedInUser(QStringLiteral("Test User"), versioned());
    TestUser other = makeSignedInUser(QStringLiteral("Test User"), versioned());
    RealtimeChannelOptions options;
    options.isPrivate = true;
    const QString name = uniqueName(QStringLiteral("rtclient"));
    auto channel = user.client->channel(name, options);
    auto otherChannel = other.client->channel(name, options);
    auto requests = channel->broadcastStream(QStringLiteral("tvl:request"));
    auto statuses = channel->statusChanges();
    awaitTask(channel->subscribe());
    awaitTask(otherChannel->subscribe());
    otherChannel->send(QStringLiteral("tvl:request"), numbered(1));
    EXPECT_EQ(nextOf(requests).value(QStringLiteral("payload")).toObject(), numbered(1));

    while (nextOf(statuses) != Status::Subscribed) {}
    awaitTask(user.client->auth().signOut());
    // The client leaves, or the hub, which ends the session's memberships too, closes first:
    // either way the channel ends.
    std::vector<Status> after;
    while (auto status = awaitTask([&]() -> QCoro::Task<std::optional<Status>> { co_return co_await statuses.next(); }()))
        after.push_back(*status);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), Status::Unsubscribed);
    EXPECT_FALSE(awaitTask([&]() -> QCoro::Task<bool> { co_return (co_await requests.next()).has_value(); }()));
    EXPECT_TRUE(user.client->realtime().channels().empty());
    EXPECT_EQ(user.client->realtime().connectionState(), RealtimeClient::ConnectionState::Closed);
    // The other member stays.
    EXPECT_EQ(otherChannel->status(), Status::Subscribed);
}

INSTANTIATE_TEST_SUITE_P(Versions, RealtimeChannelTest,
                         testing::Values(RealtimeProtocolVersion::V1_0_0, RealtimeProtocolVersion::V2_0_0),
                         [](const auto& info) {
                             return std::string(info.param == RealtimeProtocolVersion::V2_0_0 ? "V2" : "V1");
                         });

}  // namespace
}  // namespace tamvelo::test
