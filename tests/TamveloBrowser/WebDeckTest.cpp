// Web decks in real tabs: a deck that speaks TVL is driven through the bridge, a deck that
// does not gets keys, and a hostile page can neither forge a report nor leave its tab.
#include "BrowserTestSupport.h"
#include "PageServer.h"
#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "Platform/TaskHandle.h"
#include "Platform/UserDefaults.h"
#include "TamveloBrowser/TVLBridgeService.h"
#include "TamveloBrowser/WebEnginePage.h"
#include "TamveloBrowser/WebViewService.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class WebDeckTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().remove(QStringLiteral("tvlEnabled")); }
    void TearDown() override {
        if (m_previousClock) Clock::setShared(*m_previousClock);
        UserDefaults::standard().remove(QStringLiteral("tvlEnabled"));
    }
    // From here on every delay of the bridge runs on `clock`.
    void useManualClock() { m_previousClock = Clock::setShared(&clock); }

    bool loadAndWait(const QString& page) {
        bool finished = false;
        auto c = QObject::connect(&service.page(), &WebEnginePage::loadSucceeded, [&] { finished = true; });
        service.load(server.url(page));
        const bool ok = test::waitFor([&] { return finished; });
        QObject::disconnect(c);
        return ok;
    }
    bool connectDeck(const QString& page = QStringLiteral("tvl-deck.html")) {
        return loadAndWait(page) && test::waitFor([&] {
            return service.isTVLEnabled() && service.tvlBridge() && service.tvlBridge()->isConnected() &&
                   service.tvlBridge()->currentSlideState();
        });
    }
    QVariant pageValue(const QString& js) {
        return test::awaitTask(service.page().evaluate(js, WebEnginePage::World::page));
    }
    bool slideIs(qint64 slide) {
        return test::waitFor([&] {
            auto* bridge = service.tvlBridge();
            return bridge && bridge->currentSlideState() && bridge->currentSlideState()->slide == slide;
        });
    }
    bool logged(const LogCapture& capture, const QString& format) {
        const auto records = capture.records();
        return std::any_of(records.begin(), records.end(), [&](const LogRecord& r) { return r.format == format; });
    }

    // Outlives the service, whose waits may still be scheduled on it.
    ManualClock clock;
    std::optional<Clock*> m_previousClock;
    test::PageServer server;
    WebViewService service{test::sharedQmlEngine()};
};

TEST_F(WebDeckTest, ADeckThatSpeaksTVLIsInitialisedAndDrivenThroughTheBridge) {
    ASSERT_TRUE(connectDeck());
    TVLBridgeService& bridge = *service.tvlBridge();
    ASSERT_TRUE(bridge.capabilities());
    EXPECT_TRUE(bridge.capabilities()->navigationJump);
    EXPECT_TRUE(bridge.capabilities()->contentNotes);
    ASSERT_TRUE(bridge.presentationInfo());
    EXPECT_EQ(bridge.presentationInfo()->name, QStringLiteral("TVL Test Deck"));
    EXPECT_EQ(bridge.currentSlideState()->total, 5);
    // The deck received exactly one initialize, with the first id.
    const QVariantList received = pageValue(QStringLiteral("window.__received")).toList();
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.front().toMap().value(QStringLiteral("method")).toString(), QStringLiteral("tvl/initialize"));
    EXPECT_EQ(received.front().toMap().value(QStringLiteral("id")).toInt(), 1);

    ASSERT_TRUE(test::waitFor([&] { return bridge.watchStateSnapshot().nextNotesExcerpt.has_value(); }));
    EXPECT_EQ(bridge.watchStateSnapshot().currentNotesExcerpt, QStringLiteral("Greet the room"));
    EXPECT_EQ(bridge.watchStateSnapshot().nextNotesExcerpt, QStringLiteral("Three topics today"));

    test::awaitTask(bridge.next());
    ASSERT_TRUE(slideIs(2));
    test::awaitTask(bridge.goTo(5));
    ASSERT_TRUE(slideIs(5));
    ASSERT_TRUE(test::waitFor([&] { return bridge.watchStateSnapshot().currentNotesExcerpt == QStringLiteral("Questions"); }));
    EXPECT_FALSE(bridge.watchStateSnapshot().nextNotesExcerpt);  // the last slide has no next
    test::awaitTask(bridge.previous());
    ASSERT_TRUE(slideIs(4));

    const auto metadata = test::awaitTask(bridge.requestMetadata());
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->title, QStringLiteral("TVL Test Deck"));
    EXPECT_EQ(metadata->sections.size(), 1u);
    const auto notes = test::awaitTask(bridge.requestNotes(3));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->notes, QStringLiteral("Numbers first"));
}

