// The viewer's presenting state machine, on virtual time and a recording window host.
#include "TamveloServices/PresentViewerService.h"

#include "Platform/Log.h"
#include "Platform/ManualClock.h"
#include "ViewerTestSupport.h"
#include "support/TestSupport.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QWindow>
#include <chrono>
#include <functional>

namespace tamvelo {
namespace {

using namespace std::chrono_literals;
using ServiceOverlay = PresentViewerService::ScreenOverlay;

const ViewerScreen kMainScreen{QStringLiteral("Main"), QRect(0, 0, 1920, 1080)};
const ViewerScreen kSecond{QStringLiteral("Projector"), QRect(1920, 0, 2560, 1440)};
const ViewerScreen kSmall{QStringLiteral("Small"), QRect(0, 0, 1000, 700)};

TamveloPresentation deck(int slides, const QString& name = QStringLiteral("Quarterly")) {
    TamveloPresentation p{QUuid::createUuid(), name, SourceFormat::pptx, std::nullopt, {}, {}, QDateTime::currentDateTimeUtc()};
    for (int i = 1; i <= slides; ++i) p.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, QStringLiteral("Title %1").arg(i), {}});
    return p;
}

class ViewerStateMachine : public testing::Test {
protected:
    void SetUp() override {
        host.screenList = {kMainScreen, kSecond};
        host.main = kMainScreen;
    }
    void load(int slides) { viewer.loadFromLibrary(deck(slides)); }

    ManualClock clock;
    test::ScratchDir dir;
    test::RecordingWindowHost host;
    NotesStorage notes{dir.path()};
    PresentViewerService viewer{&notes, &host, &clock};
};

TEST(ViewerCreation, startsEmptyAndLogsOnce) {
    LogCapture capture;
    ManualClock clock;
    PresentViewerService viewer(nullptr, nullptr, &clock);
    EXPECT_FALSE(viewer.hasPresentation());
    EXPECT_EQ(viewer.currentSlide(), 1);
    EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Empty{}});
    EXPECT_EQ(viewer.screenOverlay(), ServiceOverlay::normal);
    EXPECT_FALSE(viewer.isPresentationMode());
    EXPECT_FALSE(viewer.isPaused());
    EXPECT_FALSE(viewer.isPresenterDisplayVisible());
    EXPECT_EQ(capture.messages(QStringLiteral("Viewer")).count(QStringLiteral("PresentViewerService initialized")), 1);
    EXPECT_EQ(viewer.converter().timeout(), 30.0);
    EXPECT_EQ(viewer.converter().logger().category(), QStringLiteral("Converter"));
}

struct PagingCase {
    const char* name;
    int slides;  // 0: no presentation
    qint64 start;
    std::function<void(PresentViewerService&)> action;
    qint64 expected;
};
TAMVELO_PRINT_CASE_BY_NAME(PagingCase)

class Paging : public ViewerStateMachine, public testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, staysWithinTheDeck) {
    if (GetParam().slides > 0) load(GetParam().slides);
    viewer.goToSlide(GetParam().start);
    GetParam().action(viewer);
    EXPECT_EQ(viewer.currentSlide(), GetParam().expected);
}

auto key(VirtualKeyCode code) {
    return [code](PresentViewerService& v) {
        v.startPresentation();
        EXPECT_TRUE(v.handleKeyDown(code));
    };
}

INSTANTIATE_TEST_SUITE_P(
    Slides, Paging,
    testing::Values(
        PagingCase{"nextAtLast", 12, 12, [](auto& v) { v.nextSlide(); }, 12},
        PagingCase{"spaceAtLast", 12, 12, key(VirtualKey::space), 12},
        PagingCase{"rightArrowAtLast", 12, 12, key(VirtualKey::rightArrow), 12},
        PagingCase{"rightArrow", 12, 4, key(VirtualKey::rightArrow), 5},
        PagingCase{"leftArrowAtFirst", 12, 1, key(VirtualKey::leftArrow), 1},
        PagingCase{"leftArrow", 12, 4, key(VirtualKey::leftArrow), 3},
        PagingCase{"goToZero", 12, 5, [](auto& v) { v.goToSlide(0); }, 1},
        PagingCase{"goToNegative", 12, 5, [](auto& v) { v.goToSlide(-3); }, 1},
        PagingCase{"goToBeyond", 12, 5, [](auto& v) { v.goToSlide(99); }, 12},
        PagingCase{"goToWithoutDeck", 0, 1, [](auto& v) { v.goToSlide(7); }, 1},
        PagingCase{"nextWithoutDeck", 0, 1, [](auto& v) { v.nextSlide(); }, 1},
        PagingCase{"digitSevenOnFiveSlides", 5, 1, key(VirtualKey::digit7), 5},
        PagingCase{"digitThree", 12, 9, key(VirtualKey::digit3), 3},
        PagingCase{"pageUp", 12, 9, key(VirtualKey::pageUp), 1},
        PagingCase{"pageDown", 12, 3, key(VirtualKey::pageDown), 12},
        PagingCase{"digitZeroNotHandled", 12, 4, [](auto& v) {
                       v.startPresentation();
                       EXPECT_FALSE(v.handleKeyDown(VirtualKey::digit0));
                   }, 4}));

