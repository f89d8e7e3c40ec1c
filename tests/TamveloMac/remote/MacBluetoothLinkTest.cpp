// Binding the window's peripheral to the signed-in account: one secret fetch per account, a
// switch of account cancelling the older fetch without its late end touching the newer
// record, the reset on sign-out, and who may pair as a guest at each access level.
#include "MainWindowRemoteFixture.h"
#include "Platform/MemoryKeychain.h"
#include "ShellTestSupport.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloMac/remote/MacBluetoothLink.h"

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

const QString kOtherId = QStringLiteral("3C4D5E6F-7A8B-4C9D-8E0F-1A2B3C4D5E6F");

class MacBluetoothLinkTest : public MainWindowRemoteTest {
protected:
    MacBluetoothLinkTest() {
        mac.setKeychain(&keychain);
        // Each fetch answers after its own time: the first account's after 2 s, the next's after 5 s.
        link = std::make_unique<MacBluetoothLink>(mac, *handler, auth, [this](const CancellationToken&) {
            const int index = fetchesMade++;
            return std::make_shared<BLEAccountSecretProvisioner>(
                [this, index]() -> QCoro::Task<QByteArray> {
                    ++fetchesStarted;
                    const auto answerAfter = index == 0 ? 2s : 5s;
                    co_await clock.sleep(answerAfter);
                    co_return secretBytes(char(1 + index));
                },
                keychain);
        });
    }
    ~MacBluetoothLinkTest() override {
        link.reset();
        mac.setKeychain(nullptr);  // the keychain goes before the peripheral
    }

    // What the user's session does with the link at a sign-in, and when the user leaves.
    void signIn(const QString& id) {
        auth.signIn(id);
        link->configureBluetooth();
    }
    void leave(bool signedOut = true) { link->resetBluetoothSession(signedOut); }

    MemoryKeychain keychain;
    ScriptedAuthState auth;
    int fetchesMade = 0;
    int fetchesStarted = 0;
    std::unique_ptr<MacBluetoothLink> link;
};

TEST_F(MacBluetoothLinkTest, ShowingTheWindowAndSigningInForOneAccountFetchOnce) {
    signIn(ownerId.toLower());
    link->configureBluetooth();  // the window appears right after
    EXPECT_EQ(mac.userId(), ownerId);  // the peripheral gets the upper-case form
    ASSERT_TRUE(link->bleSecretProvisioning());
    EXPECT_EQ(link->bleSecretProvisioning()->accountId, ownerId);
    EXPECT_EQ(fetchesStarted, 1);
    EXPECT_TRUE(handler->isPresentationChangeTaskRunning());
    EXPECT_TRUE(mac.onCommandReceived);

    clock.advance(2s);
    EXPECT_FALSE(link->bleSecretProvisioning());  // cleared by its own end
    EXPECT_FALSE(mac.needsAccountSecret());
    link->prepareForPairing();  // the secret is there: no new fetch before the pairing sheet
    EXPECT_EQ(fetchesStarted, 1);
}

TEST_F(MacBluetoothLinkTest, SwitchingAccountsCancelsTheFetchAndItsLateEndLeavesTheNewRecord) {
    signIn(ownerId);
    ASSERT_TRUE(link->bleSecretProvisioning());
    const QUuid first = link->bleSecretProvisioning()->generation;
    clock.advance(1s);
    leave();  // the first fetch still has 1 s to go
    signIn(kOtherId);
    ASSERT_TRUE(link->bleSecretProvisioning());
    EXPECT_EQ(link->bleSecretProvisioning()->accountId, kOtherId);
    const QUuid second = link->bleSecretProvisioning()->generation;
    EXPECT_NE(first, second);
    EXPECT_EQ(fetchesStarted, 2);

    clock.advance(1s);  // the first fetch ends now, cancelled
    ASSERT_TRUE(link->bleSecretProvisioning());
    EXPECT_EQ(link->bleSecretProvisioning()->generation, second);
    EXPECT_TRUE(mac.needsAccountSecret());  // its secret was not installed for the new account

    clock.advance(4s);
    EXPECT_FALSE(link->bleSecretProvisioning());
    EXPECT_FALSE(mac.needsAccountSecret());
    EXPECT_EQ(mac.userId(), kOtherId);
}

TEST_F(MacBluetoothLinkTest, SigningOutStopsTheWorkAndUnbindsThePeripheral) {
    signIn(ownerId);
    ASSERT_TRUE(handler->isPresentationChangeTaskRunning());
    auth.signOutNow();
    leave();
    EXPECT_FALSE(link->bleSecretProvisioning());
    EXPECT_FALSE(handler->isPresentationChangeTaskRunning());
    EXPECT_FALSE(mac.userId());
    clock.advance(3s);  // the cancelled fetch's end changes nothing
    EXPECT_FALSE(mac.userId());
}

TEST_F(MacBluetoothLinkTest, ResetWithoutSignOutKeepsTheAccountAndAFailedFetchCanBeRetried) {
    signIn(ownerId);
    leave(false);
    EXPECT_FALSE(link->bleSecretProvisioning());
    EXPECT_FALSE(handler->isPresentationChangeTaskRunning());
    EXPECT_EQ(mac.userId(), ownerId);
    clock.advance(3s);
    EXPECT_TRUE(mac.needsAccountSecret());  // the cancelled answer was dropped
    link->prepareForPairing();  // opening the pairing sheet fetches again
    ASSERT_TRUE(link->bleSecretProvisioning());
    EXPECT_EQ(fetchesStarted, 2);
    clock.advance(5s);
    EXPECT_FALSE(mac.needsAccountSecret());
}

struct AllowCase {
    const char* name;
    PairingAccessLevel level;
    QList<QUuid> contacts;
    QList<QUuid> expected;
};
TAMVELO_PRINT_CASE_BY_NAME(AllowCase)

const QUuid kFriendA{QStringLiteral("{11111111-1111-4111-8111-111111111111}")};
const QUuid kFriendB{QStringLiteral("{22222222-2222-4222-8222-222222222222}")};
const QUuid kPicked{QStringLiteral("{33333333-3333-4333-8333-333333333333}")};

class GuestAllowList : public MacBluetoothLinkTest, public testing::WithParamInterface<AllowCase> {};

TEST_P(GuestAllowList, FollowsTheAccessLevel) {
    const AllowCase& c = GetParam();
    mac.setAllowedSpecificUserIds({kPicked});
    link->setContactUserIds([contacts = c.contacts] { return contacts; });
    link->configureBluetooth();
    ASSERT_TRUE(mac.getAllowedUserIds);
    EXPECT_EQ(mac.getAllowedUserIds(c.level), c.expected);
    link.reset();  // the window's state is gone
    EXPECT_TRUE(mac.getAllowedUserIds(c.level).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuestAllowList,
    testing::Values(AllowCase{"onlyMeIsAlwaysEmpty", PairingAccessLevel::onlyMe, {kFriendA}, {}},
                    AllowCase{"friendsInListOrder", PairingAccessLevel::myFriends, {kFriendB, kFriendA}, {kFriendB, kFriendA}},
                    AllowCase{"noFriendsNobody", PairingAccessLevel::myFriends, {}, {}},
                    AllowCase{"specificUsersArePicked", PairingAccessLevel::specificUsers, {kFriendA}, {kPicked}}),
    testing::PrintToStringParamName());

}  // namespace
}  // namespace tamvelo::test
