// Choosing and detecting the engine, the Accessibility flow, the built-in viewer and web deck
// engines, and the running presentation as remotes see it.
#include "ControlServiceFixture.h"
#include "TamveloCore/L10n.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

using AccessStatus = PresentationControlService::AccessibilityStatus;

// --- detection ----------------------------------------------------------------------------------

struct DetectionCase {
    const char* name;
    PresentationSoftware selected;
    std::vector<RunningApplication> applications;
    PresentationSoftware engine;
    QString errorKey;  // empty: no error
    QString presentationName;
};
TAMVELO_PRINT_CASE_BY_NAME(DetectionCase)

class DetectionTest : public ControlServiceTest, public testing::WithParamInterface<DetectionCase> {};

TEST_P(DetectionTest, FindsTheEngineOrExplainsWhy) {
    const DetectionCase& c = GetParam();
    workspace.setRunningApplications(c.applications);
    workspace.setOnScreenWindows({{kKeynotePid, 0, "Pitch.key", QRectF(0, 0, 800, 600)}});
    detect(c.selected);
    EXPECT_EQ(service->currentSoftware(), c.engine);
    EXPECT_EQ(service->isPresenting(), c.engine != PresentationSoftware::unknown);
    if (c.errorKey.isEmpty()) {
        EXPECT_EQ(service->detectionError(), std::nullopt);
    } else {
        EXPECT_EQ(service->detectionError(), L10n::localized(c.errorKey));
    }
    if (c.engine != PresentationSoftware::unknown) {
        EXPECT_EQ(service->presentationName(), c.presentationName);
    }
    EXPECT_EQ(service->selectedExternalApp(), c.selected);  // a failed detection keeps the choice
}

RunningApplication frontApp(const QString& identifier, const QString& name) {
    return {identifier, kEditorPid, name, true};
}

INSTANTIATE_TEST_SUITE_P(
    Detection, DetectionTest,
    testing::Values(
        DetectionCase{"KeynoteNotRunning", PresentationSoftware::keynote, {editorApp()}, PresentationSoftware::unknown,
                      "detection.keynoteNotRunning", ""},
        DetectionCase{"KeynoteWithDocument", PresentationSoftware::keynote, {keynoteApp()},
                      PresentationSoftware::keynote, "", "Pitch"},
        DetectionCase{"PowerPointWithoutWindowsUsesItsName", PresentationSoftware::powerpoint, {powerPointApp()},
                      PresentationSoftware::powerpoint, "", "PowerPoint"},
        DetectionCase{"PowerPointNotRunning", PresentationSoftware::powerpoint, {keynoteApp()},
                      PresentationSoftware::unknown, "detection.powerPointNotRunning", ""},
        DetectionCase{"BrowserInFront", PresentationSoftware::googleSlides, {browserApp(true)},
                      PresentationSoftware::googleSlides, "", L10n::localized("detection.googleSlidesWeb")},
        DetectionCase{"BrowserIdentifierInCapitals", PresentationSoftware::googleSlides,
                      {frontApp("Google-chrome", "chrome")}, PresentationSoftware::googleSlides, "",
                      L10n::localized("detection.googleSlidesWeb")},
        DetectionCase{"NameContainingABrowserNameIsNoBrowser", PresentationSoftware::googleSlides,
                      {frontApp("org.example.research", "research")}, PresentationSoftware::unknown,
                      "detection.noBrowser", ""},
        DetectionCase{"TextEditorInFront", PresentationSoftware::googleSlides, {editorApp(true)},
                      PresentationSoftware::unknown, "detection.noBrowser", ""},
        DetectionCase{"BrowserRunningButNotInFront", PresentationSoftware::googleSlides,
                      {browserApp(false), editorApp(true)}, PresentationSoftware::unknown, "detection.noBrowser", ""},
        DetectionCase{"NothingInFront", PresentationSoftware::googleSlides, {}, PresentationSoftware::unknown,
                      "detection.noBrowser", ""}),
    testing::PrintToStringParamName());

