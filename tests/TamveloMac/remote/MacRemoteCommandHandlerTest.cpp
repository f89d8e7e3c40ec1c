// The main window's answers to Bluetooth remotes: each command's effect and the delay of its
// state answer, what a guest may do, notes, the backend control session and the loop that
// re-sends the state while it changes.
#include "MainWindowRemoteFixture.h"
#include "TamveloDomain/PresentationCommand.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

using C = PresentationCommand;

struct DelayCase {
    const char* name;
    PresentationCommand command;
    qint64 delayMs;
    qint64 slideAfter;  // starting from slide 3 of 10
    bool presentingBefore;
    bool presentingAfter;
};
TAMVELO_PRINT_CASE_BY_NAME(DelayCase)

class RemoteCommandDelay : public MainWindowRemoteTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(RemoteCommandDelay, PerformsAtOnceAndAnswersWithTheStateAfterItsDelay) {
    const DelayCase& c = GetParam();
    loadDeck(3);
    if (c.presentingBefore) control->startPresentation();
    advance(0ms);
    ASSERT_EQ(viewer->isPresentationMode(), c.presentingBefore);
    startMac();
    auto phone = pairOwner();
    ASSERT_EQ(phone->connectionState().kind(), BLEConnectionState::Kind::authenticated);
    record(*phone);
    const qint64 sentAt = elapsedMs();

    send(*phone, c.command);
    EXPECT_EQ(control->currentSlide(), c.slideAfter);
    EXPECT_EQ(viewer->isPresentationMode(), c.presentingAfter);
    advance(std::chrono::milliseconds(c.delayMs - 1));
    EXPECT_TRUE(updates.empty());
    advance(1ms);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].atMs, sentAt + c.delayMs);
    EXPECT_EQ(updates[0].slide, c.slideAfter);
    EXPECT_EQ(phone->presentationInfo().isPlaying, c.presentingAfter);
    advance(2s);
    EXPECT_EQ(updates.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoteCommandDelay,
    testing::Values(DelayCase{"next", C{C::NextSlide{}}, 400, 4, true, true},
                    DelayCase{"previous", C{C::PreviousSlide{}}, 400, 2, true, true},
                    DelayCase{"jump", C{C::JumpToSlide{7}}, 400, 7, true, true},
                    DelayCase{"jumpPastTheEndClamps", C{C::JumpToSlide{99}}, 400, 10, true, true},
                    DelayCase{"start", C{C::StartPresentation{}}, 1000, 3, false, true},
                    DelayCase{"resumeStartsTheSlideshow", C{C::ResumePresentation{}}, 1000, 3, false, true},
                    DelayCase{"end", C{C::EndPresentation{}}, 500, 3, true, false},
                    DelayCase{"pauseEndsTheSlideshow", C{C::PausePresentation{}}, 500, 3, true, false},
                    DelayCase{"black", C{C::BlackScreen{}}, 300, 3, true, true},
                    DelayCase{"white", C{C::WhiteScreen{}}, 300, 3, true, true},
                    DelayCase{"normal", C{C::NormalScreen{}}, 300, 3, true, true}),
    testing::PrintToStringParamName());

TEST_F(MainWindowRemoteTest, StateRequestIsAnsweredAtOnceAndQuickCommandsEachGetTheirOwnAnswer) {
    loadDeck(1);
    startMac();
    auto phone = pairOwner();
    record(*phone);
    send(*phone, C{C::RequestState{}});
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].atMs, elapsedMs());
    EXPECT_EQ(phone->presentationInfo().totalSlides, 10);

    updates.clear();
    const qint64 first = elapsedMs();
    for (int i = 0; i < 5; ++i) {
        send(*phone, C{C::NextSlide{}});
        advance(50ms);
    }
    EXPECT_EQ(control->currentSlide(), 6);
    for (int i = 0; i < 20; ++i) advance(50ms);  // the radio takes each answer as it comes
    ASSERT_EQ(updates.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(updates[i].atMs, first + 400 + 50 * i);
        EXPECT_EQ(updates[i].slide, 6);
    }
}

TEST_F(MainWindowRemoteTest, NotesRequestSendsThatSlidesNotesOrAnEmptyText) {
    loadDeck(1);
    startMac();
    auto phone = pairOwner();
    send(*phone, C{C::RequestNotes{2}});
    EXPECT_EQ(phone->notesBySlide().value(2), QStringLiteral("Mention the numbers"));
    send(*phone, C{C::RequestNotes{5}});
    ASSERT_TRUE(phone->notesBySlide().contains(5));
    EXPECT_EQ(phone->notesBySlide().value(5), QString());
}

struct GuestCase {
    const char* name;
    PresentationCommand command;
    bool allowed;
};
TAMVELO_PRINT_CASE_BY_NAME(GuestCase)

class GuestCommands : public MainWindowRemoteTest, public testing::WithParamInterface<GuestCase> {};