// A deck that announces itself again and again while it never answers gets the handshake
// again once for its document, not once per announcement.
TEST_F(WebDeckTest, ADeckAnnouncingItselfRepeatedlyIsAskedToInitializeAtMostTwice) {
    ASSERT_TRUE(loadAndWait(QStringLiteral("tvl-unanswered.html")));
    ASSERT_TRUE(test::waitFor([&] { return service.isTVLEnabled() && service.tvlBridge(); }));
    const auto initializations = [&] {
        int count = 0;
        for (const QVariant& message : pageValue(QStringLiteral("window.__received")).toList())
            if (message.toMap().value(QStringLiteral("method")).toString() == QStringLiteral("tvl/initialize")) ++count;
        return count;
    };
    ASSERT_TRUE(test::waitFor([&] { return initializations() >= 1; }));

    EXPECT_EQ(pageValue(QStringLiteral("window.__announce(200)")).toInt(), 200);
    // The state change follows the announcements on the same channel: once it is seen, every
    // announcement was handled, and every handshake it started was sent before this read.
    ASSERT_TRUE(test::waitFor([&] {
        auto* bridge = service.tvlBridge();
        return bridge && bridge->currentSlideState() && bridge->currentSlideState()->slide == 3;
    }));
    EXPECT_FALSE(service.tvlBridge()->isConnected());
    EXPECT_LE(initializations(), 2);
}

TEST_F(WebDeckTest, ANotesQueryTheDeckLeavesUnansweredEndsWithoutNotesAfterFiveSeconds) {
    ASSERT_TRUE(connectDeck());
    TVLBridgeService& bridge = *service.tvlBridge();
    // The notes the bridge fetches by itself for the first slides have come in.
    ASSERT_TRUE(test::waitFor([&] { return bridge.watchStateSnapshot().nextNotesExcerpt.has_value(); }));
    pageValue(QStringLiteral("window.__holdNotes = true"));
    useManualClock();

    std::optional<std::optional<TVLNotesResult>> result;
    TaskHandle query = startTask([&](CancellationToken) -> QCoro::Task<> { result = co_await bridge.requestNotes(3); });
    ASSERT_TRUE(test::waitFor([&] {
        return pageValue(QStringLiteral("window.__received.some(m => m.method === 'content/notes' && m.params.slide === 3)")).toBool();
    }));
    clock.advance(std::chrono::milliseconds(4999));
    QCoreApplication::processEvents();
    EXPECT_FALSE(result) << "ended before its time-out";
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);

    // The answer that comes too late finds no query; the next query is answered as usual.
    pageValue(QStringLiteral("window.__holdNotes = false"));
    EXPECT_EQ(pageValue(QStringLiteral("window.__answerHeldNotes()")).toInt(), 1);
    const auto notes = test::awaitTask(bridge.requestNotes(4));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->slide, 4);
    EXPECT_EQ(notes->notes, QStringLiteral("Next quarter"));
}