TEST_F(ControlServiceTest, DetectionRunsFor400Milliseconds) {
    service->selectExternalApp(PresentationSoftware::keynote);
    EXPECT_TRUE(service->isDetecting());
    clock.advance(399ms);
    EXPECT_TRUE(service->isDetecting());
    clock.advance(1ms);
    EXPECT_FALSE(service->isDetecting());
    EXPECT_EQ(service->detectionError(), L10n::localized("detection.keynoteNotRunning"));
}

TEST_F(ControlServiceTest, ChoosingTheSameApplicationTwiceTurnsTheChoiceOff) {
    workspace.setRunningApplications({keynoteApp()});
    detect(PresentationSoftware::keynote);
    ASSERT_TRUE(service->isPresenting());
    service->selectExternalApp(PresentationSoftware::keynote);
    EXPECT_FALSE(service->isDetecting());  // no second detection
    EXPECT_EQ(service->selectedExternalApp(), std::nullopt);
    EXPECT_FALSE(service->isPresenting());
    EXPECT_EQ(service->currentSoftware(), PresentationSoftware::unknown);
}

TEST_F(ControlServiceTest, ResetAnnouncesTheChoiceAndErrorEvenWhenEmpty) {
    int choiceAnnouncements = 0, errorAnnouncements = 0;
    QObject::connect(service.get(), &PresentationControlService::selectedExternalAppChanged,
                     [&] { ++choiceAnnouncements; });
    QObject::connect(service.get(), &PresentationControlService::detectionErrorChanged, [&] { ++errorAnnouncements; });
    service->resetToIdle();
    EXPECT_EQ(choiceAnnouncements, 1);
    EXPECT_EQ(errorAnnouncements, 1);
    EXPECT_TRUE(log.messages("Presentation").contains("Reset to idle state"));
}

TEST_F(ControlServiceTest, MissingPermissionIsExplainedAfterOneSecond) {
    keys.setTrusted(false);
    service.reset();
    create();
    ASSERT_EQ(service->accessibilityStatus(), AccessStatus::denied);
    service->selectExternalApp(PresentationSoftware::powerpoint);
    clock.advance(999ms);
    EXPECT_TRUE(alerts.shown.empty());
    clock.advance(1ms);
    ASSERT_EQ(alerts.shown.size(), 1u);
    const AlertRequest& alert = alerts.shown.front();
    EXPECT_EQ(alert.style, AlertRequest::Style::warning);
    EXPECT_EQ(alert.title, L10n::AccessibilityAlert::title());
    EXPECT_EQ(alert.message, L10n::AccessibilityAlert::message(L10n::App::name()));
    EXPECT_EQ(alert.buttons, (QStringList{L10n::AccessibilityAlert::openSettingsAndReveal(), L10n::Common::cancel()}));
    alerts.pending(0);
    EXPECT_EQ(revealed.size(), 1u);
    EXPECT_EQ(opened, std::vector<QUrl>{PresentationControlService::accessibilitySettingsURL()});
}

TEST_F(ControlServiceTest, GrantedPermissionAsksNothing) {
    workspace.setRunningApplications({powerPointApp()});
    detect(PresentationSoftware::powerpoint);
    clock.advance(2s);
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_FALSE(log.messages("Presentation").contains(QRegularExpression("^Requesting Accessibility")));
}

// --- built-in viewer -------------------------------------------------------------------------------

TEST_F(ControlServiceTest, LibraryDeckMirrorsTheViewer) {
    TamveloPresentation deck = makeDeck("Talk", 12);
    deck.setNotes("Hello", 1);
    service->setSelectedExternalApp(PresentationSoftware::keynote);
    service->loadFromLibrary(deck);
    EXPECT_EQ(service->currentSoftware(), PresentationSoftware::presentViewer);
    EXPECT_EQ(service->selectedExternalApp(), std::nullopt);
    EXPECT_TRUE(service->isPresenting());
    EXPECT_EQ(service->presentationName(), "Talk");
    EXPECT_EQ(service->totalSlides(), 12);
    EXPECT_EQ(service->currentSlide(), 1);
    EXPECT_EQ(service->currentNotes(), "Hello");
    EXPECT_TRUE(service->supportsDeckProtocol());
    EXPECT_EQ(service->capabilities(),
              (TVLCapabilities{true, false, true, TVLDisplayCapabilities{true, true}, true, true, true}));

    service->goToSlide(25);  // the viewer gets the number itself and clamps
    EXPECT_EQ(viewer->currentSlide(), 12);
    EXPECT_EQ(service->currentSlide(), 12);
    service->goToSlide(0);
    EXPECT_EQ(viewer->currentSlide(), 1);
    EXPECT_TRUE(log.messages("Presentation").contains("Jump to slide 25"));
    EXPECT_TRUE(keys.posted().empty());
}

