// Notifications under back-pressure: order, replacement of stale state, completion of a
// message that has begun to leave, and the queue's bound.
#include "BluetoothLinkFixture.h"

#include "TamveloDomain/StateUpdate.h"

using namespace tamvelo;
using namespace tamvelo::test;

namespace {
StateUpdate stateAt(const QDateTime& t, qint64 slide) {
    LivePresentationInfo info;
    info.presentationName = QStringLiteral("Deck with a long enough name to need several frames ") + QString(200, QLatin1Char('x'));
    info.currentSlide = slide;
    info.totalSlides = 40;
    return StateUpdate{t, info, ConnectionQuality::good};
}
}  // namespace

class FlowControl : public BluetoothLinkTest {
protected:
    void SetUp() override {
        startMac();
        phone = pairOwner();
        radio.pump();
        ASSERT_TRUE(mac.isAuthenticated());
        phoneId = mac.connectedControllers().first().id;
    }
    std::unique_ptr<BluetoothCentralService> phone;
    QUuid phoneId;
};

TEST_F(FlowControl, AStartedMessageIsCompletedAndStaleStateGivesWay) {
    radio.setTransmitCapacity(1);
    mac.sendStateUpdate(stateAt(clock.now(), 1));  // first frame leaves, the rest wait
    ASSERT_TRUE(mac.isWaitingForQueue());
    ASSERT_FALSE(mac.pendingUpdates().empty());
    for (const PendingNotification& n : mac.pendingUpdates()) EXPECT_TRUE(n.isResumingPartialMessage);
    const std::size_t started = mac.pendingUpdates().size();

    mac.sendStateUpdate(stateAt(clock.now(), 2));  // waits behind, whole
    mac.sendStateUpdate(stateAt(clock.now(), 3));  // replaces slide 2, never the rest of slide 1
    std::size_t resuming = 0, fresh = 0;
    for (const PendingNotification& n : mac.pendingUpdates()) (n.isResumingPartialMessage ? resuming : fresh) += 1;
    EXPECT_EQ(resuming, started);
    EXPECT_GT(fresh, 0u);
    std::set<std::uint64_t> sequences;
    for (const PendingNotification& n : mac.pendingUpdates()) sequences.insert(n.messageSequence);
    EXPECT_EQ(sequences.size(), 2u);

    radio.pump();
    EXPECT_FALSE(mac.isWaitingForQueue());
    EXPECT_EQ(phone->presentationInfo().currentSlide, 3);
}

TEST_F(FlowControl, AMessageTooLargeForTheQueueLeavesNothingOnTheLink) {
    radio.setMaximumValueLength(phoneId, 20);  // 6 payload bytes a frame: thousands of frames
    const int before = radio.notificationsSent();
    mac.sendNotes(QString(20'000, QLatin1Char('n')), 1);
    EXPECT_EQ(radio.notificationsSent(), before);
    EXPECT_TRUE(mac.pendingUpdates().empty());
    mac.sendNotes(QStringLiteral("short"), 2);  // the link still works
    radio.pump();
    EXPECT_EQ(phone->notesBySlide().value(2), QStringLiteral("short"));
}

TEST_F(FlowControl, FramesOfAControllerThatLeftAreDroppedAtTheNextDrain) {
    radio.setTransmitCapacity(1);
    mac.sendStateUpdate(stateAt(clock.now(), 5));
    ASSERT_FALSE(mac.pendingUpdates().empty());
    phone->disconnect();
    radio.pump();
    EXPECT_TRUE(mac.pendingUpdates().empty());
    EXPECT_FALSE(mac.isWaitingForQueue());
}
