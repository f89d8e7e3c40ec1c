// The delivery service over the speech timer engine, on a clock the test moves: the clock, the
// pace of timed points and their automatic advance as the delivery screen shows them, and the
// change notices it forwards.
#include "TamveloMac/scripts/MacSpeechDeliveryService.h"

#include "Platform/ManualClock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tamvelo;
using namespace std::chrono_literals;

namespace {

std::vector<SpeechBullet> threePoints() {
    return {SpeechBullet{0, QString("Open"), "Hello", 2, 1}, SpeechBullet{1, std::nullopt, "Untimed", {}, 2},
            SpeechBullet{2, QString("Close"), "Thanks", 3, {}}};
}

TEST(MacSpeechDeliveryServiceTest, ShowsThePaceAndAdvancesTimedPointsOnTheClock) {
    ManualClock clock;
    MacSpeechDeliveryService service(clock);
    service.engine().load("Talk", threePoints());
    EXPECT_EQ(service.stateName(), "ready");
    EXPECT_EQ(service.currentTitle(), "Open");
    EXPECT_EQ(service.currentContent(), "Hello");
    EXPECT_EQ(service.upcomingTitle(), "Untimed");
    EXPECT_EQ(service.remainingText(), "0:02");

    service.toggle();  // start
    EXPECT_TRUE(service.isDelivering());
    clock.advance(1s);
    EXPECT_EQ(service.elapsedText(), "0:01");
    EXPECT_EQ(service.remainingText(), "0:01");
    EXPECT_DOUBLE_EQ(service.progress(), 0.5);
    clock.advance(1s);  // the first point's time is up: the next one takes over
    EXPECT_EQ(service.currentBulletIndex(), 1);
    EXPECT_EQ(service.currentTitle(), "Untimed");
    EXPECT_EQ(service.currentContent(), "");
    EXPECT_EQ(service.currentLinkedSlide(), 2);
    EXPECT_EQ(service.remainingText(), "");  // an untimed point has no time left
    clock.advance(10s);
    EXPECT_EQ(service.currentBulletIndex(), 1);  // and never advances by itself
    EXPECT_EQ(service.elapsedText(), "0:12");

    service.next();
    clock.advance(5s);  // the last point runs over and stays
    EXPECT_EQ(service.currentBulletIndex(), 2);
    EXPECT_EQ(service.remainingText(), "+0:02");
    EXPECT_TRUE(service.isOverTime());

    service.toggle();  // pause: the clock stops
    EXPECT_EQ(service.stateName(), "paused");
    clock.advance(5s);
    EXPECT_EQ(service.elapsedText(), "0:17");
    service.toggle();  // resume keeps the counters
    clock.advance(1s);
    EXPECT_EQ(service.elapsedText(), "0:18");

    service.restart();
    EXPECT_EQ(service.currentBulletIndex(), 0);
    EXPECT_EQ(service.elapsedText(), "0:00");
}

TEST(MacSpeechDeliveryServiceTest, ForwardsTheEnginesChangesOnceATurn) {
    ManualClock clock;
    MacSpeechDeliveryService service(clock);
    QSignalSpy changed(&service, &MacSpeechDeliveryService::changed);
    service.engine().load("Talk", threePoints());
    service.toggle();
    EXPECT_EQ(changed.size(), 0);  // announced on the next turn of the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 2);
    service.engine().end();
    QCoreApplication::processEvents();
    EXPECT_EQ(service.stateName(), "idle");
    EXPECT_EQ(service.bulletCount(), 0);
    EXPECT_EQ(changed.size(), 3);
}

}  // namespace
