// The control service's state upkeep and its key commands: what each operation sends to
// which application, in which order and when, and the refresh that confirms it.
#include "ControlServiceFixture.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

using Status = PresentationControlService::AccessibilityStatus;

TEST_F(ControlServiceTest, NewServiceIsIdleAndHasCheckedThePermission) {
    EXPECT_EQ(service->currentSoftware(), PresentationSoftware::unknown);
    EXPECT_FALSE(service->isPresenting());
    EXPECT_FALSE(service->isSlideshowActive());
    EXPECT_EQ(service->currentSlide(), 0);
    EXPECT_EQ(service->totalSlides(), 0);
    EXPECT_TRUE(service->presentationName().isEmpty());
    EXPECT_TRUE(service->currentNotes().isEmpty());
    EXPECT_EQ(service->accessibilityStatus(), Status::granted);
    EXPECT_EQ(log.messages("Presentation"),
              (QStringList{"PresentationControlService initialized", "Accessibility permission granted"}));
}

TEST_F(ControlServiceTest, PermissionPollingLogsOnlyChanges) {
    keys.setTrusted(false);
    service.reset();
    log.clear();
    create();
    EXPECT_EQ(service->accessibilityStatus(), Status::denied);
    clock.advance(4s);  // two timer firings with the same answer
    keys.setTrusted(true);
    clock.advance(2s);
    clock.advance(2s);
    EXPECT_EQ(service->accessibilityStatus(), Status::granted);
    EXPECT_EQ(log.messages("Presentation"),
              (QStringList{"PresentationControlService initialized", "Accessibility permission denied",
                           "Accessibility permission granted"}));
}

// --- key tables ---------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    PresentationSoftware engine;
    std::function<void(PresentationControlService&)> operation;
    std::vector<PostedKeyEvent> expected;
    std::vector<std::int32_t> activations;
};
TAMVELO_PRINT_CASE_BY_NAME(KeyCase)

class KeyTableTest : public ControlServiceTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, OperationSendsItsKeysToTheEngine) {
    const KeyCase& c = GetParam();
    workspace.setRunningApplications({keynoteApp(), powerPointApp(), browserApp(true)});
    if (c.engine != PresentationSoftware::unknown) detect(c.engine);
    ASSERT_EQ(service->currentSoftware(), c.engine);
    workspace.setRunningApplications({keynoteApp(), powerPointApp(), browserApp(true)});  // the browser in front
    const auto activationsBefore = workspace.activations().size();
    c.operation(*service);
    settle();
    EXPECT_EQ(keys.posted(), c.expected);
    const auto all = workspace.activations();
    EXPECT_EQ(std::vector<std::int32_t>(all.begin() + activationsBefore, all.end()), c.activations);
}

using S = PresentationControlService;
const auto kKeynote = PresentationSoftware::keynote;
const auto kPowerPoint = PresentationSoftware::powerpoint;
const auto kGoogle = PresentationSoftware::googleSlides;
const auto kUnknown = PresentationSoftware::unknown;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    testing::Values(
        KeyCase{"KeynoteStart", kKeynote, &S::startPresentation, events({{35, 0x180000}}), {kKeynotePid}},
        KeyCase{"PowerPointStart", kPowerPoint, &S::startPresentation, events({{36, 0x120000}}), {kPowerPointPid}},
        KeyCase{"GoogleSlidesStartWithoutActivation", kGoogle, &S::startPresentation, events({{36, 0x120000}}), {}},
        KeyCase{"KeynoteEnd", kKeynote, &S::endPresentation, events({{53}}), {kKeynotePid}},
        KeyCase{"GoogleSlidesEnd", kGoogle, &S::endPresentation, events({{53}}), {}},
        KeyCase{"PowerPointNext", kPowerPoint, &S::nextSlide, events({{124}}), {kPowerPointPid}},
        KeyCase{"KeynotePrevious", kKeynote, &S::previousSlide, events({{123}}), {kKeynotePid}},
        KeyCase{"PowerPointBlack", kPowerPoint, &S::toggleBlackScreen, events({{11}}), {kPowerPointPid}},
        KeyCase{"GoogleSlidesWhite", kGoogle, &S::toggleWhiteScreen, events({{13}}), {}},
        KeyCase{"KeynotePauseSendsNothing", kKeynote, &S::pausePresentation, {}, {}},
        KeyCase{"PowerPointResumeSendsNothing", kPowerPoint, &S::resumePresentation, {}, {}},
        KeyCase{"KeynoteNormalScreenSendsNothing", kKeynote, &S::returnToNormalScreen, {}, {}},
        KeyCase{"UnknownStartSendsNothing", kUnknown, &S::startPresentation, {}, {}},
        KeyCase{"UnknownNextSendsNothing", kUnknown, &S::nextSlide, {}, {}},
        KeyCase{"UnknownJumpSendsNothing", kUnknown, [](S& s) { s.goToSlide(4); }, {}, {}},
        KeyCase{"KeynoteJumpWithoutSlideCount", kKeynote, [](S& s) { s.goToSlide(25); },
                events({{19}, {23}, {36}}), {kKeynotePid}},
        KeyCase{"KeynoteJumpBelowOneGoesToOne", kKeynote, [](S& s) { s.goToSlide(0); }, events({{18}, {36}}),
                {kKeynotePid}},
        KeyCase{"GoogleSlidesJumpTypesIntoTheBrowser", kGoogle, [](S& s) { s.goToSlide(12); },
                events({{18}, {19}, {36}}), {}}),
    testing::PrintToStringParamName());

