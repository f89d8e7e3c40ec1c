// The main window's wiring: the mirror into the application state, deep links into the
// sheets, the menu bar's pairing request, the session link, and the reactions to the
// window's state changes (pairing sheet, section, mode, slide and pause).
#include "MainWindowRemoteFixture.h"
#include "ShellTestSupport.h"
#include "TamveloCore/DeepLinkParser.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/mainwindow/modifiers/MacMainAppStateSyncModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainDeepLinkModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainSessionModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainSheetModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainStateChangeModifier.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

using StateMode = MacMainStateChangeModifier::AppMode;

TEST_F(MainWindowRemoteTest, AppStateMirrorsThePresentationAndTheConnection) {
    loadDeck(4);
    MacAppState app;
    MacMainAppStateSyncModifier sync(*control, mac, app);
    sync.syncAll();
    EXPECT_EQ(app.currentSlide(), 4);
    EXPECT_EQ(app.totalSlides(), 10);
    EXPECT_EQ(app.presentationName(), QStringLiteral("Ten"));
    EXPECT_FALSE(app.isConnected());
    EXPECT_EQ(app.connectedDeviceName(), std::nullopt);

    startMac();
    auto phone = pairOwner();
    control->goToSlide(6);
    EXPECT_EQ(app.currentSlide(), 6);
    EXPECT_TRUE(app.isConnected());
    EXPECT_EQ(app.connectedDeviceName(), QStringLiteral("Test phone"));
    mac.disconnectController(mac.connectedControllers().first().id);
    radio.pump();
    clock.advance(3s);
    radio.pump();
    EXPECT_EQ(app.connectedDeviceName(), std::nullopt);  // an absent name is copied as absent
}

// A deep-link router as far as the window reads it.
struct FakeRouter {
    bool didCompleteJoin = false;
    std::optional<QString> pendingCode;
    int resets = 0;
    MacMainDeepLinkModifier::Router hooks() {
        return {[this] { didCompleteJoin = false; },
                [this] {
                    ++resets;
                    pendingCode.reset();
                },
                [this] { return pendingCode; }};
    }
};

TEST(MacMainDeepLinkModifierTest, ShareJoinReloadsThenShowsSharedWithMe) {
    ManualClock clock;
    FakeRouter router;
    QStringList steps;
    MacMainDeepLinkModifier::Reloads reloads{[&]() -> QCoro::Task<> {
                                                 steps << "library";
                                                 co_await clock.sleep(1s);
                                             },
                                             [&]() -> QCoro::Task<> {
                                                 steps << "sharing";
                                                 co_await clock.sleep(1s);
                                             }};
    MacMainDeepLinkModifier modifier(router.hooks(), reloads);
    QObject::connect(&modifier, &MacMainDeepLinkModifier::sectionRequested, [&](const QString& s) { steps << s; });

    router.didCompleteJoin = true;
    modifier.didCompleteJoinChanged(true);
    EXPECT_FALSE(router.didCompleteJoin);
    EXPECT_EQ(router.resets, 1);
    modifier.didCompleteJoinChanged(false);  // its own reset to false reloads nothing
    modifier.didCompleteJoinChanged(true);   // a second join runs its own reload
    EXPECT_EQ(steps, (QStringList{"library", "library"}));
    clock.advance(1s);
    EXPECT_EQ(steps, (QStringList{"library", "library", "sharing", "sharing"}));
    clock.advance(1s);
    EXPECT_EQ(steps, (QStringList{"library", "library", "sharing", "sharing", "sharedWithMe", "sharedWithMe"}));
}

TEST(MacMainDeepLinkModifierTest, OnlyASessionLinkOpensTheJoinSheetWithItsCode) {
    FakeRouter router;
    MacMainDeepLinkModifier modifier(router.hooks(), {});
    QStringList opened;
    QObject::connect(&modifier, &MacMainDeepLinkModifier::joinSessionRequested, [&](const QString& c) { opened << c; });

    modifier.showSessionJoinConfirmationChanged(true);  // a join or contact link, or none
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(router.resets, 0);

    router.pendingCode = QStringLiteral("K7M2QX");
    modifier.showSessionJoinConfirmationChanged(false);
    EXPECT_TRUE(opened.isEmpty());
    modifier.showSessionJoinConfirmationChanged(true);
    EXPECT_EQ(opened, QStringList{"K7M2QX"});
    EXPECT_EQ(router.resets, 1);
    EXPECT_FALSE(router.pendingCode);
}

