// The main window's sharing service against the stand-in, as the shell wires it: loaded for the
// user who signs in, emptied on every change of user (a load still running for the earlier user
// never shows its lists), and its contacts as the people the Bluetooth link lets pair at the
// "my friends" level, in list order. While someone is signed in it refreshes quietly on its
// clock, so an invitation shows without Refresh; nobody signed in, nothing is read.
#include "MainWindowRemoteFixture.h"
#include "Platform/ManualClock.h"
#include "Platform/MemoryKeychain.h"
#include "ShellTestSupport.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloData/PresentationsRepository.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/UserSession.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/sharing/MacMainSharing.h"
#include "support/AwaitTask.h"
#include "support/BackendTestUser.h"
#include "support/RunUntil.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

// `a` asks `b`, who accepts: contacts both ways.
void befriend(TestUser& a, TestUser& b) {
    awaitTask(SharesRepository(*a.client).sendContactRequest(b.id()));
    SharesRepository theirs(*b.client);
    for (const ContactRequestDTO& request : awaitTask(theirs.fetchPendingContactRequests()))
        if (request.requesterUserId == a.id()) awaitTask(theirs.acceptContactRequest(request.id));
}

class MacMainSharingTest : public MainWindowRemoteTest {
protected:
    MacMainSharingTest() {
        mac.setKeychain(&keychain);
        // The account secret's fetch never ends within a test: the allow-list does not wait on it.
        wiring = std::make_unique<MacMainWindowWiring>(
            MacMainWindowWiring::Services{mac, *control, viewer, appState, auth, clock, shell, nullptr, nullptr},
            [this](const CancellationToken& lifetime) {
                return std::make_shared<BLEAccountSecretProvisioner>(
                    [this, lifetime]() -> QCoro::Task<QByteArray> {
                        co_await clock.sleep(1h, lifetime);
                        co_return secretBytes(1);
                    },
                    keychain);
            });
    }
    ~MacMainSharingTest() override {
        session.reset();
        wiring.reset();
        sharing.reset();
        mac.setKeychain(nullptr);
    }

    // The shell's sharing over `client`, wired into the window and the user's session.
    void makeSharing(BackendClient& client) {
        sharing = std::make_unique<MacMainSharing>(client, sharingClock);
        wiring->useSharing(sharing->service());
        session = std::make_unique<UserSession>(auth, UserSession::Services{.sharing = sharing.get(), .window = wiring.get()});
    }
    // The shell's sharing over `user`'s client; `user` signs in and is loaded.
    void signInAndLoad(TestUser& user) {
        makeSharing(*user.client);
        wiring->windowAppeared(QStringLiteral("idle"));
        auth.signIn(user.id().toString(QUuid::WithoutBraces));
        awaitTask(sharing->loading().finished());
        ASSERT_FALSE(sharing->service().hasError()) << sharing->service().errorText().toStdString();
    }

    ManualClock sharingClock;  // the quiet refreshes' alone
    MemoryKeychain keychain;
    MacAppState appState;
    ScriptedAuthState auth;
    RecordingShell shell;
    std::unique_ptr<MacMainWindowWiring> wiring;
    std::unique_ptr<MacMainSharing> sharing;
    std::unique_ptr<UserSession> session;
};

struct FriendsCase {
    const char* name;
    PairingAccessLevel level;
    bool withContacts;
    bool expectContacts;
};
TAMVELO_PRINT_CASE_BY_NAME(FriendsCase)

class GuestsFromContacts : public MacMainSharingTest, public testing::WithParamInterface<FriendsCase> {};

