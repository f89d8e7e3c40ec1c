// The one owner of the signed-in user's life. Against the stand-in, as the shell wires it: a
// user who signs out while presenting, with a live audience session and a paired remote-control
// device, has everything of theirs ended while their token still holds (the session row, the
// control grant, the device told), the window goes back to sign-in, and the next user who signs
// in on the same client sees none of it. Without the backend: what each change of user does.
#include "LibraryTestSupport.h"
#include "MainWindowRemoteFixture.h"
#include "PgConnection.h"
#include "Platform/MemoryKeychain.h"
#include "ShellTestSupport.h"
#include "SignInTestSupport.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloData/LibraryTestSupport.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/RemoteControlBroadcastEvent.h"
#include "TamveloData/RemoteControlTestSupport.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/SessionModeTracker.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/SupportService.h"
#include "TamveloMac/account/SidebarProfileRow.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/RootViewModel.h"
#include "TamveloMac/app/UserSession.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/mainwindow/MacMainWindow.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/remote/MacBluetoothLink.h"
#include "TamveloMac/remote/MacMainRemoteControl.h"
#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/sessions/MacMainLiveSession.h"
#include "TamveloMac/sharing/MacMainSharing.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

struct UserChangeCase {
    const char* name;
    std::vector<QString> users;  // successive user ids; empty: signed out
    int expectedEnds;
};
TAMVELO_PRINT_CASE_BY_NAME(UserChangeCase)

class UserChanges : public testing::TestWithParam<UserChangeCase> {};