struct OverlayCase {
    const char* name;
    std::function<void(PresentViewerService&)> action;
    ServiceOverlay expected;
};
TAMVELO_PRINT_CASE_BY_NAME(OverlayCase)

class Overlays : public ViewerStateMachine, public testing::WithParamInterface<OverlayCase> {};

TEST_P(Overlays, toggleAndReturn) {
    GetParam().action(viewer);
    EXPECT_EQ(viewer.screenOverlay(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Overlays,
    testing::Values(
        OverlayCase{"blackTwice", [](auto& v) { v.toggleBlackScreen(); v.toggleBlackScreen(); }, ServiceOverlay::normal},
        OverlayCase{"blackThenWhite", [](auto& v) { v.toggleBlackScreen(); v.toggleWhiteScreen(); }, ServiceOverlay::white},
        OverlayCase{"whiteThenNormal", [](auto& v) { v.toggleWhiteScreen(); v.returnToNormalScreen(); }, ServiceOverlay::normal},
        OverlayCase{"setBlackThenWhite", [](auto& v) { v.setBlackScreen(); v.setWhiteScreen(); }, ServiceOverlay::white},
        OverlayCase{"setNormal", [](auto& v) { v.setBlackScreen(); v.setScreenOverlay(ServiceOverlay::normal); }, ServiceOverlay::normal},
        OverlayCase{"keyBThenW", [](auto& v) {
                        v.loadFromLibrary(deck(3));
                        v.startPresentation();
                        v.handleKeyDown(VirtualKey::b);
                        v.handleKeyDown(VirtualKey::w);
                    }, ServiceOverlay::white}));

TEST_F(ViewerStateMachine, elapsedTimeLeavesPausesOut) {
    load(5);
    viewer.startPresentation();
    clock.advance(10s);
    viewer.pausePresentation();
    clock.advance(20s);
    viewer.pausePresentation();  // a second pause keeps the first value
    EXPECT_DOUBLE_EQ(viewer.elapsedTime(), 10.0);
    viewer.resumePresentation();
    clock.advance(5s);
    EXPECT_DOUBLE_EQ(viewer.elapsedTime(), 15.0);
    EXPECT_TRUE(viewer.livePresentationInfo().isPlaying);
    viewer.endPresentation();
    EXPECT_DOUBLE_EQ(viewer.elapsedTime(), 0.0);
}

TEST_F(ViewerStateMachine, pauseAndResumeNeedPresentationMode) {
    load(5);
    viewer.pausePresentation();
    EXPECT_FALSE(viewer.isPaused());
    viewer.startPresentation();
    viewer.resumePresentation();
    EXPECT_FALSE(viewer.isPaused());
}

TEST_F(ViewerStateMachine, twoScreensPutTheDeckOffTheMainScreen) {
    load(5);
    viewer.startPresentation();
    EXPECT_TRUE(viewer.isPresentationMode());
    EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Presenting{}});
    const auto* audience = host.window(viewer.presentationWindow());
    const auto* presenter = host.window(viewer.presenterWindow());
    ASSERT_TRUE(audience && presenter);
    EXPECT_EQ(audience->screen, kSecond);
    EXPECT_EQ(presenter->screen, kMainScreen);
    // 85 % of 1920 x 1080 is larger than the cap, so the window is 1200 x 800, centred.
    EXPECT_EQ(presenter->frame, QRect(360, 140, 1200, 800));
    EXPECT_TRUE(presenter->title.contains(QStringLiteral("Quarterly")));
    EXPECT_EQ(presenter->content, std::nullopt);
    EXPECT_TRUE(viewer.isPresenterDisplayVisible());
    EXPECT_TRUE(viewer.hasKeyMonitor());
}

TEST_F(ViewerStateMachine, smallMainScreenGetsEightyFivePercent) {
    host.screenList = {kSmall, kSecond};
    host.main = kSmall;
    load(5);
    viewer.presenterWindowContentProvider = [] { return QUrl(QStringLiteral("qrc:/Tamvelo/Presenter.qml")); };
    viewer.startPresentation();
    const auto* presenter = host.window(viewer.presenterWindow());
    ASSERT_TRUE(presenter);
    EXPECT_EQ(presenter->frame.size(), QSize(850, 595));
    EXPECT_EQ(presenter->content, QUrl(QStringLiteral("qrc:/Tamvelo/Presenter.qml")));
}

