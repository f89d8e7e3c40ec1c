// The two live-session services over real row changes: what one client does through the
// backend shows in another client's published state.
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/SessionModeTracker.h"
#include "TamveloData/ViewerSessionService.h"

#include "BackendClient/BackendClient.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"

#include "DataTestSupport.h"
#include "LiveSessionTestSupport.h"
#include "support/HoldingNetwork.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct Presenting {
    test::LiveSessionSetup setup;
    ViewerSessionService session{*setup.presenter.client};
    HandRaisingService hands{*setup.presenter.client};
    LiveSessionRepository repo{*setup.presenter.client};
    Presenting() {
        test::awaitTask(session.subscribeAsPresenter(setup.session));
        test::awaitTask(hands.subscribe(setup.session.id));
    }
    ~Presenting() {
        test::awaitTask(hands.unsubscribe());
        test::awaitTask(session.unsubscribePresenter());
    }
};

struct Viewing {
    test::TestUser user;
    ViewerSessionService session{*user.client};
    HandRaisingService hands{*user.client};
    explicit Viewing(const QString& name) : user(test::makeSignedInUser(name)) {}
    void join(const QString& code) {
        test::awaitTask(session.join(code, QStringLiteral("macos")));
        if (session.isJoined()) test::awaitTask(hands.subscribe(*session.sessionId()));
    }
    ~Viewing() {
        test::awaitTask(hands.unsubscribe());
        test::awaitTask(session.leave());
    }
};

TEST(LiveSessionServicesTest, ThePresentersCountFollowsJoinsAndLeaves) {
    Presenting presenting;
    EXPECT_EQ(presenting.session.participantCount(), 0);
    EXPECT_EQ(presenting.session.sessionId(), presenting.setup.session.id);
    EXPECT_FALSE(presenting.session.isJoined());
    Viewing first(QStringLiteral("First"));
    first.join(presenting.setup.code);
    ASSERT_TRUE(first.session.isJoined());
    EXPECT_TRUE(test::waitUntil([&] { return presenting.session.participantCount() == 1; }));
    {
        Viewing second(QStringLiteral("Second"));
        second.join(presenting.setup.code);
        EXPECT_TRUE(test::waitUntil([&] { return presenting.session.participantCount() == 2; }));
    }
    EXPECT_TRUE(test::waitUntil([&] { return presenting.session.participantCount() == 1; }));
}

TEST(LiveSessionServicesTest, AViewersHandReachesThePresentersQueueAndBack) {
    Presenting presenting;
    Viewing viewer(QStringLiteral("Asker"));
    viewer.join(presenting.setup.code);
    const QUuid sessionId = presenting.setup.session.id;

    test::awaitTask(viewer.hands.raiseHand(sessionId, QStringLiteral("A question"), QStringLiteral("macos")));
    EXPECT_TRUE(viewer.hands.myHandRaised());
    EXPECT_EQ(viewer.hands.myPosition(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return presenting.hands.queue().size() == 1; }));
    EXPECT_EQ(presenting.hands.raisedCount(), 1);
    EXPECT_EQ(presenting.hands.queue()[0].displayName, QStringLiteral("Asker"));
    EXPECT_EQ(presenting.hands.queue()[0].question, QStringLiteral("A question"));

    test::awaitTask(presenting.hands.acknowledge(presenting.hands.queue()[0].id));
    EXPECT_TRUE(test::waitUntil([&] { return viewer.hands.myHandAcknowledged(); }));
    EXPECT_TRUE(test::waitUntil([&] { return presenting.hands.raisedCount() == 0; }));
    EXPECT_TRUE(viewer.hands.myHandRaised());

    test::awaitTask(presenting.hands.dismiss(presenting.hands.queue()[0].id));
    EXPECT_TRUE(test::waitUntil([&] { return !viewer.hands.myHandRaised(); }));
    EXPECT_FALSE(viewer.hands.myHandId());

    test::awaitTask(viewer.hands.raiseHand(sessionId, std::nullopt, std::nullopt));
    ASSERT_TRUE(test::waitUntil([&] { return presenting.hands.raisedCount() == 1; }));
    EXPECT_EQ(presenting.hands.queue().size(), 2);
    test::awaitTask(viewer.hands.lowerHand(sessionId));
    EXPECT_FALSE(viewer.hands.myHandRaised());
    EXPECT_TRUE(test::waitUntil([&] { return presenting.hands.queue().size() == 1; }));

    test::awaitTask(presenting.hands.clearAll(sessionId));
    EXPECT_TRUE(presenting.hands.queue().isEmpty());
    EXPECT_FALSE(presenting.hands.error());
}