TEST(MacMainSessionModifierTest, MenuBarPairingRequestBringsTheWindowAndTheSheet) {
    MacAppState app;
    RecordingShell shell;
    MacMainSessionModifier modifier(app, [&] { shell.bringMainWindowToFront(); });
    int sheets = 0;
    QObject::connect(&modifier, &MacMainSessionModifier::pairingSheetRequested, [&] { ++sheets; });
    app.setShowPairingFromMenuBar(true);
    EXPECT_FALSE(app.showPairingFromMenuBar());
    EXPECT_EQ(shell.frontCount, 1);
    EXPECT_EQ(sheets, 1);
    app.setShowPairingFromMenuBar(true);  // again while the sheet is open
    EXPECT_EQ(shell.frontCount, 2);
    EXPECT_EQ(sheets, 2);
}

TEST(MacMainSessionModifierTest, JoiningASessionFollowsItsHandsAndLeavingResetsThem) {
    MacAppState app;
    MacMainSessionModifier modifier(app, {});
    std::vector<QUuid> subscribed;
    int resets = 0;
    modifier.setHandRaising({[&](QUuid id) -> QCoro::Task<> {
                                 subscribed.push_back(id);
                                 co_return;
                             },
                             [&] { ++resets; }});
    const QUuid id = QUuid::createUuid();
    modifier.viewerJoinedChanged(true, id);
    EXPECT_EQ(subscribed, std::vector<QUuid>{id});
    modifier.viewerJoinedChanged(true, std::nullopt);  // joined without a known id
    modifier.viewerJoinedChanged(false, id);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(subscribed.size(), 1u);
}

struct LinkCase {
    const char* name;
    QString code;
    std::optional<QString> link;
};
TAMVELO_PRINT_CASE_BY_NAME(LinkCase)

class SessionLink : public testing::TestWithParam<LinkCase> {};