TEST_F(ViewerStateMachine, givenScreenTakesTheDeckAndMainTakesThePresenter) {
    load(5);
    viewer.startPresentation(kMainScreen);
    EXPECT_EQ(host.window(viewer.presentationWindow())->screen, kMainScreen);
    EXPECT_EQ(host.window(viewer.presenterWindow())->screen, kMainScreen);
}

TEST_F(ViewerStateMachine, singleScreenOpensNoPresenterWindowUntilP) {
    host.screenList = {kMainScreen};
    load(5);
    viewer.startPresentation();
    EXPECT_EQ(viewer.presenterWindow(), 0u);
    EXPECT_FALSE(viewer.isPresenterDisplayVisible());
    EXPECT_TRUE(viewer.handleKeyDown(VirtualKey::p));
    EXPECT_TRUE(viewer.isPresenterDisplayVisible());
    EXPECT_EQ(host.window(viewer.presenterWindow())->screen, kMainScreen);
    const ViewerWindowId presenter = viewer.presenterWindow();
    viewer.togglePresenterDisplay();
    EXPECT_FALSE(viewer.isPresenterDisplayVisible());
    EXPECT_EQ(host.closed, std::vector<ViewerWindowId>{presenter});
}

TEST_F(ViewerStateMachine, presenterToggleDoesNothingWhenNotPresenting) {
    load(5);
    viewer.togglePresenterDisplay();
    EXPECT_FALSE(viewer.isPresenterDisplayVisible());
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(ViewerStateMachine, withoutScreensStartingFailsVisibly) {
    host.screenList.clear();
    host.main.reset();
    load(5);
    LogCapture capture;
    QSignalSpy failed(&viewer, &PresentViewerService::presentationStartFailed);
    viewer.startPresentation();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(viewer.isPresentationMode());
    EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Ready{}});
    EXPECT_TRUE(host.opened.empty());
    EXPECT_FALSE(viewer.hasKeyMonitor());
    EXPECT_TRUE(capture.messages(QStringLiteral("Viewer")).contains(QStringLiteral("No screens available")));
}

TEST_F(ViewerStateMachine, startWithoutPresentationDoesNothing) {
    viewer.startPresentation();
    EXPECT_FALSE(viewer.isPresentationMode());
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(ViewerStateMachine, fullScreenFollowsAfterOneTenthOfASecond) {
    load(5);
    viewer.startPresentation();
    const ViewerWindowId window = viewer.presentationWindow();
    clock.advance(99ms);
    EXPECT_TRUE(host.fullScreen.empty());
    clock.advance(1ms);
    EXPECT_EQ(host.fullScreen, std::vector<ViewerWindowId>{window});
}

TEST_F(ViewerStateMachine, aWindowClosedWithinTheDelayStaysAlone) {
    load(5);
    viewer.startPresentation();
    viewer.endPresentation();
    clock.advance(1s);
    EXPECT_TRUE(host.fullScreen.empty());
}

TEST_F(ViewerStateMachine, secondStartClosesTheFirstWindows) {
    load(5);
    viewer.startPresentation();
    const ViewerWindowId first = viewer.presentationWindow();
    const ViewerWindowId firstPresenter = viewer.presenterWindow();
    viewer.startPresentation();
    EXPECT_EQ(host.closed, (std::vector<ViewerWindowId>{first, firstPresenter}));
    EXPECT_NE(viewer.presentationWindow(), first);
}

TEST_F(ViewerStateMachine, endClosesEverythingAndResets) {
    load(5);
    viewer.startPresentation();
    viewer.toggleBlackScreen();
    const ViewerWindowId audience = viewer.presentationWindow();
    const ViewerWindowId presenter = viewer.presenterWindow();
    viewer.endPresentation();
    EXPECT_FALSE(viewer.isPresentationMode());
    EXPECT_FALSE(viewer.isPresenterDisplayVisible());
    EXPECT_EQ(viewer.screenOverlay(), ServiceOverlay::normal);
    EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Ready{}});
    EXPECT_EQ(host.closed, (std::vector<ViewerWindowId>{audience, presenter}));
    EXPECT_FALSE(viewer.hasKeyMonitor());
}

TEST_F(ViewerStateMachine, closingWhilePresentingSavesNotesEndsAndEmpties) {
    load(5);
    viewer.setNotes(QStringLiteral("Opening joke"), 1);
    const QUuid id = viewer.presentation()->id;
    viewer.startPresentation();
    QFile::remove(*notes.notesFilePath(id));
    viewer.closePresentation();
    EXPECT_EQ(notes.loadNotes(id), (std::map<qint64, QString>{{1, QStringLiteral("Opening joke")}}));
    EXPECT_FALSE(viewer.isPresentationMode());
    EXPECT_FALSE(viewer.hasPresentation());
    EXPECT_EQ(viewer.state(), ViewerState{ViewerState::Empty{}});
    EXPECT_EQ(viewer.currentSlide(), 1);
}

