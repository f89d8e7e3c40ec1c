// A second desktop as co-presenter of the first, end to end on the running stand-in: the host's
// coordinator drives its built-in viewer, sees the co-presenter's request, approves it, and
// the co-presenter moves the host's slides over the real channel and follows the host's state.
#include "HostControlBench.h"
#include "TamveloData/CoPresenterControlService.h"
#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"

#include "../TamveloData/PresentationControlTestSupport.h"
#include "../TamveloData/RemoteControlTestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

using namespace std::chrono_literals;

// Moves a manual clock on by one poll interval at a time, giving the backend a moment to answer
// each poll, until `done` holds; at most 30 polls, well inside the session's lifetime.
bool pollUntil(ManualClock& clock, const std::function<bool()>& done) {
    for (int poll = 0; poll < 30 && !done(); ++poll) {
        clock.advance(2s);
        spinUntil(done, 1);
    }
    return done();
}

TEST(CoPresenterHostTest, AnApprovedCoPresenterDrivesTheHostsViewer) {
    ControlCast cast;
    ControlBench bench;
    bench.clock.setWallTime(QDateTime::currentDateTimeUtc());
    bench.loadDeck(6, {}, cast.deck.id);
    PresenterContentCoordinator content(*bench.pcs, *cast.host.client);
    RemoteControlCoordinator coordinator(*cast.host.client, *bench.pcs, &content, bench.clock);
    awaitTask(coordinator.startSession(std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(coordinator.activeSession()) << coordinator.status().message.toStdString();

    ManualClock coClock(QDateTime::currentDateTimeUtc());
    CoPresenterControlService coPresenter(*cast.coPresenter.client, QStringLiteral("macos"), &coClock);
    awaitTask(coPresenter.loadStatus(cast.deck.id, true));
    awaitTask(coPresenter.requestControl(cast.deck.id));
    ASSERT_TRUE(coPresenter.hasPendingRequest()) << coPresenter.errorMessage().value_or(QString()).toStdString();

    // The host's grant poll lists the request; the presenter approves it.
    ASSERT_TRUE(pollUntil(bench.clock, [&] { return !coordinator.pendingRequests().isEmpty(); }));
    awaitTask(coordinator.approveRequest(coordinator.pendingRequests().first()));
    ASSERT_EQ(coordinator.activeGrant()->controlGrantId, coPresenter.grantStatus()->controlGrantId);
    ASSERT_TRUE(pollUntil(coClock, [&] { return coPresenter.isControlling(); }));

    awaitTask(coPresenter.next());
    ASSERT_TRUE(spinUntil([&] { return bench.viewer->currentSlide() == 2; }));
    // The host's broadcaster tells the co-presenter where the deck now is.
    ASSERT_TRUE(spinUntil([&] {
        bench.advance(10ms);
        return coPresenter.currentSlide() == 2;
    }));
    EXPECT_EQ(coPresenter.totalSlides(), 6);
    EXPECT_FALSE(coPresenter.errorMessage());

    // The presenter takes control back: the co-presenter is told and stops.
    awaitTask(coordinator.revokeGrant(*coordinator.activeGrant()));
    ASSERT_TRUE(spinUntil([&] { return !coPresenter.isSubscribed(); }));
    awaitTask(coPresenter.next());
    EXPECT_EQ(bench.viewer->currentSlide(), 2);
}

}  // namespace
}  // namespace tamvelo::test