TEST_F(WebDeckTest, AnAnsweredQueryLeavesNoTimeOutWaitingBehindIt) {
    ASSERT_TRUE(connectDeck());
    TVLBridgeService& bridge = *service.tvlBridge();
    ASSERT_TRUE(test::waitFor([&] { return bridge.watchStateSnapshot().nextNotesExcerpt.has_value(); }));
    useManualClock();

    ASSERT_TRUE(test::awaitTask(bridge.requestNotes(3)));
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(WebDeckTest, ADeckThatSendsTextIsReadTheSame) {
    ASSERT_TRUE(connectDeck(QStringLiteral("tvl-deck.html?text=1")));
    EXPECT_EQ(service.tvlBridge()->currentSlideState()->slide, 1);
    EXPECT_EQ(service.tvlBridge()->presentationInfo()->slideCount, 5);
}

TEST_F(WebDeckTest, TextWithQuotesAndScriptTagsReachesTheDeckUnchanged) {
    ASSERT_TRUE(connectDeck());
    const QString tricky = QStringLiteral("it's \"quoted\" \\ `tick` </script><b>\u2028\u2029");
    test::awaitTask(service.tvlBridge()->sendCommand(
        QStringLiteral("custom/echo"), AnyCodableObject{{QStringLiteral("text"), AnyCodableValue::string(tricky)}}));
    EXPECT_EQ(pageValue(QStringLiteral("window.__received[window.__received.length - 1].params.text")).toString(), tricky);
}

TEST_F(WebDeckTest, SwitchingTVLOffShutsTheBridgeDown) {
    ASSERT_TRUE(connectDeck());
    UserDefaults::standard().set(QStringLiteral("tvlEnabled"), false);
    ASSERT_TRUE(test::waitFor([&] { return !service.isTVLEnabled() && !service.tvlBridge(); }));
    EXPECT_EQ(pageValue(QStringLiteral("window.__received[window.__received.length - 1].method")).toString(),
              QStringLiteral("tvl/shutdown"));
}

TEST_F(WebDeckTest, WithTVLSwitchedOffNoBridgeIsMade) {
    UserDefaults::standard().set(QStringLiteral("tvlEnabled"), false);
    ASSERT_TRUE(loadAndWait(QStringLiteral("tvl-deck.html")));
    ASSERT_TRUE(test::waitFor([&] { return service.currentSlideNumber().has_value() ||
                                           service.detectedPlatform() != PresentationPlatform::unknown; }));
    test::awaitTask(service.initializeTVLBridge());
    EXPECT_FALSE(service.tvlBridge());
    EXPECT_FALSE(service.isTVLEnabled());
}

TEST_F(WebDeckTest, ADeckWithoutTVLIsDrivenByKeys) {
    ASSERT_TRUE(loadAndWait(QStringLiteral("plain-deck.html")));
    ASSERT_TRUE(test::waitFor([&] { return service.detectedPlatform() == PresentationPlatform::genericSlides; }));
    test::awaitTask(service.initializeTVLBridge());
    EXPECT_FALSE(service.tvlBridge());
    test::awaitTask(service.nextSlide());
    test::awaitTask(service.previousSlide());
    test::awaitTask(service.simulateKey(QStringLiteral("a"), 65));  // not an allowed key
    const QStringList keys = pageValue(QStringLiteral("window.__keys")).toStringList();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("ArrowRight"), QStringLiteral("ArrowLeft")}));  // once each
    EXPECT_EQ(service.navigationState().faviconURL, server.url(QStringLiteral("favicon.ico")));
}

TEST_F(WebDeckTest, AHostilePageCannotForgeAReportOrLeaveItsTab) {
    LogCapture capture;
    ASSERT_TRUE(loadAndWait(QStringLiteral("hostile.html")));
    ASSERT_TRUE(test::waitFor([&] { return service.navigationState().faviconURL.has_value(); }));
    EXPECT_EQ(service.detectedPlatform(), PresentationPlatform::unknown);
    EXPECT_FALSE(service.currentSlideNumber());
    EXPECT_EQ(service.navigationState().faviconURL, server.url(QStringLiteral("favicon.ico")));

    // A page's own navigations to other schemes are cancelled (a click without a user's
    // gesture never reaches the policy, so it is asked directly).
    EXPECT_FALSE(service.decideNavigationPolicy(QUrl(QStringLiteral("mailto:someone@example.com"))));
    EXPECT_FALSE(service.decideNavigationPolicy(QUrl(QStringLiteral("tamvelo-app://open"))));
    EXPECT_TRUE(service.decideNavigationPolicy(QUrl(QStringLiteral("HTTPS://deck.example/"))));
    EXPECT_TRUE(service.decideNavigationPolicy(QUrl(QStringLiteral("about:blank"))));
    EXPECT_TRUE(logged(capture, QStringLiteral("Blocked navigation to disallowed scheme: %s")));
    test::awaitTask(service.page().evaluate(QStringLiteral("document.getElementById('blank').click()"),
                                            WebEnginePage::World::page));
    ASSERT_TRUE(test::waitFor([&] { return service.navigationState().currentURL == server.url(QStringLiteral("plain-deck.html")); }));
}

TEST_F(WebDeckTest, AddressesOutsideTheWebAreRefused) {
    service.load(QUrl(QStringLiteral("file:///etc/hostname")));
    ASSERT_TRUE(service.error());
    EXPECT_EQ(service.error()->value(), BrowserError::Case(BrowserError::InvalidURL{QStringLiteral("file:///etc/hostname")}));
}

}  // namespace
}  // namespace tamvelo
