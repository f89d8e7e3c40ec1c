// The main window's ready state and the panels for decks in other software: the preview keyed
// to the slide it was asked for (late renders dropped), notes, navigation, the panels' colours,
// icons, summary and hint by software, their start and end buttons with the floating bubble,
// the views loading without warnings, and screenshots of an imported PDF in the ready state and
// of presenting with the navigator, an annotation and the floating bubble.
#include "MainWindowOpeningFixture.h"
#include "Platform/LoopbackRadio.h"
#include "ShellTestSupport.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloMac/opening/MacMainViewPresentingState.h"
#include "TamveloMac/opening/MacMainViewReadyState.h"
#include "TamveloMac/presenting/FloatingControlBarViewModel.h"
#include "TamveloMac/presenting/MacAnnotationCanvas.h"
#include "TamveloMac/presenting/MacNavigatorViewModel.h"
#include "support/ImageChecks.h"
#include "support/QuickItems.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QWheelEvent>
#include <QtTest/QTest>

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

using Software = PresentationSoftware;
using Panel = MacMainViewPresentingState::Panel;

int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

struct SoftwareCase {
    const char* name;
    Software software;
    const char* darkAccent;
    const char* lightAccent;
    const char* asset;
    const char* symbol;
    bool bubbleHint;
};
TAMVELO_PRINT_CASE_BY_NAME(SoftwareCase)

class PanelLook : public testing::TestWithParam<SoftwareCase> {};