TEST_P(GuestsFromContacts, FollowTheAccessLevel) {
    const FriendsCase& c = GetParam();
    TestUser me = makeSignedInUser(QStringLiteral("Mia Presenter"));
    std::vector<TestUser> friends;
    if (c.withContacts) {
        for (const char* name : {"Fay Friend", "Gus Friend"}) friends.push_back(makeSignedInUser(QString::fromLatin1(name)));
        befriend(friends[0], me);
        befriend(me, friends[1]);
        // Somebody only asked, and somebody only shared: neither may pair.
        TestUser asking = makeSignedInUser(QStringLiteral("Asa Asking"));
        awaitTask(SharesRepository(*asking.client).sendContactRequest(me.id()));
    }
    signInAndLoad(me);
    ASSERT_TRUE(mac.getAllowedUserIds);
    // The pairing sheet's picker offers the same contacts to choose from.
    const PairingAccessPickerModel* picker = wiring->sheets()->pairing()->accessPicker();
    EXPECT_EQ(picker->people().size(), c.withContacts ? 2 : 0);

    QList<QUuid> expected;
    if (c.expectContacts) {
        // The backend's order of the contacts, which is the service's list order.
        for (const UserContactDTO& contact : awaitTask(SharesRepository(*me.client).fetchContacts()))
            expected << contact.contactUserId;
        ASSERT_EQ(QSet<QUuid>(expected.cbegin(), expected.cend()), (QSet<QUuid>{friends[0].id(), friends[1].id()}));
    }
    EXPECT_EQ(mac.getAllowedUserIds(c.level), expected);

    sharing.reset();  // the service is gone: nobody
    EXPECT_TRUE(mac.getAllowedUserIds(c.level).isEmpty());
    EXPECT_TRUE(picker->people().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, GuestsFromContacts,
                         testing::Values(FriendsCase{"friendsInListOrder", PairingAccessLevel::myFriends, true, true},
                                         FriendsCase{"noContactsNobody", PairingAccessLevel::myFriends, false, false},
                                         FriendsCase{"onlyMeNobody", PairingAccessLevel::onlyMe, true, false}),
                         testing::PrintToStringParamName());

TEST_F(MacMainSharingTest, AnEarlierUsersLoadNeverShowsAfterTheUserChanged) {
    TestUser me = makeSignedInUser(QStringLiteral("Mia Presenter"));
    TestUser pal = makeSignedInUser(QStringLiteral("Pal Friend"));
    befriend(pal, me);
    makeSharing(*me.client);
    wiring->windowAppeared(QStringLiteral("idle"));

    // The user goes while their first load is in flight: emptied at once, and the load's
    // answer, when it comes, is dropped.
    auth.signIn(me.id().toString(QUuid::WithoutBraces));
    const TaskHandle first = sharing->loading();
    ASSERT_FALSE(first.isFinished());
    EXPECT_TRUE(sharing->service().isLoading());
    auth.signOutNow();
    EXPECT_FALSE(sharing->service().isLoading());
    awaitTask(first.finished());
    EXPECT_TRUE(sharing->service().explicitContacts().isEmpty());
    EXPECT_FALSE(sharing->service().isLoading());
    EXPECT_TRUE(mac.getAllowedUserIds(PairingAccessLevel::myFriends).isEmpty());

    // The next user (on the same client, as the application's one client) has no contacts.
    const AuthSession next = signInThroughClient(*me.client, uniqueEmail(QStringLiteral("next")), QStringLiteral("Nia Next"));
    auth.signIn(next.user.id.toString(QUuid::WithoutBraces));
    awaitTask(sharing->loading().finished());
    EXPECT_FALSE(sharing->service().hasError());
    EXPECT_TRUE(sharing->service().explicitContacts().isEmpty());
    EXPECT_TRUE(mac.getAllowedUserIds(PairingAccessLevel::myFriends).isEmpty());

    // The first user again: their contact may pair again.
    signInThroughClient(*me.client, me.email, QStringLiteral("Mia Presenter"));
    auth.signIn(me.id().toString(QUuid::WithoutBraces));
    awaitTask(sharing->loading().finished());
    EXPECT_EQ(mac.getAllowedUserIds(PairingAccessLevel::myFriends), QList<QUuid>{pal.id()});
}

TEST_F(MacMainSharingTest, AnInvitationShowsWithoutRefreshWhileSignedInAndNothingIsReadSignedOut) {
    TestUser me = makeSignedInUser(QStringLiteral("Mia Presenter"));
    TestUser owner = makeSignedInUser(QStringLiteral("Olga Owner"));
    signInAndLoad(me);
    SharingService& service = sharing->service();
    ASSERT_EQ(service.pendingCount(), 0);
    QSignalSpy loadingShown(&service, &SharingService::isLoadingChanged);
    QSignalSpy failureShown(&service, &SharingService::errorChanged);

    PresentationDTO::Insert insert;
    insert.userId = owner.id();
    insert.name = QStringLiteral("Theirs");
    insert.sourceFormat = SourceFormatDTO::pdf;
    const PresentationDTO deck = awaitTask(PresentationsRepository(*owner.client).create(insert));
    awaitTask(SharesRepository(*owner.client).createShare(deck.id, me.id(), ShareRole::viewer));
    // At the next refresh the invitation arrives, quietly.
    sharingClock.advance(MacMainSharing::kPollInterval);
    ASSERT_TRUE(runUntil([&] { return service.pendingCount() == 1; }));
    EXPECT_EQ(service.pendingInvitations().first().presentationId, deck.id);
    EXPECT_EQ(loadingShown.count(), 0);
    EXPECT_EQ(failureShown.count(), 0);

    // Signed out: emptied, and no refresh is left to come.
    auth.signOutNow();
    EXPECT_EQ(service.pendingCount(), 0);
    EXPECT_EQ(sharingClock.pendingCount(), 0u);
}

}  // namespace
}  // namespace tamvelo::test