// A sign-in after nobody keeps the cache; a sign-out, and a switch to another user without
// a sign-out in between, end the previous user's services: the cache goes, session mode ends.
TEST_P(UserChanges, EndThePreviousUsersServices) {
    ScriptedAuthState auth;
    SessionModeTracker sessionMode;
    QSignalSpy sessionEnds(&sessionMode, &SessionModeTracker::sessionPresentationChanged);
    int cacheClears = 0;
    UserSession session(auth, {.sessionMode = &sessionMode, .clearLocalCache = [&] { ++cacheClears; }});
    for (const QString& user : GetParam().users) {
        if (user.isEmpty()) auth.signOutNow();
        else auth.signIn(user);
        EXPECT_EQ(session.userId(), user);
    }
    EXPECT_EQ(cacheClears, GetParam().expectedEnds);
    EXPECT_EQ(sessionEnds.count(), GetParam().expectedEnds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserChanges,
    testing::Values(UserChangeCase{"signInEndsNothing", {"a"}, 0}, UserChangeCase{"signOutEndsOnce", {"a", ""}, 1},
                    UserChangeCase{"signInAgainAfterSignOut", {"a", "", "a"}, 1},
                    UserChangeCase{"sameUserAgain", {"a", "a"}, 0},
                    UserChangeCase{"switchToAnotherUserEnds", {"a", "b"}, 1},
                    UserChangeCase{"switchThenSignOut", {"a", "b", ""}, 2}),
    testing::PrintToStringParamName());

// The grants of a user that are neither revoked nor in an ended control session.
constexpr auto kLiveGrants =
    "SELECT count(*) FROM public.presentation_control_grants g JOIN public.presentation_control_sessions s "
    "ON s.id = g.control_session_id WHERE g.user_id = $1 AND g.revoked_at IS NULL AND s.ended_at IS NULL";

// One value read straight from the stand-in's database.
QString standInValue(const char* sql, const QUuid& id) {
    return BackendStandIn::shared().database().exec(sql, {id.toString(QUuid::WithoutBraces).toUtf8()}).text(0, 0);
}

// `a` asks `b`, who accepts: contacts both ways.
void befriend(BackendClient& a, const QUuid& aId, BackendClient& b, const QUuid& bId) {
    awaitTask(SharesRepository(a).sendContactRequest(bId));
    SharesRepository theirs(b);
    for (const ContactRequestDTO& request : awaitTask(theirs.fetchPendingContactRequests()))
        if (request.requesterUserId == aId) awaitTask(theirs.acceptContactRequest(request.id));
}

class SignOutWhilePresentingTest : public MainWindowRemoteTest {
protected:
    SignOutWhilePresentingTest() {
        mac.setKeychain(&keychain);
        defaults.set(QString::fromLatin1(RootViewModel::kHasCompletedOnboardingKey), true);
        // The account secret's fetch never ends within the test.
        wiring = std::make_unique<MacMainWindowWiring>(
            MacMainWindowWiring::Services{mac, *control, viewer, appState, auth, clock, shell, &library, client.get()},
            [this](const CancellationToken& lifetime) {
                return std::make_shared<BLEAccountSecretProvisioner>(
                    [this, lifetime]() -> QCoro::Task<QByteArray> {
                        co_await clock.sleep(1h, lifetime);
                        co_return secretBytes(1);
                    },
                    keychain);
            });
        wiring->useSharing(sharing.service());
        wiring->windowAppeared(QStringLiteral("idle"));
        session = std::make_unique<UserSession>(
            auth, UserSession::Services{&library, nullptr, &sharing, wiring.get(), control.get(), viewer, &support,
                                        &sessionMode, [this] { ++cacheClears; }});
        UserSession* owner = session.get();
        auth.setUserServices({[owner] { return owner->end(); }, [owner] { owner->resume(); }});
        auth.checkSession();
        EXPECT_TRUE(waitUntil(&auth, SIGNAL(isLoadingChanged()), [&] { return !auth.isLoading(); }));
    }
    ~SignOutWhilePresentingTest() override {
        auth.setUserServices({});
        session.reset();
        wiring.reset();
        mac.setKeychain(nullptr);
    }

    // Signs `email` in on the application's client and waits until the state has them.
    QUuid signIn(const QString& email, const QString& name) {
        const AuthSession signedIn = signInThroughClient(*client, email, name);
        const QString id = signedIn.user.id.toString(QUuid::WithoutBraces);
        EXPECT_TRUE(waitUntil(&auth, SIGNAL(userChanged()), [&] { return auth.userId() == id; }));
        return signedIn.user.id;
    }

    std::unique_ptr<BackendClient> client = makeStandInClient();  // the application's one client
    MacAuthState auth{*client, noDeletion()};
    MemoryKeychain keychain;
    MacAppState appState;
    RecordingShell shell;
    RootViewModel root{auth, defaults};
    Repositories bundle{*client};
    TestCache cache;
    LibrarySession library{[this] {
        return std::make_unique<LibraryViewModel>(LibraryRepositories::over(bundle, *client), cache);
    }};
    MacMainSharing sharing{*client};
    SupportService support{*client, DeviceType::macos};
    SessionModeTracker sessionMode;
    int cacheClears = 0;
    std::unique_ptr<MacMainWindowWiring> wiring;
    std::unique_ptr<UserSession> session;
};

TEST_F(SignOutWhilePresentingTest, EndsEverythingOfTheUserBeforeTheBackendAndTheNextUserSeesNone) {
    const QString email = uniqueEmail(QStringLiteral("presenter"));
    const QUuid presenter = signIn(email, QStringLiteral("Presenter"));
    EXPECT_EQ(root.screen(), RootViewModel::Screen::Main);

    // Their lists: a contact and a support ticket.
    TestUser pal = makeSignedInUser(QStringLiteral("Pal Friend"));
    befriend(*pal.client, pal.id(), *client, presenter);
    awaitTask(sharing.service().loadAll(false));
    ASSERT_EQ(sharing.service().explicitContacts().size(), 1);
    ASSERT_TRUE(awaitTask(support.createTicket(QStringLiteral("Help"), TicketCategory::generalQuestion,
                                               QStringLiteral("Words"), std::nullopt, std::nullopt)));
    ASSERT_EQ(support.tickets().size(), 1);

    // Presenting their deck (notes on slide 2) in session mode, with a live audience session.
    const PresentationDTO row = makeDeck(*client, presenter, QStringLiteral("Live deck"));
    TamveloPresentation deck = makeDeck(QStringLiteral("Live deck"), 10);
    deck.id = row.id;
    deck.setNotes(QStringLiteral("Mention the numbers"), 2);
    control->loadFromLibrary(deck);
    control->goToSlide(2);
    control->startPresentation();
    clock.advance(0ms);
    ASSERT_TRUE(viewer->isPresentationMode());
    sessionMode.startSessionMode(deck);
    MacMainLiveSession& live = *wiring->liveSession();
    awaitTask(live.startLiveSession());
    ASSERT_TRUE(live.presenterSessionId());
    const QUuid liveId = *live.presenterSessionId();

    // A remote-control session with a paired device on its channel.
    awaitTask(wiring->remoteControl()->startSession(liveId));
    RemoteControlCoordinator& coordinator = wiring->remoteControl()->coordinator();
    ASSERT_TRUE(coordinator.activeSession()) << coordinator.status().message.toStdString();
    const RemoteControlSession rc = *coordinator.activeSession();
    TestUser device = makeSignedInUser(QStringLiteral("Glasses owner"));
    ASSERT_EQ(pairDevice(device, rc.pairingCode).status, 200);
    auto channel = joinControlChannel(*device.client, rc.channelTopic);
    MessageRecorder revokes(*channel, RemoteControlBroadcastEvent::revoke);
    ASSERT_EQ(standInValue(kLiveGrants, device.id()), QStringLiteral("1"));

    // Signing out through the sidebar, as the application does.
    SidebarProfileRow profileRow(nullptr, defaults, MacMainWindow::signOutThrough(*client, auth));
    awaitTask(profileRow.signOutTask());
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_FALSE(client->auth().currentSession());
    EXPECT_EQ(root.screen(), RootViewModel::Screen::SignIn);

    // Read back from the stand-in: the audience session and the control session have ended, and
    // the device holds no grant that could still steer anything.
    EXPECT_EQ(standInValue("SELECT ended_at IS NOT NULL FROM public.presentation_live_sessions WHERE id = $1", liveId),
              QStringLiteral("t"));
    EXPECT_EQ(standInValue("SELECT ended_at IS NOT NULL FROM public.presentation_control_sessions WHERE id = $1",
                           rc.controlSessionId),
              QStringLiteral("t"));
    EXPECT_EQ(standInValue(kLiveGrants, device.id()), QStringLiteral("0"));
    // The device was told; the backend also puts it off the ended session's topic, which can
    // come first: then the closed channel is its notice.
    ASSERT_TRUE(spinUntil([&] {
        return !revokes.seen().empty() || channel->status() == RealtimeChannelStatus::Unsubscribed;
    }));
    if (!revokes.seen().empty()) { EXPECT_EQ(revokes.seen()[0], (QJsonObject{{"reason", "presenter_revoked"}})); }
    EXPECT_NE(pairDevice(device, rc.pairingCode).status, 200);

    // Nothing of theirs is left here.
    EXPECT_FALSE(live.presenterSessionId());
    EXPECT_FALSE(coordinator.heldSession());
    EXPECT_EQ(coordinator.status().kind, RemoteControlCoordinator::Status::Kind::idle);
    EXPECT_FALSE(viewer->presentation());
    EXPECT_FALSE(viewer->isPresentationMode());
    EXPECT_FALSE(control->isPresenting());
    EXPECT_TRUE(control->currentNotes().isEmpty());
    EXPECT_TRUE(control->presentationName().isEmpty());
    EXPECT_FALSE(sessionMode.isInSessionMode());
    EXPECT_EQ(library.viewModel(), nullptr);
    EXPECT_TRUE(sharing.service().explicitContacts().isEmpty());
    EXPECT_TRUE(support.tickets().isEmpty());
    EXPECT_FALSE(mac.userId());
    EXPECT_EQ(cacheClears, 1);

    // The next user on the same client: their own, empty, world.
    const QUuid next = signIn(uniqueEmail(QStringLiteral("next")), QStringLiteral("Nia Next"));
    EXPECT_EQ(root.screen(), RootViewModel::Screen::Main);
    awaitTask(sharing.loading().finished());
    EXPECT_FALSE(sharing.service().hasError()) << sharing.service().errorText().toStdString();
    EXPECT_TRUE(sharing.service().explicitContacts().isEmpty());
    EXPECT_TRUE(support.tickets().isEmpty());
    ASSERT_NE(library.viewModel(), nullptr);
    awaitTask(library.viewModel()->lists().loadLibrary());
    EXPECT_TRUE(library.viewModel()->lists().presentations().isEmpty());
    EXPECT_FALSE(viewer->presentation());
    EXPECT_FALSE(viewer->isPresentationMode());
    EXPECT_FALSE(control->isPresenting());
    EXPECT_FALSE(live.presenterSessionId());
    EXPECT_FALSE(sessionMode.isInSessionMode());
    EXPECT_EQ(mac.userId(), MacBluetoothLink::accountId(next.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(cacheClears, 1);
}

}  // namespace
}  // namespace tamvelo::test