TEST_P(PanelLook, ColourIconAndHintBySoftware) {
    const SoftwareCase& c = GetParam();
    EXPECT_EQ(MacMainViewPresentingState::accentColorFor(c.software, true), QColor(c.darkAccent));
    EXPECT_EQ(MacMainViewPresentingState::accentColorFor(c.software, false), QColor(c.lightAccent));
    EXPECT_EQ(MacMainViewPresentingState::iconAssetFor(c.software), QString::fromUtf8(c.asset));
    EXPECT_EQ(MacMainViewPresentingState::iconSymbolFor(c.software), QString::fromUtf8(c.symbol));
    EXPECT_EQ(MacMainViewPresentingState::showsBubbleHintFor(c.software), c.bubbleHint);
    if (*c.asset) {
        EXPECT_FALSE(QImage(QString::fromUtf8(c.asset).mid(3)).isNull()) << c.asset;  // ":/assets/..."
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelLook,
    testing::Values(
        SoftwareCase{"keynote", Software::keynote, "#007aff", "#007aff", "qrc:/assets/KeynoteIcon.svg", "k.square.fill", false},
        SoftwareCase{"powerpoint", Software::powerpoint, "#d35230", "#d35230", "qrc:/assets/PowerPointIcon.svg", "p.square.fill", true},
        SoftwareCase{"googleSlides", Software::googleSlides, "#fbbc04", "#fbbc04", "qrc:/assets/GoogleSlidesIcon.svg", "g.square.fill",
                     true},
        SoftwareCase{"webBrowser", Software::webBrowser, "#2563eb", "#2563eb", "", "globe", true},
        SoftwareCase{"unknown", Software::unknown, "#6b7280", "#9ca3af", "", "questionmark.square.fill", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresentingPanels, WhichPanelSummaryAndSchemeColours) {
    EXPECT_EQ(MacMainViewPresentingState::panelFor(false, Software::keynote, false), Panel::externalReady);
    EXPECT_EQ(MacMainViewPresentingState::panelFor(false, Software::powerpoint, true), Panel::externalSlideshow);
    EXPECT_EQ(MacMainViewPresentingState::panelFor(true, Software::webBrowser, true), Panel::externalPresenting);
    EXPECT_EQ(MacMainViewPresentingState::panelFor(true, Software::presentViewer, true), Panel::none);
    EXPECT_EQ(MacMainViewPresentingState::panelFor(false, Software::presentViewer, false), Panel::none);

    const QString keynote = PresentationSoftwareInfo::displayName(Software::keynote);
    EXPECT_EQ(MacMainViewPresentingState::slideSummaryFor(0, Software::keynote), keynote);
    EXPECT_EQ(MacMainViewPresentingState::slideSummaryFor(-3, Software::keynote), keynote);
    EXPECT_NE(MacMainViewPresentingState::slideSummaryFor(1, Software::keynote), keynote);
    EXPECT_TRUE(MacMainViewPresentingState::slideSummaryFor(12, Software::keynote).contains("12"));
    EXPECT_TRUE(MacMainViewPresentingState::slideSummaryFor(12, Software::keynote).contains(keynote));

    for (const char* role : {"title", "subtitle", "hint"})
        EXPECT_NE(MacMainViewPresentingState::roleColor(role, true), MacMainViewPresentingState::roleColor(role, false)) << role;
    EXPECT_EQ(MacMainViewPresentingState::roleColor("danger", true), MacMainViewPresentingState::roleColor("danger", false));
    EXPECT_EQ(MacMainViewPresentingState::roleColor("subtitle", true), QColor("#9ca3af"));
    EXPECT_FALSE(MacMainViewPresentingState::roleColor("nonsense", true).isValid());
}

// The ready pane as the main window shows it: over the window's own view state.
class MainWindowReadyTest : public test::MainWindowOpeningFixture {
protected:
    void SetUp() override {
        MainWindowOpeningFixture::SetUp();
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "MainView", &mainView);
    }

    // The preview's own state: the header and controls read theirs without slide images.
    static MacMainViewReadyState* previewState(QObject* pane) {
        for (auto* state : pane->findChildren<MacMainViewReadyState*>())
            if (state->showsPreview()) return state;
        return nullptr;
    }

    LoopbackRadio radio;
    BluetoothPeripheralService bluetooth{[this] { return radio.makePeripheralManager(); }, clock, m_defaults};
    test::ScriptedAuthState auth;
    MacMainViewState mainState{MacMainViewState::Services{bluetooth, *control}};
    MacMainView mainView{mainState, appState, auth, m_defaults};
};

TEST_F(MainWindowReadyTest, PreviewIsTheCurrentSlidesAndLateRendersAreDropped) {
    MacMainViewReadyState ready(*control, viewer);
    std::vector<qint64> stored;
    QObject::connect(&ready, &MacMainViewReadyState::previewImageChanged, [&] {
        if (ready.hasPreviewImage()) stored.push_back(ready.previewSlide());
    });
    loadDeck(10);
    control->goToSlide(3);  // renders start for 1 and 3, then the presenter moves on at once
    control->goToSlide(6);
    ASSERT_TRUE(test::runUntil([&] { return ready.hasPreviewImage(); }));
    EXPECT_EQ(ready.previewSlide(), 6);
    for (qint64 slide : stored) EXPECT_EQ(slide, 6) << "stored a preview of slide " << slide;
    EXPECT_GE(ready.droppedResults(), 2);
    const QImage image = ready.previewImage();
    EXPECT_LT(colourDistance(image.pixelColor(image.width() / 2, image.height() - 2), test::colorOf(6)), 12);

    // Moving on hides the old slide's image at once; going back to a rendered slide is instant.
    control->goToSlide(7);
    EXPECT_FALSE(ready.hasPreviewImage());
    control->goToSlide(6);
    EXPECT_TRUE(ready.hasPreviewImage());
}

TEST_F(MainWindowReadyTest, NavigationAndNotesGoThroughTheControlService) {
    loadDeck(8, {{2, QStringLiteral("x")}});
    MacMainViewReadyState ready(*control, viewer);
    EXPECT_FALSE(ready.showsNotes());
    struct Step {
        std::function<void()> action;
        qint64 slide;
        bool notes;
    };
    const Step steps[] = {{[&] { ready.nextSlide(); }, 2, true},        {[&] { ready.goToLastSlide(); }, 8, false},
                          {[&] { ready.previousSlide(); }, 7, false},   {[&] { ready.goToFirstSlide(); }, 1, false},
                          {[&] { ready.previousSlide(); }, 1, false},   {[&] { ready.goToSlide(2); }, 2, true},
                          {[&] { ready.goToSlide(99); }, 8, false}};
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(ready.currentSlide(), step.slide);
        EXPECT_EQ(ready.showsNotes(), step.notes) << "slide " << step.slide;
    }
    ready.startPresentation();
    EXPECT_TRUE(viewer->isPresentationMode());
    viewer->endPresentation();
}

TEST_F(MainWindowReadyTest, StartShowsTheBubbleFirstAndEndHidesIt) {
    MacMainViewPresentingState panel;
    panel.setPresentationService(control.get());
    panel.setFloatingControl(&floating);
    workspace.setRunningApplications({RunningApplication{QStringLiteral("com.microsoft.Powerpoint"), 302,
                                                         QStringLiteral("PowerPoint"), true}});
    workspace.setOnScreenWindows({WindowInfo{302, WindowLayer::normal, QStringLiteral("Talk.pptx"), QRectF(0, 0, 800, 600)}});
    MacMainViewOpeningRoutes::chooseExternalApp(*control, Software::powerpoint);
    clock.advance(400ms);
    ASSERT_EQ(panel.softwareRawValue(), QStringLiteral("PowerPoint"));
    EXPECT_EQ(panel.iconAsset(), QStringLiteral("qrc:/assets/PowerPointIcon.svg"));

    panel.startSlideshow();
    EXPECT_TRUE(floating.isShowing());
    floating.floatingPanel()->close();  // the bubble and its caller disagree: shown again
    panel.startSlideshow();
    EXPECT_TRUE(floating.floatingPanel() && floating.floatingPanel()->isVisible());
    panel.endPresentation();  // the presenting panel's button leaves the bubble alone
    EXPECT_TRUE(floating.isShowing());
    panel.endSlideshow();
    EXPECT_FALSE(floating.isShowing());
}

struct PaneViewCase {
    const char* name;
    const char* qml;
};
TAMVELO_PRINT_CASE_BY_NAME(PaneViewCase)

class MainWindowViewLoads : public MainWindowReadyTest, public testing::WithParamInterface<PaneViewCase> {};

TEST_P(MainWindowViewLoads, WithoutWarnings) {
    loadDeck(24, {{1, QStringLiteral("Opening")}});
    for (bool dark : {true, false}) {
        m_appearance.setAppearance(dark ? 2 : 1);
        auto view = create(GetParam().qml);
        EXPECT_TRUE(view);
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Views, MainWindowViewLoads,
                         testing::Values(PaneViewCase{"ready", "MacMainReadyContent { width: 900; height: 700 }"},
                                         PaneViewCase{"externalReady", "ExternalReadyPanel {}"},
                                         PaneViewCase{"externalSlideshow", "ExternalSlideshowPanel {}"},
                                         PaneViewCase{"externalPresenting", "ExternalPresentingPanel {}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowReadyTest, ImportedPdfInTheReadyStateRendersItsSlide) {
    opening.handleFileImport({pdfFile(QStringLiteral("Imported deck.pdf"), 6)});
    ASSERT_TRUE(test::runUntil([&] { return control->isBuiltInViewerActive(); }));
    control->goToSlide(2);
    const auto shown = showView("MacMainReadyContent", {900, 720});
    QQuickWindow& window = shown->window;
    QQuickItem* view = shown->view;
    ASSERT_TRUE(view);
    auto* ready = previewState(view);
    ASSERT_TRUE(ready);
    ASSERT_TRUE(test::runUntil([&] { return ready->hasPreviewImage(); }));
    // The strip's thumbnails arrive from the viewer's render queue, one per cell.
    const auto thumbnailsShown = [&] {
        int shown = 0;
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("thumbnailImage") && item->isVisible()) ++shown;
            for (QQuickItem* child : item->childItems()) visit(child);
        };
        visit(view);
        return shown;
    };
    EXPECT_TRUE(test::runUntil([&] { return thumbnailsShown() == 6; })) << thumbnailsShown();
    auto* image = view->findChild<QQuickItem*>("readyPreviewImage");
    ASSERT_TRUE(image);
    const QPoint probe = image->mapToScene(QPointF(image->width() / 2, image->height() * 0.97)).toPoint();
    QImage shot;
    const bool drawn = test::runUntil([&] {
        shot = window.grabWindow();
        return colourDistance(shot.pixelColor(probe), test::colorOf(2)) < 24;
    });
    shot.save(screenshotPath(QStringLiteral("main-ready-imported-pdf.png")));
    EXPECT_TRUE(drawn) << shot.pixelColor(probe).name().toStdString();
    EXPECT_GT(test::distinctColours(shot, 5), 20);
}

// A mouse's wheel, which turns vertically, moves the ready view's thumbnail strip along to its
// last cell and back.
TEST_F(MainWindowReadyTest, TheWheelMovesTheThumbnailStrip) {
    opening.handleFileImport({pdfFile(QStringLiteral("Long deck.pdf"), 30)});
    ASSERT_TRUE(test::runUntil([&] { return control->isBuiltInViewerActive(); }));
    const auto shown = showView("MacMainReadyContent", {900, 720});
    QQuickWindow& window = shown->window;
    QQuickItem* view = shown->view;
    ASSERT_TRUE(view);
    auto* strip = view->findChild<QQuickItem*>("readyThumbnailStrip");
    ASSERT_TRUE(strip);
    ASSERT_TRUE(test::runUntil([&] { return strip->property("count").toInt() == 30 && strip->width() > 0; }));
    test::settle();
    const auto turn = [&](int delta) {
        const QPointF over = strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2));
        QWheelEvent wheel(over, window.mapToGlobal(over), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window, &wheel);
    };
    const double start = strip->property("contentX").toDouble();
    const double end = strip->property("originX").toDouble() + strip->property("contentWidth").toDouble() +
                       strip->property("rightMargin").toDouble() - strip->width();
    ASSERT_GT(end, start + 100);  // thirty cells are wider than the strip
    turn(-120);
    EXPECT_GT(strip->property("contentX").toDouble(), start);
    for (int notch = 0; notch < 60; ++notch) turn(-120);
    EXPECT_NEAR(strip->property("contentX").toDouble(), end, 0.5);
    for (int notch = 0; notch < 60; ++notch) turn(120);
    EXPECT_NEAR(strip->property("contentX").toDouble(), start, 0.5);
}

