// Presentation control driving the real built-in viewer through its adapter: paging, the
// screen overlays, presenting on the recording window host, and the viewer's own changes
// reaching the control service's observers.
#include "TamveloServices/PresentViewerAdapter.h"

#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/JSONCoding.h"
#include "Platform/ManualClock.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/PresentationDisplayViewModel.h"
#include "ViewerTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <chrono>
#include <functional>

namespace tamvelo {
namespace {

using namespace std::chrono_literals;
using Overlay = PresentViewerService::ScreenOverlay;

const ViewerScreen kMain{QStringLiteral("Main"), QRect(0, 0, 1920, 1080)};
const ViewerScreen kProjector{QStringLiteral("Projector"), QRect(1920, 0, 1920, 1080)};

TamveloPresentation libraryDeck(int slides, std::optional<QUrl> pdf = std::nullopt) {
    TamveloPresentation p{QUuid::createUuid(), QStringLiteral("Roadmap"), pdf ? SourceFormat::pdf : SourceFormat::pptx,
                          pdf, {}, {}, QDateTime::currentDateTimeUtc()};
    for (int i = 1; i <= slides; ++i) p.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, {}, {}});
    p.setNotes(QStringLiteral("second slide notes"), 2);
    return p;
}

class ControlWithViewer : public testing::Test {
protected:
    void SetUp() override {
        host.screenList = {kMain, kProjector};
        host.main = kMain;
        auto service = std::make_unique<PresentViewerService>(&notes, &host, &clock);
        viewer = service.get();
        auto adapter = std::make_unique<PresentViewerAdapter>(std::move(service));
        engine = adapter.get();
        PresentationControlService::Environment env{keys, workspace, clock, {}, nullptr, {}, {}};
        env.screenSizes = [] { return std::vector<QSizeF>{QSizeF(1920, 1080)}; };
        control = std::make_unique<PresentationControlService>(env, std::move(adapter));
    }

    ManualClock clock;
    test::ScratchDir dir;
    test::RecordingWindowHost host;
    NotesStorage notes{dir.path()};
    FakeKeyEventPoster keys;
    FakeWorkspace workspace;
    PresentViewerService* viewer = nullptr;
    PresentViewerAdapter* engine = nullptr;
    std::unique_ptr<PresentationControlService> control;
};

struct DriveCase {
    const char* name;
    std::function<void(PresentationControlService&)> operations;
    qint64 slide;
    Overlay overlay;
    bool presenting;
    QString notes;
};
TAMVELO_PRINT_CASE_BY_NAME(DriveCase)

class ControlDrivesViewer : public ControlWithViewer, public testing::WithParamInterface<DriveCase> {};

TEST_P(ControlDrivesViewer, viewerAndPublishedStateAgree) {
    control->loadFromLibrary(libraryDeck(5));
    ASSERT_EQ(control->currentSoftware(), PresentationSoftware::presentViewer);
    GetParam().operations(*control);

    EXPECT_EQ(viewer->currentSlide(), GetParam().slide);
    EXPECT_EQ(viewer->screenOverlay(), GetParam().overlay);
    EXPECT_EQ(viewer->isPresentationMode(), GetParam().presenting);
    EXPECT_EQ(control->currentSlide(), GetParam().slide);
    EXPECT_EQ(control->totalSlides(), 5);
    EXPECT_EQ(control->currentNotes(), GetParam().notes);
    EXPECT_EQ(control->isSlideshowActive(), GetParam().presenting);
    EXPECT_EQ(control->presentationName(), QStringLiteral("Roadmap"));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ControlDrivesViewer,
    testing::Values(
        DriveCase{"next", [](auto& c) { c.nextSlide(); }, 2, Overlay::normal, false, "second slide notes"},
        DriveCase{"nextPastTheEndStaysOnLast",
                  [](auto& c) { for (int i = 0; i < 7; ++i) c.nextSlide(); }, 5, Overlay::normal, false, ""},
        DriveCase{"previousAfterTwoNext",
                  [](auto& c) { c.nextSlide(); c.nextSlide(); c.previousSlide(); }, 2, Overlay::normal, false,
                  "second slide notes"},
        DriveCase{"previousOnFirstStays", [](auto& c) { c.previousSlide(); }, 1, Overlay::normal, false, ""},
        DriveCase{"gotoClampsToTheDeck", [](auto& c) { c.goToSlide(25); }, 5, Overlay::normal, false, ""},
        DriveCase{"gotoZeroShowsTheFirst", [](auto& c) { c.nextSlide(); c.goToSlide(0); }, 1, Overlay::normal, false, ""},
        DriveCase{"start", [](auto& c) { c.startPresentation(); }, 1, Overlay::normal, true, ""},
        DriveCase{"startThenEnd", [](auto& c) { c.startPresentation(); c.endPresentation(); }, 1, Overlay::normal, false, ""},
        DriveCase{"black", [](auto& c) { c.toggleBlackScreen(); }, 1, Overlay::black, false, ""},
        DriveCase{"blackTwiceIsNormal", [](auto& c) { c.toggleBlackScreen(); c.toggleBlackScreen(); }, 1,
                  Overlay::normal, false, ""},
        DriveCase{"blackThenWhite", [](auto& c) { c.toggleBlackScreen(); c.toggleWhiteScreen(); }, 1, Overlay::white,
                  false, ""},
        DriveCase{"whiteThenNormal", [](auto& c) { c.toggleWhiteScreen(); c.returnToNormalScreen(); }, 1,
                  Overlay::normal, false, ""}));