TEST_F(ControlServiceTest, ViewerPresentingKeepsItsFirstStartTime) {
    service->loadFromLibrary(makeDeck("Talk", 3));
    service->startPresentation();
    EXPECT_TRUE(service->isSlideshowActive());
    const auto start = service->presentationStartTime();
    ASSERT_TRUE(start);
    clock.advance(5s);
    service->refreshFromViewer();
    EXPECT_EQ(service->presentationStartTime(), start);
    service->endPresentation();
    EXPECT_FALSE(service->isSlideshowActive());
    EXPECT_FALSE(service->presentationStartTime());
}

TEST_F(ControlServiceTest, ViewerThatCannotPresentIsNotReportedAsPresenting) {
    windows.screenList.clear();
    windows.main.reset();
    service->loadFromLibrary(makeDeck("Talk", 3));
    service->startPresentation();
    EXPECT_FALSE(viewer->isPresentationMode());
    EXPECT_FALSE(service->isSlideshowActive());
    EXPECT_FALSE(service->presentationStartTime());
    clock.advance(2s);
    EXPECT_FALSE(service->isSlideshowActive());
}

TEST_F(ControlServiceTest, ViewerScreensAndPaging) {
    service->loadFromLibrary(makeDeck("Talk", 3));
    service->toggleBlackScreen();
    EXPECT_EQ(viewer->screenOverlay(), BuiltInViewer::ScreenOverlay::black);
    service->toggleWhiteScreen();  // white replaces black
    EXPECT_EQ(viewer->screenOverlay(), BuiltInViewer::ScreenOverlay::white);
    service->returnToNormalScreen();
    EXPECT_EQ(viewer->screenOverlay(), BuiltInViewer::ScreenOverlay::normal);
    service->toggleWhiteScreen();
    service->toggleWhiteScreen();
    EXPECT_EQ(viewer->screenOverlay(), BuiltInViewer::ScreenOverlay::normal);
    service->previousSlide();  // nothing before the first slide
    EXPECT_EQ(service->currentSlide(), 1);
    for (int i = 0; i < 4; ++i) service->nextSlide();  // nothing after the last
    EXPECT_EQ(viewer->currentSlide(), 3);
    EXPECT_EQ(service->currentSlide(), 3);
    service->previousSlide();
    EXPECT_EQ(service->currentSlide(), 2);
    service->startPresentation();
    service->pausePresentation();
    EXPECT_TRUE(viewer->isPaused());
    service->resumePresentation();
    EXPECT_FALSE(viewer->isPaused());
}

TEST_F(ControlServiceTest, ViewerChangesReachTheServiceObservers) {
    int changes = 0;
    QObject::connect(service.get(), &PresentationControlService::changed, [&] { ++changes; });
    viewer->setScreenOverlay(BuiltInViewer::ScreenOverlay::white);
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlServiceTest, ViewerWithoutDeckIsClearedByTheRefresh) {
    service->loadFromLibrary(makeDeck("Talk", 3));
    viewer->closePresentation();
    clock.advance(2s);
    EXPECT_EQ(service->currentSoftware(), PresentationSoftware::unknown);
    EXPECT_FALSE(service->isPresenting());
}

// --- web deck in the browser tab -------------------------------------------------------------------

class WebEngineTest : public ControlServiceTest {
protected:
    void SetUp() override {
        ControlServiceTest::SetUp();
        tab = std::make_shared<FakeBrowserTab>();
        tab->bridge = std::make_shared<FakeDeckBridge>();
    }
    void activate() {
        service->activateWebBrowserMode(tab);
        clock.advance(0ms);
    }
    std::shared_ptr<FakeBrowserTab> tab;
};