TEST(LiveSessionServicesTest, TheViewerMirrorsThePresentersSessionUntilItEnds) {
    Presenting presenting;
    Viewing viewer(QStringLiteral("Follower"));
    viewer.join(presenting.setup.code);
    ASSERT_TRUE(viewer.session.isJoined());
    EXPECT_EQ(viewer.session.totalSlides(), 12);
    const QUuid sessionId = presenting.setup.session.id;

    test::awaitTask(presenting.repo.updatePresenterState(sessionId, 7, true, std::nullopt, QStringLiteral("Renamed")));
    EXPECT_TRUE(test::waitUntil([&] { return viewer.session.currentSlide() == 7; }));
    EXPECT_TRUE(viewer.session.isPlaying());
    EXPECT_EQ(viewer.session.presentationName(), QStringLiteral("Renamed"));

    test::awaitTask(presenting.repo.setHandRaisingOpen(sessionId, false));
    EXPECT_TRUE(test::waitUntil([&] { return !viewer.session.handRaisingOpen(); }));
    EXPECT_TRUE(test::waitUntil([&] { return !presenting.session.handRaisingOpen(); }));
    test::awaitTask(presenting.repo.setJoiningAllowed(sessionId, false));
    EXPECT_TRUE(test::waitUntil([&] { return !presenting.session.joiningAllowed(); }));

    test::awaitTask(presenting.repo.endSession(sessionId));
    EXPECT_TRUE(test::waitUntil([&] { return viewer.session.sessionEnded(); }));
    EXPECT_FALSE(viewer.session.isPlaying());
    EXPECT_TRUE(viewer.session.isJoined());
    EXPECT_EQ(viewer.session.sessionId(), sessionId);

    LogCapture log;
    test::awaitTask(viewer.session.leave());
    EXPECT_FALSE(viewer.session.isJoined());
    EXPECT_FALSE(viewer.session.sessionId());
    EXPECT_EQ(viewer.session.currentSlide(), 1);
    EXPECT_TRUE(log.messages(QStringLiteral("ViewerSession")).contains(QStringLiteral("Left session")));
}

TEST(LiveSessionServicesTest, AJoinThatIsRefusedIsPublished) {
    Viewing viewer(QStringLiteral("Lost"));
    test::ReporterScope reporting;
    viewer.join(QStringLiteral("222222"));
    EXPECT_FALSE(viewer.session.isJoined());
    EXPECT_TRUE(viewer.session.error());
    EXPECT_FALSE(viewer.session.sessionId());
}

TEST(LiveSessionServicesTest, TheHeartbeatGoesOutEveryThirtySeconds) {
    test::LiveSessionSetup setup;
    test::TestUser user = test::makeSignedInUser(QStringLiteral("Beating"));
    ManualClock clock;
    ViewerSessionService session(*user.client, nullptr, &clock);
    test::awaitTask(session.join(setup.code, QStringLiteral("macos")));
    ASSERT_TRUE(session.isJoined());
    LiveSessionRepository presenter(*setup.presenter.client);
    const auto lastBeat = [&] { return *test::awaitTask(presenter.fetchParticipants(setup.session.id))[0].lastHeartbeat; };
    const QDateTime joined = lastBeat();
    clock.advance(std::chrono::seconds(29));
    QCoreApplication::processEvents();
    EXPECT_EQ(lastBeat(), joined);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(test::waitUntil([&] { return lastBeat() > joined; }));
    test::awaitTask(session.leave());
}