TEST_F(ControlServiceTest, JumpIsBoundedByTheKnownSlideCount) {
    service->loadFromLibrary(makeDeck("Ten", 10));
    ASSERT_EQ(service->totalSlides(), 10);
    workspace.setRunningApplications({keynoteApp()});
    detect(PresentationSoftware::keynote);
    ASSERT_EQ(service->currentSoftware(), PresentationSoftware::keynote);
    service->goToSlide(25);
    settle();
    EXPECT_EQ(keys.posted(), events({{18}, {29}, {36}}));
}

TEST_F(ControlServiceTest, KeyCommandWaitsAfterActivation) {
    workspace.setRunningApplications({keynoteApp(), editorApp(true)});
    detect(PresentationSoftware::keynote);
    service->startPresentation();
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, kKeynotePid);  // activated at once
    clock.advance(99ms);
    EXPECT_TRUE(keys.posted().empty());
    clock.advance(1ms);
    EXPECT_EQ(keys.posted().size(), 1u);
}

TEST_F(ControlServiceTest, QueuedKeyCommandsNeverInterleave) {
    workspace.setRunningApplications({powerPointApp()});
    detect(PresentationSoftware::powerpoint);
    service->nextSlide();
    service->nextSlide();
    service->goToSlide(3);
    // First command: activate at 0, key down at 100, up at 150.
    clock.advance(149ms);
    EXPECT_EQ(workspace.activations().size(), 1u);
    clock.advance(1ms);  // the first key-up; the second command activates right after it
    EXPECT_EQ(workspace.activations().size(), 2u);
    EXPECT_EQ(keys.posted(), events({{124}}));
    clock.advance(150ms);  // second command done at 300
    EXPECT_EQ(workspace.activations().size(), 3u);
    settle();
    EXPECT_EQ(keys.posted(), events({{124}, {124}, {20}, {36}}));
}

// A remote that sends faster than the application can be driven: jumps waiting for their turn
// collapse into the latest target, and at most a bounded number of commands wait at all.
TEST_F(ControlServiceTest, ABurstOfRemoteCommandsIsBounded) {
    workspace.setRunningApplications({powerPointApp()});
    detect(PresentationSoftware::powerpoint);
    service->nextSlide();
    for (int slide = 1; slide <= 200; ++slide) service->goToSlide(slide);
    clock.advance(60s);
    EXPECT_EQ(workspace.activations().size(), 2u);
    EXPECT_EQ(keys.posted(), events({{124}, {19}, {29}, {29}, {36}}));  // next, then "200" and return

    const auto before = workspace.activations().size();
    for (int i = 0; i < 200; ++i) service->nextSlide();
    clock.advance(120s);
    EXPECT_EQ(workspace.activations().size() - before,
              std::size_t(1 + PresentationControlService::maximumWaitingExternalCommands));
    EXPECT_TRUE(log.messages("Presentation").contains("Key command dropped: too many are waiting"));

    // Once the queue has drained, commands run again, jumps included.
    service->goToSlide(7);
    clock.advance(3s);
    EXPECT_EQ(keys.posted().size(), std::size_t(2 * (5 + 1 + PresentationControlService::maximumWaitingExternalCommands + 2)));
}