TEST_P(SessionLink, OnlySixLettersOrDigitsGoIntoTheAddress) {
    const LinkCase& c = GetParam();
    EXPECT_EQ(SessionCodeOverlayModel::sessionLink(c.code), c.link);
    std::optional<QString> code = c.code;
    MacMainSheetModifier sheets([&] { return code; });
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(sheets.copySessionLink(), c.link.has_value());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.link.value_or(QStringLiteral("before")));
    code.reset();  // no session: nothing is copied and the popover shows no code
    EXPECT_FALSE(sheets.copySessionLink());
    EXPECT_EQ(sheets.sessionCodeText(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SessionLink,
    testing::Values(LinkCase{"code", "K7M2QX", QStringLiteral("https://tamvelo.app/s/K7M2QX")},
                    LinkCase{"digitsAndLowerCase", "ab12cd", QStringLiteral("https://tamvelo.app/s/ab12cd")},
                    LinkCase{"tooShort", "K7M2Q", std::nullopt}, LinkCase{"tooLong", "K7M2QXZ", std::nullopt},
                    LinkCase{"slashChangesThePath", "K7/2QX", std::nullopt},
                    LinkCase{"atChangesTheHost", "a@evil", std::nullopt}, LinkCase{"query", "K7M2?x", std::nullopt},
                    LinkCase{"nonAscii", QStringLiteral("K7M2Q\u00C4"), std::nullopt}, LinkCase{"empty", "", std::nullopt}),
    testing::PrintToStringParamName());

TEST(SessionLinkTest, TheLinkLeadsBackToTheJoinFlow) {
    EXPECT_TRUE(DeepLinkParser::universalLinkHosts().contains(DeepLinkParser::sessionLinkHost()));
    EXPECT_TRUE(DeepLinkParser::parse(*SessionCodeOverlayModel::sessionLink(QStringLiteral("K7M2QX"))).has_value());
}

class StateChangeTest : public MainWindowRemoteTest {
protected:
    StateChangeTest() {
        changes = std::make_unique<MacMainStateChangeModifier>(mac, *control, viewer);
        changes->setLiveSession({[this]() -> QCoro::Task<> {
                                     steps << "start";
                                     co_await clock.sleep(2s);
                                     sessionId = QUuid::createUuid();
                                     steps << "started";
                                 },
                                 [this]() -> QCoro::Task<> {
                                     steps << "end";
                                     co_await clock.sleep(500ms);
                                     sessionId.reset();
                                     steps << "ended";
                                 },
                                 [this] { return sessionId; },
                                 [this](QUuid, qint64 slide, bool playing, std::optional<qint64> total) -> QCoro::Task<> {
                                     pushes.push_back({slide, playing, total});
                                     co_return;
                                 }});
    }
    struct Push {
        qint64 slide;
        bool playing;
        std::optional<qint64> total;
        bool operator==(const Push&) const = default;
    };
    std::unique_ptr<MacMainStateChangeModifier> changes;
    QStringList steps;
    std::optional<QUuid> sessionId;
    std::vector<Push> pushes;
};

TEST_F(StateChangeTest, ClosingThePairingSheetKeepsOnlyAnAuthenticatedController) {
    startMac();
    auto phone = pairOwner();
    ASSERT_TRUE(mac.isAdvertising());
    changes->showPairingSheetChanged(true);
    EXPECT_TRUE(mac.isAdvertising());
    changes->showPairingSheetChanged(false);
    radio.pump();
    EXPECT_FALSE(mac.isAdvertising());
    EXPECT_TRUE(mac.isAuthenticated());
    EXPECT_TRUE(mac.isServiceReady());

    phone.reset();
    radio.pump();
    clock.advance(3s);
    radio.pump();
    mac.startAdvertising();
    radio.pump();
    changes->showPairingSheetChanged(false);  // nobody authenticated: the service goes down
    radio.pump();
    EXPECT_FALSE(mac.isAdvertising());
    EXPECT_FALSE(mac.isServiceReady());
}

TEST_F(StateChangeTest, KeynoteAndPowerPointSectionsSelectTheirApplication) {
    changes->selectedSectionChanged(QStringLiteral("home"));
    EXPECT_EQ(control->selectedExternalApp(), std::nullopt);
    changes->selectedSectionChanged(QStringLiteral("keynote"));
    EXPECT_EQ(control->selectedExternalApp(), PresentationSoftware::keynote);
    changes->selectedSectionChanged(QStringLiteral("powerpoint"));
    EXPECT_EQ(control->selectedExternalApp(), PresentationSoftware::powerpoint);
}

TEST_F(StateChangeTest, OnlyEnteringAndLeavingPresentingStartAndEndTheLiveSession) {
    changes->appeared(StateMode::idle);
    changes->appModeChanged(StateMode::ready);
    changes->appModeChanged(StateMode::presenting);
    clock.advance(2s);
    changes->appModeChanged(StateMode::ready);
    clock.advance(1s);
    changes->appModeChanged(StateMode::idle);
    clock.advance(1s);
    EXPECT_EQ(steps, (QStringList{"start", "started", "end", "ended"}));
}

TEST_F(StateChangeTest, AWindowFirstShownPresentingStartsNoSession) {
    changes->appeared(StateMode::presenting);
    changes->appModeChanged(StateMode::presenting);
    clock.advance(3s);
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(StateChangeTest, LeavingWhileTheStartStillWaitsEndsTheSessionRightAfterIt) {
    changes->appeared(StateMode::ready);
    changes->appModeChanged(StateMode::presenting);
    clock.advance(500ms);
    changes->appModeChanged(StateMode::ready);  // the start still waits for the backend
    EXPECT_EQ(steps, QStringList{"start"});
    clock.advance(1500ms);
    EXPECT_EQ(steps, (QStringList{"start", "started", "end"}));
    clock.advance(500ms);
    EXPECT_EQ(steps, (QStringList{"start", "started", "end", "ended"}));
    EXPECT_FALSE(sessionId);
}

TEST_F(StateChangeTest, SlideAndPauseChangesOfTheBuiltInViewerReachTheOpenSession) {
    loadDeck(2);
    control->goToSlide(3);  // no session: nothing is pushed
    EXPECT_TRUE(pushes.empty());
    sessionId = QUuid::createUuid();
    control->startPresentation();
    clock.advance(0ms);
    ASSERT_TRUE(viewer->isPresentationMode());
    pushes.clear();
    control->goToSlide(5);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes.back(), (Push{5, true, 10}));
    control->pausePresentation();
    clock.advance(0ms);
    ASSERT_TRUE(viewer->isPaused());
    EXPECT_EQ(pushes.back(), (Push{5, false, 10}));
}

TEST_F(StateChangeTest, OnceEndedClosingThePresentationSendsNothing) {
    loadDeck(2);
    sessionId = QUuid::createUuid();
    changes->appeared(StateMode::ready);
    control->startPresentation();
    clock.advance(0ms);
    control->pausePresentation();
    clock.advance(0ms);
    ASSERT_TRUE(viewer->isPaused());
    pushes.clear();
    // At quit the window's reactions end before the viewer's presentation does.
    changes->end();
    viewer->endPresentation();
    changes->appModeChanged(StateMode::presenting);
    clock.advance(3s);
    EXPECT_TRUE(pushes.empty());
    EXPECT_TRUE(steps.isEmpty());
}

}  // namespace
}  // namespace tamvelo::test