TEST_F(ViewerStateMachine, emptyNotesRemoveTheSlideAndSaveTheRest) {
    load(5);
    viewer.setNotes(QStringLiteral("one"), 1);
    viewer.setNotes(QStringLiteral("two"), 2);
    viewer.clearNotes(2);
    EXPECT_EQ(viewer.notesForSlide(2), std::nullopt);
    EXPECT_EQ(notes.loadNotes(viewer.presentation()->id), (std::map<qint64, QString>{{1, QStringLiteral("one")}}));
}

TEST_F(ViewerStateMachine, liveInfoDescribesTheViewer) {
    load(5);
    viewer.setNotes(QStringLiteral("now"), 2);
    viewer.setNotes(QStringLiteral("next"), 3);
    viewer.goToSlide(2);
    viewer.startPresentation();
    clock.advance(4s);
    const LivePresentationInfo info = viewer.livePresentationInfo();
    EXPECT_EQ(info.presentationName, QStringLiteral("Quarterly"));
    EXPECT_EQ(info.software, PresentationSoftware::presentViewer);
    EXPECT_EQ(info.currentSlide, 2);
    EXPECT_EQ(info.totalSlides, 5);
    EXPECT_TRUE(info.isPlaying);
    EXPECT_EQ(info.currentNotes, QStringLiteral("now"));
    EXPECT_EQ(info.nextNotes, QStringLiteral("next"));
    EXPECT_EQ(info.nextSlideTitle, QStringLiteral("Title 3"));
    EXPECT_DOUBLE_EQ(info.elapsedTime, 4.0);
    EXPECT_EQ(info.presentationId, viewer.presentation()->id);
    EXPECT_EQ(info.presenterContentSource, PresenterContentSource::deck);
}

TEST_F(ViewerStateMachine, publishedFieldsAnnounceEveryAssignment) {
    load(5);
    QSignalSpy overlay(&viewer, &PresentViewerService::screenOverlayChanged);
    QSignalSpy slide(&viewer, &PresentViewerService::currentSlideChanged);
    viewer.setScreenOverlay(ServiceOverlay::normal);
    viewer.goToSlide(1);
    EXPECT_EQ(overlay.count(), 1);
    EXPECT_EQ(slide.count(), 1);
}

// Real key events through the application-wide monitor.
class ViewerKeys : public ViewerStateMachine {
protected:
    // True when the monitor consumed the press, so the window never saw it.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        m_sawKey = false;
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&window, &event);
        return !m_sawKey;
    }

    class RecordingWindow : public QWindow {
    public:
        explicit RecordingWindow(bool* saw) : m_saw(saw) {}
    protected:
        void keyPressEvent(QKeyEvent*) override { *m_saw = true; }
    private:
        bool* m_saw;
    };

    bool m_sawKey = false;
    RecordingWindow window{&m_sawKey};
};

TEST_F(ViewerKeys, arrowsHomeAndEndPageOnlyWhilePresentingAndShortcutsPassThrough) {
    load(5);
    EXPECT_FALSE(press(Qt::Key_Right));
    EXPECT_EQ(viewer.currentSlide(), 1);

    viewer.startPresentation();
    EXPECT_TRUE(press(Qt::Key_Right));
    EXPECT_EQ(viewer.currentSlide(), 2);
    EXPECT_FALSE(press(Qt::Key_Right, Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::Key_B, Qt::AltModifier));
    EXPECT_FALSE(press(Qt::Key_W, Qt::MetaModifier));
    EXPECT_EQ(viewer.currentSlide(), 2);
    EXPECT_EQ(viewer.screenOverlay(), ServiceOverlay::normal);
    EXPECT_TRUE(press(Qt::Key_End));
    EXPECT_EQ(viewer.currentSlide(), 5);
    EXPECT_TRUE(press(Qt::Key_Home));
    EXPECT_EQ(viewer.currentSlide(), 1);
    EXPECT_TRUE(press(Qt::Key_4, Qt::ShiftModifier));
    EXPECT_EQ(viewer.currentSlide(), 4);
    EXPECT_FALSE(press(Qt::Key_0));
    EXPECT_FALSE(press(Qt::Key_A));

    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(viewer.isPresentationMode());
    EXPECT_FALSE(press(Qt::Key_Left));
    EXPECT_EQ(viewer.currentSlide(), 4);
}

}  // namespace
}  // namespace tamvelo