TEST_F(MainWindowReadyTest, PresentingWithNavigatorAnnotationAndBubbleRenders) {
    loadDeck(12, {{2, QStringLiteral("Thank the team")}});
    control->goToSlide(2);
    const auto shown = showView("MacNavigatorView", {1000, 760});
    QQuickWindow& window = shown->window;
    QQuickItem* view = shown->view;
    ASSERT_TRUE(view);
    auto* navigator = view->property("navigator").value<MacNavigatorViewModel*>();
    ASSERT_TRUE(navigator);
    ASSERT_TRUE(test::runUntil([&] { return navigator->currentImageSlide() == 2; }));
    navigator->toggleAnnotating();
    auto* area = static_cast<QQuickItem*>(nullptr);
    ASSERT_TRUE(test::runUntil([&] { return (area = view->findChild<QQuickItem*>("drawingArea")) != nullptr; }));
    const auto at = [&](double x, double y) { return area->mapToScene(QPointF(x * area->width(), y * area->height())).toPoint(); };
    QTest::mousePress(&window, Qt::LeftButton, {}, at(0.2, 0.4));
    for (double x = 0.25; x <= 0.7; x += 0.05) QTest::mouseMove(&window, at(x, 0.4));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at(0.7, 0.4));

    // The bubble for a slideshow in other software floats beside the window.
    floating.show(*control);
    ASSERT_TRUE(floating.floatingPanel());
    floating.bar()->pointerEntered();  // widened to the bar with its controls
    ASSERT_TRUE(test::runUntil([&] { return floating.floatingPanel()->width() == 240; }));
    QImage shot;
    const QPoint probe = at(0.45, 0.4);
    const bool drawn = test::runUntil([&] {
        shot = window.grabWindow();
        const QColor c = shot.pixelColor(probe);
        return c.red() > 200 && c.green() < 100 && c.blue() < 100;
    });
    const QImage bubble = floating.floatingPanel()->grabWindow();
    // One picture: the window with the bubble in its bottom-right corner.
    QImage combined = shot.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter painter(&combined);
        painter.drawImage(QPoint(combined.width() - bubble.width() - 30, combined.height() - bubble.height() - 40), bubble);
    }
    combined.save(screenshotPath(QStringLiteral("main-presenting-navigator-bubble.png")));
    EXPECT_TRUE(drawn);
    EXPECT_GT(test::distinctColours(shot, 5), 20);
    EXPECT_FALSE(bubble.isNull());
    EXPECT_GT(qAlpha(bubble.pixel(bubble.width() / 2, bubble.height() / 2)), 0);
    EXPECT_GT(test::distinctColours(bubble, 5), 3);
}

}  // namespace
}  // namespace tamvelo