TEST(LiveSessionServicesTest, AResetDropsTheAnswersOfLoadsStillRunning) {
    test::LiveSessionSetup setup;
    test::TestUser viewer = setup.joinedViewer();
    test::awaitTask(LiveSessionRepository(*viewer.client).raiseHand(setup.session.id, std::nullopt, std::nullopt));
    HandRaisingService hands(*setup.presenter.client);
    auto load = hands.loadQueue(setup.session.id);
    hands.reset();
    test::awaitTask(std::move(load));
    EXPECT_TRUE(hands.queue().isEmpty());
    test::awaitTask(hands.loadQueue(setup.session.id));
    EXPECT_EQ(hands.queue().size(), 1);
}

// A viewer's services go while a request of theirs is on its way to the backend (a hand being
// raised, a join): the request is dropped with them, its await ends them with a cancellation and
// touches nothing of theirs, and the backend, which never got it, keeps no hand or viewer of it.
TEST(LiveSessionServicesTest, AServicesRequestOnItsWayGoesWithTheService) {
    const struct {
        const char* name;
        const char* held;
        bool hand;  // else a join
    } requests[] = {
        {"a hand being raised", "/rpc/raise_hand$", true},
        {"a join", "/rpc/join_live_session$", false},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        test::LiveSessionSetup setup;
        test::HoldingNetwork network;
        ASSERT_TRUE(network.silent.isListening());
        BackendClientOptions options;
        options.network = &network;
        test::TestUser viewer = test::makeSignedInUser(QStringLiteral("Leaving viewer"), options);
        if (request.hand) test::awaitTask(LiveSessionRepository(*viewer.client).joinSession(setup.code, QStringLiteral("macos")));
        network.held.setPattern(QString::fromLatin1(request.held));
        std::optional<QCoro::Task<>> asking;
        {
            ViewerSessionService session{*viewer.client};
            HandRaisingService hands{*viewer.client};
            if (request.hand) asking.emplace(hands.raiseHand(setup.session.id, QStringLiteral("A question"), QStringLiteral("macos")));
            else asking.emplace(session.join(setup.code, QStringLiteral("macos")));
            ASSERT_TRUE(test::waitUntil([&] { return network.holding && network.heldArrived(); }, 60000));
        }
        // The network hands the request on only while its client still waits for it.
        const bool dropped = test::waitUntil([&] { return network.heldDropped(); });
        EXPECT_TRUE(dropped) << "the request outlived its service";
        if (!dropped) network.passHeldOn();
        EXPECT_THROW(test::awaitTask(std::move(*asking)), CancellationError);
        LiveSessionRepository presenter(*setup.presenter.client);
        if (request.hand) EXPECT_TRUE(test::awaitTask(presenter.fetchRaisedHands(setup.session.id)).isEmpty());
        else EXPECT_EQ(test::awaitTask(presenter.countParticipants(setup.session.id)), 0);
    }
}

TEST(LiveSessionServicesTest, EndingSessionModeClearsItAndAlwaysAnnounces) {
    SessionModeTracker tracker;
    int announced = 0;
    QObject::connect(&tracker, &SessionModeTracker::sessionPresentationChanged, [&] { ++announced; });
    LogCapture log;
    tracker.endSessionMode();
    EXPECT_EQ(announced, 1);
    TamveloPresentation deck;
    deck.name = QStringLiteral("Deck");
    tracker.startSessionMode(deck);
    EXPECT_TRUE(tracker.isInSessionMode());
    tracker.endSessionMode();
    EXPECT_FALSE(tracker.isInSessionMode());
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(log.messages(QStringLiteral("SessionMode")),
              (QStringList{QStringLiteral("Ending session mode"), QStringLiteral("Starting session mode with presentation: <private>"),
                           QStringLiteral("Ending session mode")}));
}

}  // namespace