TEST_P(GuestCommands, GuestsMayNavigateAskForStateAndReadNotesOnly) {
    const GuestCase& c = GetParam();
    EXPECT_EQ(MacRemoteCommandHandler::guestMayPerform(c.command), c.allowed);
    loadDeck(3);
    ScriptedLiveControl live(clock);
    handler->setHooks({{}, {}, [&live](bool) { return &live; }, {}});
    startMac();
    auto guest = pairGuest();
    ASSERT_EQ(guest->connectionState().kind(), BLEConnectionState::Kind::authenticated);
    ASSERT_FALSE(mac.connectedControllers().first().isOwner);
    record(*guest);
    const qint64 slideBefore = control->currentSlide();
    const auto notesBefore = guest->notesBySlide().size();

    send(*guest, c.command);
    advance(3s);
    EXPECT_EQ(!updates.empty() || guest->notesBySlide().size() > notesBefore, c.allowed);
    if (!c.allowed) {
        EXPECT_EQ(control->currentSlide(), slideBefore);
        EXPECT_FALSE(viewer->isPresentationMode());
        EXPECT_TRUE(live.starts.empty());
        EXPECT_EQ(live.revocations, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuestCommands,
    testing::Values(GuestCase{"next", C{C::NextSlide{}}, true}, GuestCase{"previous", C{C::PreviousSlide{}}, true},
                    GuestCase{"jump", C{C::JumpToSlide{5}}, true}, GuestCase{"state", C{C::RequestState{}}, true},
                    GuestCase{"notes", C{C::RequestNotes{2}}, true},
                    GuestCase{"start", C{C::StartPresentation{}}, false},
                    GuestCase{"resume", C{C::ResumePresentation{}}, false},
                    GuestCase{"end", C{C::EndPresentation{}}, false}, GuestCase{"pause", C{C::PausePresentation{}}, false},
                    GuestCase{"black", C{C::BlackScreen{}}, false}, GuestCase{"white", C{C::WhiteScreen{}}, false},
                    GuestCase{"normal", C{C::NormalScreen{}}, false},
                    GuestCase{"startLiveControl", C{C::StartLiveControlSession{}}, false},
                    GuestCase{"endLiveControl", C{C::EndLiveControlSession{}}, false}),
    testing::PrintToStringParamName());

TEST_F(MainWindowRemoteTest, LiveControlStartPassesTheLiveSessionAndAnswersWhenTheStartHasFinished) {
    loadDeck(1);
    ScriptedLiveControl live(clock);
    std::vector<bool> creations;
    std::optional<QUuid> liveSession;
    handler->setHooks({{}, {}, [&](bool create) {
                           creations.push_back(create);
                           return &live;
                       },
                       [&] { return liveSession; }});
    startMac();
    auto phone = pairOwner();
    record(*phone);

    send(*phone, C{C::StartLiveControlSession{}});
    ASSERT_EQ(live.starts.size(), 1u);
    EXPECT_EQ(live.starts[0], std::nullopt);  // no live audience session runs
    advance(1999ms);
    EXPECT_TRUE(updates.empty());
    advance(1ms);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(phone->presentationInfo().isLiveControlActive);

    liveSession = QUuid::createUuid();
    live.grants = 2;
    send(*phone, C{C::StartLiveControlSession{}});
    ASSERT_EQ(live.starts.size(), 2u);
    EXPECT_EQ(live.starts[1], liveSession);
    advance(2s);
    EXPECT_EQ(phone->presentationInfo().liveControlControllerCount, 2);

    send(*phone, C{C::EndLiveControlSession{}});
    EXPECT_EQ(live.revocations, 1);
    advance(1s);
    EXPECT_EQ(updates.size(), 3u);
    EXPECT_FALSE(phone->presentationInfo().isLiveControlActive);
    // Only the two starts may create the coordinator; reading the state and ending never do.
    EXPECT_EQ(std::count(creations.begin(), creations.end(), true), 2);
}

TEST_F(MainWindowRemoteTest, EndingLiveControlWithoutACoordinatorOnlyAnswersAndCreatesNone) {
    loadDeck(1);
    int creations = 0;
    handler->setHooks({{}, {}, [&](bool create) -> LiveControlSessionHost* {
                           creations += create ? 1 : 0;
                           return nullptr;
                       },
                       {}});
    startMac();
    auto phone = pairOwner();
    record(*phone);
    send(*phone, C{C::EndLiveControlSession{}});
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_EQ(creations, 0);
}

TEST_F(MainWindowRemoteTest, ResendLoopSendsOnlyChangesAndOnlyWhileAControllerIsConnected) {
    loadDeck(1);
    startMac();
    handler->startPresentationChangeTask();
    EXPECT_TRUE(handler->isPresentationChangeTaskRunning());
    advance(1s);  // nobody connected: the loop keeps the last state and sends nothing

    auto phone = pairOwner();
    record(*phone);
    advance(1s);  // connected, but nothing changed since the loop last looked
    EXPECT_TRUE(updates.empty());

    control->goToSlide(4);
    advance(300ms);  // the next pass sees the change
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].slide, 4);
    control->goToSlide(6);
    advance(300ms);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[1].slide, 6);
    advance(3s);
    EXPECT_EQ(updates.size(), 2u);

    handler->stopPresentationChangeTask();
    EXPECT_FALSE(handler->isPresentationChangeTaskRunning());
    control->goToSlide(8);
    advance(300ms);  // (the phone's own heartbeat asks for the state every 5 s)
    EXPECT_EQ(updates.size(), 2u);
}

TEST_F(MainWindowRemoteTest, RestartingTheLoopReplacesTheRunningOne) {
    loadDeck(1);
    startMac();
    auto phone = pairOwner();
    record(*phone);
    handler->startPresentationChangeTask();
    advance(150ms);
    handler->startPresentationChangeTask();  // its first pass is due 300 ms from now
    advance(299ms);
    EXPECT_TRUE(updates.empty());
    advance(1ms);
    EXPECT_EQ(updates.size(), 1u);  // the first pass of a new loop always differs
    advance(3s);
    EXPECT_EQ(updates.size(), 1u);  // one loop, not two
}

}  // namespace
}  // namespace tamvelo::test