TEST_F(WebEngineTest, WithoutTVLTheJumpIsRefusedAndThePageDrivesItself) {
    tab->tvlEnabled = false;
    activate();
    service->goToSlide(4);
    service->nextSlide();
    clock.advance(1s);
    EXPECT_TRUE(tab->bridge->requests.isEmpty());
    EXPECT_EQ(tab->pageCommands, QStringList{"next"});
    const QStringList lines = log.messages("Presentation");
    const auto unsupported = lines.indexOf("Jump to slide unsupported in web browser without TVL");
    ASSERT_GE(unsupported, 0);
    EXPECT_EQ(lines.value(unsupported + 1), "Jump to slide 4");
    EXPECT_FALSE(service->supportsJumpToSlide());
}

TEST_F(WebEngineTest, DeckWithoutLifecycleStartsThroughThePage) {
    tab->tvlEnabled = true;
    tab->bridge->deckCapabilities = TVLCapabilities{true, false, false, std::nullopt, false, false, false};
    activate();
    service->startPresentation();
    service->pausePresentation();
    service->goToSlide(3);
    clock.advance(1s);
    EXPECT_EQ(tab->pageCommands, QStringList{"start"});
    EXPECT_EQ(tab->bridge->requests, QStringList{"navigation/goto 3"});
    EXPECT_TRUE(log.messages("Presentation").contains("Paused presentation"));
}

TEST_F(WebEngineTest, DeckWithLifecycleGetsTheRequests) {
    tab->tvlEnabled = true;
    tab->bridge->deckCapabilities = TVLCapabilities{true, false, true, std::nullopt, false, false, false};
    activate();
    service->startPresentation();
    service->pausePresentation();
    service->resumePresentation();
    service->nextSlide();
    service->previousSlide();
    service->endPresentation();
    clock.advance(1s);
    EXPECT_EQ(tab->bridge->requests, (QStringList{"lifecycle/start", "lifecycle/pause", "lifecycle/resume",
                                                  "navigation/next", "navigation/previous", "lifecycle/stop"}));
    EXPECT_TRUE(tab->pageCommands.isEmpty());
}

TEST_F(WebEngineTest, ScreenEffectsGoToTheDeckWhereItCanDrawThem) {
    tab->tvlEnabled = true;
    tab->bridge->deckCapabilities = TVLCapabilities{false, false, false, TVLDisplayCapabilities{false, true}, false,
                                                    false, false};
    activate();
    service->toggleBlackScreen();
    EXPECT_EQ(tab->effect, BrowserTab::ScreenEffect::black);
    service->toggleWhiteScreen();
    EXPECT_EQ(tab->effect, BrowserTab::ScreenEffect::normal);
    service->returnToNormalScreen();
    clock.advance(0ms);
    EXPECT_EQ(tab->bridge->requests, (QStringList{"display/whiteout", "display/normal"}));
    EXPECT_EQ(service->capabilities().display, (TVLDisplayCapabilities{true, true}));
}

