// The presenter's live audience session from the main window, against the stand-in: opened
// when the built-in viewer presents, adopted when the presenter already has one open, left
// alone when it is another presenter's, ended when presenting stops, and a start that is
// still waiting when the presenter leaves is ended right after it.
#include "MainWindowRemoteFixture.h"
#include "ShellTestSupport.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/LiveSessionTestSupport.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/sessions/MacMainLiveSession.h"

namespace tamvelo::test {
namespace {

class MacMainLiveSessionTest : public MainWindowRemoteTest {
protected:
    MacMainLiveSessionTest() {
        deck = makeDeck(*presenter.client, presenter.id(), QStringLiteral("Live deck"));
        auth.signIn(presenter.id().toString(QUuid::WithoutBraces));
        live = std::make_unique<MacMainLiveSession>(*control, viewer, auth, repo, viewerSessions, hands);
    }
    ~MacMainLiveSessionTest() override {
        awaitTask(live->endLiveSession());
        live.reset();
    }

    // The deck in the built-in viewer, presenting at slide 3 of 10.
    void present() {
        TamveloPresentation local = makeDeck(QStringLiteral("Live deck"), 10);
        local.id = deck.id;
        control->loadFromLibrary(local);
        control->goToSlide(3);
        control->startPresentation();
        clock.advance(std::chrono::milliseconds(0));
        ASSERT_TRUE(viewer->isPresentationMode());
    }
    std::optional<LiveSessionDTO> openSession() { return awaitTask(repo.fetchActiveSession(deck.id)); }

    TestUser presenter = makeSignedInUser(QStringLiteral("Presenter"));
    PresentationDTO deck;
    ScriptedAuthState auth;
    LiveSessionRepository repo{*presenter.client};
    ViewerSessionService viewerSessions{*presenter.client};
    HandRaisingService hands{*presenter.client};
    std::unique_ptr<MacMainLiveSession> live;
};

TEST_F(MacMainLiveSessionTest, PresentingOpensOneSessionAndStoppingEndsIt) {
    awaitTask(live->startLiveSession());  // not presenting: nothing opens
    EXPECT_FALSE(live->presenterSessionId());
    present();
    awaitTask(live->startLiveSession());
    ASSERT_TRUE(live->presenterSessionId());
    ASSERT_TRUE(live->presenterSessionCode());
    EXPECT_EQ(live->presenterSessionCode()->size(), 6);
    const auto row = openSession();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, *live->presenterSessionId());
    EXPECT_EQ(row->startedBy, presenter.id());
    EXPECT_EQ(row->currentSlide, 3);
    EXPECT_EQ(row->totalSlides, 10);
    EXPECT_TRUE(row->isPlaying);
    EXPECT_TRUE(row->handRaisingEnabled);
    EXPECT_FALSE(row->questionsAllowed);

    awaitTask(live->startLiveSession());  // already open: the same one
    EXPECT_EQ(openSession()->id, row->id);

    awaitTask(live->endLiveSession());
    EXPECT_FALSE(live->presenterSessionId());
    EXPECT_FALSE(live->presenterSessionCode());
    EXPECT_FALSE(openSession());
}

TEST_F(MacMainLiveSessionTest, ThePresentersOpenSessionIsAdoptedWithItsCode) {
    LiveSessionDTO::Insert insert{deck.id, presenter.id(), QStringLiteral("Live deck"), 10, true, false};
    const auto [existing, code] = awaitTask(repo.createSessionWithCode(insert));
    present();
    awaitTask(live->startLiveSession());
    EXPECT_EQ(live->presenterSessionId(), existing.id);
    EXPECT_EQ(live->presenterSessionCode(), code);
}

TEST_F(MacMainLiveSessionTest, AStartStillWaitingWhenThePresenterLeavesIsEndedRightAfter) {
    present();
    bool started = false;
    bool ended = false;
    startTask([&](CancellationToken) -> QCoro::Task<> {
        co_await live->startLiveSession();
        started = true;
    });
    startTask([&](CancellationToken) -> QCoro::Task<> {
        co_await live->endLiveSession();  // asked while the start waits for the backend
        ended = true;
    });
    ASSERT_TRUE(waitUntil([&] { return started && ended; }));
    EXPECT_FALSE(live->presenterSessionId());
    EXPECT_FALSE(openSession());
}

}  // namespace
}  // namespace tamvelo::test