TEST_F(ControlServiceTest, KeysForAnApplicationThatQuitAreNotSent) {
    workspace.setRunningApplications({keynoteApp(), editorApp(true)});
    detect(PresentationSoftware::keynote);
    workspace.setRunningApplications({editorApp(true)});
    service->nextSlide();
    service->goToSlide(2);
    settle();
    EXPECT_TRUE(keys.posted().empty());
}

TEST_F(ControlServiceTest, BrowserKeysWaitForABrowserInFront) {
    workspace.setRunningApplications({browserApp(true)});
    detect(PresentationSoftware::googleSlides);
    workspace.setRunningApplications({browserApp(false), editorApp(true)});
    service->nextSlide();
    service->goToSlide(5);
    settle();
    EXPECT_TRUE(keys.posted().empty());
    EXPECT_TRUE(log.messages("Presentation").contains("Key not sent: no web browser is frontmost"));
}

TEST_F(ControlServiceTest, RefusedBrowserDigitDoesNotStopTheJump) {
    workspace.setRunningApplications({browserApp(true)});
    detect(PresentationSoftware::googleSlides);
    keys.makeUnpostable(VirtualKey::digit1);
    service->goToSlide(12);
    settle();
    EXPECT_EQ(keys.posted(), events({{19}, {36}}));
}

TEST_F(ControlServiceTest, WithoutPermissionKeysAreRefusedAndLogged) {
    workspace.setRunningApplications({keynoteApp()});
    detect(PresentationSoftware::keynote);
    keys.setTrusted(false);
    service->nextSlide();
    settle();
    EXPECT_TRUE(keys.posted().empty());
    EXPECT_TRUE(log.messages("Keynote").contains("CGEvent blocked, Accessibility not granted"));
}

// --- refresh and slideshow state ------------------------------------------------------------------

TEST_F(ControlServiceTest, RefreshWhileNotPresentingChangesNothing) {
    workspace.setRunningApplications({keynoteApp()});
    workspace.setOnScreenWindows({{kKeynotePid, WindowLayer::fullScreen, "Deck.key", QRectF(0, 0, 1920, 1080)}});
    int changes = 0;
    QObject::connect(service.get(), &PresentationControlService::changed, [&] { ++changes; });
    service->refreshState();
    clock.advance(10s);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(service->isSlideshowActive());
}

TEST_F(ControlServiceTest, DetectedSlideshowKeepsItsStartTimeAndGetsAGracePeriod) {
    workspace.setRunningApplications({keynoteApp()});
    workspace.setOnScreenWindows({{kKeynotePid, WindowLayer::fullScreen, "Deck.key", QRectF(0, 0, 1920, 1080)}});
    detect(PresentationSoftware::keynote);
    EXPECT_EQ(service->currentSoftware(), PresentationSoftware::keynote);
    EXPECT_TRUE(service->isPresenting());
    EXPECT_TRUE(service->isSlideshowActive());
    EXPECT_EQ(service->presentationName(), "Deck");
    const auto start = service->presentationStartTime();
    ASSERT_TRUE(start);
    clock.advance(2s);  // a refresh that still finds the full-screen window
    EXPECT_EQ(service->presentationStartTime(), start);

    // The window leaves full screen: 3 s after the start nothing changes, 6 s after it ends.
    workspace.setOnScreenWindows({{kKeynotePid, WindowLayer::normal, "Deck.key", QRectF(0, 0, 800, 600)}});
    service->applySlideshowState(false);
    EXPECT_TRUE(service->isSlideshowActive());
    clock.advance(4s);  // the timer refreshes at 4 s and 6 s after the start
    EXPECT_FALSE(service->isSlideshowActive());
    EXPECT_FALSE(service->presentationStartTime());
}

TEST_F(ControlServiceTest, ApplicationThatQuitsClearsTheState) {
    workspace.setRunningApplications({powerPointApp()});
    detect(PresentationSoftware::powerpoint);
    ASSERT_TRUE(service->isPresenting());
    workspace.setRunningApplications({});
    clock.advance(2s);
    EXPECT_EQ(service->currentSoftware(), PresentationSoftware::unknown);
    EXPECT_FALSE(service->isPresenting());
    EXPECT_TRUE(service->presentationName().isEmpty());
}