TEST_F(WebEngineTest, StateComesFromTheTabAndItsBridge) {
    tab->platform = PresentationPlatform::canva;
    tab->pageSlide = 7;
    activate();
    EXPECT_EQ(service->currentSoftware(), PresentationSoftware::webBrowser);
    EXPECT_EQ(service->presentationName(), PresentationPlatformInfo::displayName(PresentationPlatform::canva));
    EXPECT_EQ(service->currentSlide(), 7);
    EXPECT_EQ(service->totalSlides(), 0);

    tab->tvlEnabled = true;
    tab->bridge->slideState = TVLSlideState{5, 12, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    tab->navigation.title = "Roadmap";
    int changes = 0;
    QObject::connect(service.get(), &PresentationControlService::changed, [&] { ++changes; });
    tab->observers.notify();
    tab->observers.notify();  // two changes in one turn: one refresh
    clock.advance(0ms);
    EXPECT_EQ(service->presentationName(), "Roadmap");
    EXPECT_EQ(service->currentSlide(), 5);
    EXPECT_EQ(service->totalSlides(), 12);
    EXPECT_EQ(changes, 4);  // name, slide, total, and the announcement after the refresh
}

TEST_F(WebEngineTest, LiveInfoAndNotesComeFromTheBridgeSnapshot) {
    tab->tvlEnabled = true;
    tab->bridge->deckCapabilities = TVLCapabilities{true, false, true, std::nullopt, true, false, false};
    tab->bridge->snapshot = {5, 12, true, std::nullopt, QString("next notes"), std::nullopt};
    tab->navigation.title = "Roadmap";
    activate();
    LivePresentationInfo info = service->livePresentationInfo();
    EXPECT_EQ(info.presentationName, "Roadmap");
    EXPECT_EQ(info.currentSlide, 5);
    EXPECT_EQ(info.totalSlides, 12);
    EXPECT_TRUE(info.isPlaying);
    EXPECT_EQ(info.currentNotes, std::nullopt);
    EXPECT_EQ(info.nextNotes, "next notes");

    tab->bridge->snapshot.currentNotesExcerpt = "current notes";
    tab->bridge->snapshot.presentationName = "From the deck";
    info = service->livePresentationInfo();
    EXPECT_EQ(info.currentNotes, "current notes");
    EXPECT_EQ(info.presentationName, "From the deck");

    EXPECT_EQ(service->notesForSlide(5), "current notes");
    EXPECT_EQ(service->notesForSlide(6), "next notes");
    EXPECT_EQ(service->notesForSlide(4), "");
    EXPECT_EQ(service->notesForSlide(7), "");
    tab->bridge->deckCapabilities->contentNotes = false;
    EXPECT_EQ(service->notesForSlide(5), "");
}

// --- the running presentation for remotes ------------------------------------------------------------

TEST_F(ControlServiceTest, LiveInfoOfAnExternalApplication) {
    workspace.setRunningApplications({keynoteApp()});
    workspace.setOnScreenWindows({{kKeynotePid, WindowLayer::fullScreen, "Deck.key", QRectF(0, 0, 1920, 1080)}});
    detect(PresentationSoftware::keynote);
    clock.advance(1500ms);
    const LivePresentationInfo info = service->livePresentationInfo();
    EXPECT_EQ(info.presentationName, "Deck");
    EXPECT_EQ(info.software, PresentationSoftware::keynote);
    EXPECT_TRUE(info.isPlaying);
    EXPECT_EQ(info.currentNotes, std::nullopt);
    EXPECT_EQ(info.nextNotes, std::nullopt);
    EXPECT_EQ(info.presentationId, std::nullopt);
    EXPECT_DOUBLE_EQ(info.elapsedTime, 1.5);
    EXPECT_EQ(info.presenterContentSource, PresenterContentSource::deck);
    EXPECT_FALSE(info.isLiveControlActive);
    EXPECT_EQ(service->notesForSlide(1), "");
}

TEST_F(ControlServiceTest, LiveInfoOfTheViewer) {
    EXPECT_DOUBLE_EQ(service->livePresentationInfo().elapsedTime, 0.0);
    service->loadFromLibrary(makeDeck("Talk", 4));
    viewer->setNotes("Second", 2);
    EXPECT_EQ(service->livePresentationInfo().presentationId, viewer->presentation()->id);
    EXPECT_EQ(service->notesForSlide(2), "Second");
    EXPECT_EQ(service->notesForSlide(3), "");
    viewer->closePresentation();
    EXPECT_EQ(service->livePresentationInfo().presentationId, std::nullopt);
    EXPECT_EQ(service->notesForSlide(2), "");
    EXPECT_EQ(service->presenterContentForSlide(2), std::nullopt);
}

TEST_F(ControlServiceTest, RemoteRequestsDriveTheCurrentEngine) {
    service->loadFromLibrary(makeDeck("Talk", 6));
    const TVLJsonRpcResponse next = service->dispatchRemoteRequest(TVLJsonRpcRequest::make(7, "navigation/next"));
    EXPECT_EQ(next.id, 7);
    EXPECT_FALSE(next.error);
    EXPECT_EQ(service->currentSlide(), 2);

    service->resetToIdle();  // no engine: jumps are refused as unsupported
    const TVLJsonRpcResponse jump = service->dispatchRemoteRequest(TVLJsonRpcRequest::make(
        8, "navigation/goto", AnyCodableObject{{"slide", AnyCodableValue::integer(3)}}));
    ASSERT_TRUE(jump.error);
    EXPECT_EQ(viewer->currentSlide(), 2);
}

}  // namespace
}  // namespace tamvelo::test
