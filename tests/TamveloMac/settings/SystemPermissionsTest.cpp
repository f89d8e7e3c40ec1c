// What the permission pages read of this computer: at once when a page appears, then every
// second on the clock while any page watches, and never after the last one left.
#include "Platform/ManualClock.h"
#include "TamveloMac/settings/SystemPermissions.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct Computer {
    bool keys = false;
    bool bluetooth = false;
    int reads = 0;
    int bluetoothChecks = 0;
    SystemPermissions::Sources sources() {
        return {[this] { ++reads; return keys; }, [this] { return bluetooth; }, [this] { ++bluetoothChecks; }};
    }
};

TEST(SystemPermissionsTest, WatchingPagesReadAtOnceThenEverySecondUntilTheLastLeaves) {
    ManualClock clock;
    Computer computer;
    SystemPermissions permissions(computer.sources(), clock);
    EXPECT_EQ(computer.reads, 0);  // nothing is read until a page shows

    computer.keys = true;
    permissions.watch();
    EXPECT_TRUE(permissions.keyEventsAllowed());
    EXPECT_FALSE(permissions.bluetoothAllowed());
    EXPECT_EQ(computer.reads, 1);

    computer.bluetooth = true;
    clock.advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(permissions.bluetoothAllowed());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(permissions.bluetoothAllowed());  // within a second, without asking
    computer.keys = false;
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(permissions.keyEventsAllowed());  // and back again

    permissions.watch();  // a second page
    permissions.unwatch();
    const int reads = computer.reads;
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(computer.reads, reads + 1);  // one page still watches
    permissions.unwatch();
    EXPECT_FALSE(permissions.isWatching());
    computer.keys = true;
    clock.advance(std::chrono::seconds(5));
    EXPECT_EQ(computer.reads, reads + 1);  // no read after the last page left
    EXPECT_FALSE(permissions.keyEventsAllowed());
    permissions.unwatch();  // more leaving than watching changes nothing
    EXPECT_FALSE(permissions.isWatching());
}

TEST(SystemPermissionsTest, CheckingAgainAsksTheBluetoothLayerAndReadsAtOnce) {
    ManualClock clock;
    Computer computer;
    SystemPermissions permissions(computer.sources(), clock);
    computer.bluetooth = true;
    permissions.checkAgain();
    EXPECT_EQ(computer.bluetoothChecks, 1);
    EXPECT_TRUE(permissions.bluetoothAllowed());
}

}  // namespace
}  // namespace tamvelo