TEST_F(ControlWithViewer, presentingOpensAndClosesTheViewersWindows) {
    control->loadFromLibrary(libraryDeck(3));
    control->startPresentation();
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.window(viewer->presentationWindow())->screen.name, kProjector.name);
    EXPECT_TRUE(host.window(viewer->presenterWindow())->isPresenter);
    EXPECT_TRUE(control->presentationStartTime());

    control->endPresentation();
    EXPECT_EQ(host.closed.size(), 2u);
    EXPECT_FALSE(control->presentationStartTime());
}

TEST_F(ControlWithViewer, withoutScreensStartingDoesNotPresent) {
    host.screenList.clear();
    host.main.reset();
    control->loadFromLibrary(libraryDeck(3));
    control->startPresentation();
    clock.advance(1s);  // the refresh after starting asks the viewer
    EXPECT_FALSE(viewer->isPresentationMode());
    EXPECT_FALSE(control->isSlideshowActive());
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(ControlWithViewer, viewerChangesOfItsOwnReachObserversAndTheNextRefresh) {
    control->loadFromLibrary(libraryDeck(4));
    control->startPresentation();
    QSignalSpy changed(control.get(), &PresentationControlService::changed);

    // Paging from the viewer's own keys, not through the control service.
    EXPECT_TRUE(viewer->handleKeyDown(VirtualKey::rightArrow));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(control->currentSlide(), 1);  // published state follows at the next refresh

    clock.advance(2s);
    EXPECT_EQ(control->currentSlide(), 2);
    EXPECT_EQ(control->currentNotes(), QStringLiteral("second slide notes"));
}

TEST_F(ControlWithViewer, aTalkTheViewerEndsIsOverAtOnce) {
    control->loadFromLibrary(libraryDeck(4));
    control->startPresentation();
    ASSERT_TRUE(control->isSlideshowActive());
    viewer->endPresentation();  // from the viewer's own window, not through the control service
    EXPECT_FALSE(control->isSlideshowActive());
    EXPECT_FALSE(control->presentationStartTime());
}

TEST_F(ControlWithViewer, remoteRequestsPageTheViewer) {
    control->loadFromLibrary(libraryDeck(4));
    control->startPresentation();
    const auto params = json::platformJSONDecoder().decode<AnyCodableObject>(QByteArray(R"({"slide":3})"));
    const TVLJsonRpcResponse response =
        control->dispatchRemoteRequest(TVLJsonRpcRequest::make(7, QStringLiteral("navigation/goto"), params));
    EXPECT_FALSE(response.error);
    EXPECT_EQ(viewer->currentSlide(), 3);
    EXPECT_EQ(control->currentSlide(), 3);
}

TEST(PresentViewerAdapterObservers, anObserverMayRemoveItselfWhileCalled) {
    ManualClock clock;
    PresentViewerAdapter adapter(std::make_unique<PresentViewerService>(nullptr, nullptr, &clock));
    int first = 0;
    int second = 0;
    BuiltInViewer::ObserverId self = 0;
    self = adapter.addChangeObserver([&] {
        ++first;
        adapter.removeChangeObserver(self);
    });
    adapter.addChangeObserver([&] { ++second; });
    adapter.service().setBlackScreen();
    adapter.service().setWhiteScreen();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(adapter.screenOverlay(), BuiltInViewer::ScreenOverlay::white);
}

TEST(PresentViewerAdapterImages, theDisplayModelShowsARealRenderedPage) {
    test::ScratchDir dir;
    const QString pdf = dir.file(QStringLiteral("deck.pdf"));
    test::writePdf(pdf, 3);
    PresentViewerAdapter adapter(std::make_unique<PresentViewerService>(nullptr, nullptr));
    adapter.loadFromLibrary(libraryDeck(3, QUrl::fromLocalFile(pdf)));
    adapter.goToSlide(2);

    PresentationDisplayViewModel display(adapter.service());
    display.setViewSize(320, 180);
    ASSERT_TRUE(test::runUntil([&] { return display.hasSlideImage(); }));
    const QImage image = display.slideImage();
    EXPECT_EQ(image.size(), QSize(320, 180));
    const QColor centre = image.pixelColor(200, 120);
    EXPECT_NEAR(centre.red(), test::colorOf(2).red(), 3);
    EXPECT_NEAR(centre.green(), test::colorOf(2).green(), 3);
    EXPECT_NEAR(centre.blue(), test::colorOf(2).blue(), 3);
    // Now cached at that size: found without waiting.
    EXPECT_TRUE(adapter.service().sizedSlideImage(2, 320, 180));
}

}  // namespace
}  // namespace tamvelo