TEST_F(ControlServiceTest, StartMarksTheSlideshowAndTheRefreshCorrectsIt) {
    workspace.setRunningApplications({keynoteApp()});
    detect(PresentationSoftware::keynote);
    service->startPresentation();
    EXPECT_TRUE(service->isSlideshowActive());
    ASSERT_TRUE(service->presentationStartTime());
    // Keynote never goes full screen: after the 5-second grace a refresh ends the slideshow.
    clock.advance(5s);
    EXPECT_TRUE(service->isSlideshowActive());
    clock.advance(2s);
    EXPECT_FALSE(service->isSlideshowActive());
}

TEST_F(ControlServiceTest, ServiceReleasedDuringTheWaitRunsNoRefresh) {
    workspace.setRunningApplications({keynoteApp()});
    detect(PresentationSoftware::keynote);
    service->startPresentation();
    service.reset();
    clock.advance(5s);  // the refresh task finds no service; the key command ended with it
    EXPECT_TRUE(keys.posted().empty());
}

TEST_F(ControlServiceTest, StartWithoutAnEngineIsNotReportedAsRunning) {
    service->startPresentation();
    settle();
    EXPECT_FALSE(service->isSlideshowActive());
    EXPECT_FALSE(service->presentationStartTime());
    EXPECT_TRUE(keys.posted().empty());
    EXPECT_TRUE(log.messages("Presentation").contains("Started presentation"));
}

// --- capabilities -----------------------------------------------------------------------------------

TEST_F(ControlServiceTest, UnknownEngineCanDoNothing) {
    const TVLCapabilities caps = service->capabilities();
    EXPECT_EQ(caps, (TVLCapabilities{false, false, false, TVLDisplayCapabilities{false, false}, false, false, false}));
    EXPECT_FALSE(service->supportsDeckProtocol());
}

TEST_F(ControlServiceTest, ExternalJumpFollowsTheSlideshow) {
    workspace.setRunningApplications({keynoteApp()});
    detect(PresentationSoftware::keynote);
    EXPECT_FALSE(service->capabilities().navigationJump);
    EXPECT_TRUE(service->capabilities().timer);
    service->startPresentation();
    EXPECT_TRUE(service->capabilities().navigationJump);
    EXPECT_EQ(service->capabilities().display, (TVLDisplayCapabilities{true, true}));
    EXPECT_FALSE(service->supportsDeckProtocol());
}

// --- the service going while key commands wait ------------------------------------------------

struct EndCase {
    const char* name;
    std::chrono::milliseconds runFor;        // how far the first command has got
    std::vector<PostedKeyEvent> postedByEnd;  // all that is ever posted
};
TAMVELO_PRINT_CASE_BY_NAME(EndCase)

class DestroyedWhileKeysWaitTest : public ControlServiceTest, public testing::WithParamInterface<EndCase> {};

// A service over its own workspace, freed right after the service, as an owner tearing down
// does: the queued and running commands must end with the service and never reach it.
TEST_P(DestroyedWhileKeysWaitTest, CommandsEndWithTheServiceAndLeaveNoKeyPressed) {
    const EndCase& c = GetParam();
    service.reset();
    auto ownWorkspace = std::make_unique<FakeWorkspace>();
    ownWorkspace->setRunningApplications({keynoteApp()});
    PresentationControlService::Environment env{keys, *ownWorkspace, clock, {}, nullptr, {}, {}};
    env.screenSizes = [this] { return screens; };
    auto real = std::make_unique<PresentViewerService>(nullptr, &windows, &clock);
    auto own = std::make_unique<PresentationControlService>(env,
                                                            std::make_unique<PresentViewerAdapter>(std::move(real)));
    own->selectExternalApp(PresentationSoftware::keynote);
    clock.advance(400ms);
    ASSERT_EQ(own->currentSoftware(), PresentationSoftware::keynote);

    own->nextSlide();
    own->goToSlide(2);
    clock.advance(c.runFor);
    own.reset();
    ownWorkspace.reset();
    EXPECT_EQ(keys.posted(), c.postedByEnd);
    clock.advance(3s);
    QCoreApplication::processEvents();
    EXPECT_EQ(keys.posted(), c.postedByEnd);
}

INSTANTIATE_TEST_SUITE_P(
    End, DestroyedWhileKeysWaitTest,
    testing::Values(EndCase{"WhileWaitingAfterActivation", 50ms, {}},
                    // The key is down: it is released at once, never after.
                    EndCase{"WhileTheKeyIsHeld", 120ms, events({{124}})}));

}  // namespace
}  // namespace tamvelo::test
