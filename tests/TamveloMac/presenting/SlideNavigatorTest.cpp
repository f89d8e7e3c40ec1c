// The slide navigator over a real viewer: slide images keyed to the slide they were asked for
// (late results dropped), quick-jump chips, the thumbnail strip's cells and selection, the
// navigation commands, the views loading without warnings, and a drawn annotation.
#include "PresentingWidgetsFixture.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/presenting/FloatingControlWindowController.h"
#include "TamveloMac/presenting/MacAnnotationCanvas.h"
#include "TamveloMac/presenting/MacNavigatorViewModel.h"
#include "TamveloMac/presenting/NavigatorThumbnailStripModel.h"
#include "ViewEngine.h"
#include "support/QuickItems.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtTest/QTest>

namespace tamvelo {
namespace {

struct ChipCase {
    const char* name;
    qint64 count;
    QStringList titles;
};
TAMVELO_PRINT_CASE_BY_NAME(ChipCase)

class QuickJumpChips : public testing::TestWithParam<ChipCase> {};

TEST_P(QuickJumpChips, firstEveryTenthAndLastFromTwentyOneSlides) {
    QStringList titles;
    for (const auto& chip : MacNavigatorViewModel::quickJumpTargets(GetParam().count)) titles << chip.title;
    EXPECT_EQ(titles, GetParam().titles);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickJumpChips,
                         testing::Values(ChipCase{"twentyHasNone", 20, {}},
                                         ChipCase{"twentyOne", 21, {"First", "10", "20", "Last"}},
                                         ChipCase{"thirty", 30, {"First", "10", "20", "30", "Last"}},
                                         ChipCase{"fortyFive", 45, {"First", "10", "20", "30", "40", "Last"}}),
                         [](const auto& info) { return std::string(info.param.name); });

class SlideNavigatorTest : public test::PresentingWidgetsFixture {};

TEST_F(SlideNavigatorTest, LastSlideLightsUpItsNumberAndLastChipTogether) {
    loadDeck(30);
    MacNavigatorViewModel navigator(*control, viewer);
    navigator.goToLastSlide();
    ASSERT_EQ(control->currentSlide(), 30);
    QStringList lit;
    for (const QVariant& chip : navigator.quickJumpChips())
        if (chip.toMap().value("isCurrent").toBool()) lit << chip.toMap().value("title").toString();
    EXPECT_EQ(lit, (QStringList{"30", "Last"}));
    EXPECT_FALSE(navigator.hasNextSlide());
}

TEST_F(SlideNavigatorTest, CommandsGoThroughTheControlService) {
    loadDeck(8);
    MacNavigatorViewModel navigator(*control, viewer);
    struct Step {
        std::function<void()> action;
        qint64 slide;
    };
    const Step steps[] = {{[&] { navigator.nextSlide(); }, 2},       {[&] { navigator.goToLastSlide(); }, 8},
                          {[&] { navigator.previousSlide(); }, 7},   {[&] { navigator.goToFirstSlide(); }, 1},
                          {[&] { navigator.previousSlide(); }, 1},   {[&] { navigator.goToSlide(5); }, 5}};
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(control->currentSlide(), step.slide);
        EXPECT_EQ(navigator.currentSlide(), step.slide);
    }
}

TEST_F(SlideNavigatorTest, ImageLoadsForSlidesLeftBehindAreDropped) {
    MacNavigatorViewModel navigator(*control, viewer);
    std::vector<qint64> stored;
    QObject::connect(&navigator, &MacNavigatorViewModel::currentSlideImageChanged,
                     [&] { stored.push_back(navigator.currentImageSlide()); });
    loadDeck(10);
    control->goToSlide(3);  // loads start for 1 and 3, then the presenter moves on at once
    control->goToSlide(5);
    ASSERT_TRUE(test::runUntil([&] { return navigator.currentImageSlide() == 5 && navigator.nextImageSlide() == 6; }));
    for (qint64 slide : stored) EXPECT_TRUE(slide == 0 || slide == 5) << "stored an image of slide " << slide;
    EXPECT_GE(navigator.droppedResults(), 2);
    ASSERT_FALSE(navigator.currentSlideImage().isNull());
    // The image is slide 5's own page (each generated page has its own colour).
    const QImage image = navigator.currentSlideImage();
    const QColor seen = image.pixelColor(image.width() / 2, image.height() - 2);
    const QColor page = test::colorOf(5);
    EXPECT_LT(std::abs(seen.red() - page.red()) + std::abs(seen.green() - page.green()) + std::abs(seen.blue() - page.blue()), 12)
        << seen.name().toStdString() << " for " << page.name().toStdString();

    // Back to a slide already rendered: shown at once, from the viewer's cache.
    control->goToSlide(6);
    ASSERT_TRUE(test::runUntil([&] { return navigator.currentImageSlide() == 6; }));
    control->goToSlide(5);
    EXPECT_EQ(navigator.currentImageSlide(), 5);
}

TEST_F(SlideNavigatorTest, StripHasACellPerSlideAndFollowsTheCurrentSlide) {
    NavigatorThumbnailStripModel strip;
    strip.setPresentationService(control.get());
    strip.setViewer(viewer);
    EXPECT_EQ(strip.rowCount(), 1);  // no deck: one cell, numbered 1
    EXPECT_EQ(strip.data(strip.index(0), NavigatorThumbnailStripModel::NumberRole).toInt(), 1);

    loadDeck(25, {{4, QStringLiteral("Mention the pilot")}});
    EXPECT_EQ(strip.rowCount(), 25);
    EXPECT_TRUE(strip.data(strip.index(3), NavigatorThumbnailStripModel::HasNotesRole).toBool());
    EXPECT_FALSE(strip.data(strip.index(4), NavigatorThumbnailStripModel::HasNotesRole).toBool());

    strip.select(17);
    EXPECT_EQ(control->currentSlide(), 17);
    EXPECT_EQ(strip.currentIndex(), 16);
    EXPECT_TRUE(strip.data(strip.index(16), NavigatorThumbnailStripModel::IsSelectedRole).toBool());
    EXPECT_FALSE(strip.data(strip.index(0), NavigatorThumbnailStripModel::IsSelectedRole).toBool());
}

TEST_F(SlideNavigatorTest, PresenterWindowOfTheBuiltInViewerShowsThePresenterDisplay) {
    test::ViewEngine appEngine;
    const QUrl qmlDirectory = QmlTypes::viewsRoot();
    PresentingWidgets widgets(appEngine, qmlDirectory, *control, viewer, clock);
    host.screenList.push_back(ViewerScreen{QStringLiteral("Projector"), QRect(1920, 0, 1920, 1080)});
    loadDeck(5);
    control->startPresentation();
    ASSERT_TRUE(viewer->presenterWindow());
    const auto* presenter = host.window(viewer->presenterWindow());
    ASSERT_TRUE(presenter && presenter->isPresenter);
    EXPECT_EQ(presenter->content, QmlTypes::view(QStringLiteral("viewer/PresenterDisplayView.qml")));
    // Our own viewer presenting is no slideshow in other software: no floating bubble.
    EXPECT_FALSE(widgets.floatingControl().isShowing());
}

struct NavigatorViewCase {
    const char* name;
    const char* qml;
};
TAMVELO_PRINT_CASE_BY_NAME(NavigatorViewCase)

class PresentingViewLoads : public test::PresentingWidgetsFixture, public testing::WithParamInterface<NavigatorViewCase> {};

TEST_P(PresentingViewLoads, WithoutWarnings) {
    loadDeck(24, {{1, QStringLiteral("Opening")}});
    auto view = create(GetParam().qml);
    EXPECT_TRUE(view);
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Views, PresentingViewLoads,
    testing::Values(NavigatorViewCase{"counter", "Column { SlideCounter { current: 3; total: 12; size: 2 } "
                                        "SlideCounter { current: 0; total: 4 } }"},
                    NavigatorViewCase{"rail", "ProgressRail { width: 300; current: 4; total: 12; selectable: true }"},
                    NavigatorViewCase{"cell", "ThumbnailCell { number: 2; isSelected: true; thumbnailSize: Qt.size(120, 90) }"},
                    NavigatorViewCase{"overlay", "MacAnnotationOverlay { width: 800; height: 450 }"},
                    NavigatorViewCase{"navigator", "MacNavigatorView { width: 1000; height: 760 }"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlideNavigatorTest, AnnotationIsDrawnOverTheCurrentSlide) {
    loadDeck(24, {{3, QStringLiteral("Thank the team")}});
    control->goToSlide(3);
    const auto shown = showView("MacNavigatorView", {1000, 760});
    QQuickWindow& window = shown->window;
    QQuickItem* view = shown->view;
    ASSERT_TRUE(view);
    auto* navigator = view->property("navigator").value<MacNavigatorViewModel*>();
    ASSERT_TRUE(navigator);
    ASSERT_TRUE(test::runUntil([&] { return navigator->currentImageSlide() == 3; }));
    navigator->toggleAnnotating();
    auto* overlay = view->findChild<QQuickItem*>("annotationLayer");
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(test::runUntil([&] { return overlay->property("item").value<QObject*>() != nullptr; }));
    auto* canvas = overlay->property("item").value<QObject*>()->property("canvas").value<MacAnnotationCanvas*>();
    ASSERT_TRUE(canvas);
    auto* area = view->findChild<QQuickItem*>("drawingArea");
    ASSERT_TRUE(area);
    const double w = area->width();
    const double h = area->height();
    // A drag with the pointer over the slide draws; one that starts on the tool bar does not.
    const auto at = [&](double x, double y) { return area->mapToScene(QPointF(x * w, y * h)).toPoint(); };
    QTest::mousePress(&window, Qt::LeftButton, {}, at(0.2, 0.3));
    for (double x = 0.25; x <= 0.6; x += 0.05) QTest::mouseMove(&window, at(x, 0.3));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at(0.6, 0.3));
    ASSERT_EQ(canvas->strokeCount(), 1);
    auto* toolBar = view->findChild<QQuickItem*>("annotationToolBar");
    ASSERT_TRUE(toolBar);
    const QPoint onBar = toolBar->mapToScene(QPointF(toolBar->width() / 2, 4)).toPoint();
    QTest::mousePress(&window, Qt::LeftButton, {}, onBar);
    QTest::mouseMove(&window, onBar - QPoint(0, 60));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, onBar - QPoint(0, 60));
    EXPECT_EQ(canvas->strokeCount(), 1);

    QImage image;
    const QPoint probe = area->mapToScene(QPointF(0.4 * w, 0.3 * h)).toPoint();
    const bool drawn = test::runUntil([&] {
        image = window.grabWindow();
        const QColor color = image.pixelColor(probe);
        return color.red() > 200 && color.green() < 100 && color.blue() < 100;
    });
    image.save(screenshotPath(QStringLiteral("navigator-annotation.png")));
    EXPECT_TRUE(drawn) << "colour at the stroke: " << image.pixelColor(probe).name().toStdString();

    // Moving to slide 17 by any means centres its cell in the strip.
    auto* strip = view->findChild<QQuickItem*>("thumbnailStrip");
    ASSERT_TRUE(strip);
    control->goToSlide(17);
    const double centred = 16 * (72 + 8) + 36 - strip->width() / 2;
    EXPECT_TRUE(test::runUntil([&] { return std::abs(strip->property("contentX").toDouble() - centred) < 1; }))
        << strip->property("contentX").toDouble() << " instead of " << centred;

    // Close: the navigator leaves annotation mode and the strokes go with the overlay.
    QMetaObject::invokeMethod(view->findChild<QObject*>("macAnnotation.close"), "clicked");
    EXPECT_FALSE(navigator->isAnnotating());
}

// The main window's own panel ends the presentation at once, by its button or by Escape, with no
// question (the presenter display, on the speaker's screen during the show, asks first).
TEST_F(SlideNavigatorTest, EndPresentationEndsAtOnce) {
    for (const bool byKey : {false, true}) {
        loadDeck(4);
        control->startPresentation();
        ASSERT_TRUE(viewer->isPresentationMode());
        const auto shown = showView("MacNavigatorView", {1000, 760});
        QQuickWindow& window = shown->window;
        QQuickItem* view = shown->view;
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (byKey) {
            window.requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(&window, Qt::Key_Escape);
        } else {
            QMetaObject::invokeMethod(view->findChild<QObject*>("endPresentationButton"), "clicked");
        }
        EXPECT_FALSE(viewer->isPresentationMode()) << (byKey ? "Escape" : "the button");
        for (QObject* child : view->findChildren<QObject*>())
            EXPECT_FALSE(child->inherits("QQuickPopup") && child->property("visible").toBool()) << "a question opened";
    }
}

// Whatever room the window leaves, each slide's frame has the slide's own shape, so its image
// fills it instead of standing small inside a wider band; the frames end above the notes, which
// keep their room, as do the strip and the quick-jump chips.
struct SlideFrameCase {
    const char* name;
    int width;
    int height;
    QSizeF page;  // in points
};
TAMVELO_PRINT_CASE_BY_NAME(SlideFrameCase)

class SlideFrames : public test::PresentingWidgetsFixture, public testing::WithParamInterface<SlideFrameCase> {};

TEST_P(SlideFrames, TheImageFillsItsFrame) {
    const SlideFrameCase& c = GetParam();
    const QString path = m_dir.file(QStringLiteral("Shaped.pdf"));
    test::writePdf(path, 30, c.page);
    TamveloPresentation deck{QUuid::createUuid(), QStringLiteral("Deck"), SourceFormat::pdf, QUrl::fromLocalFile(path), {}, {},
                             QDateTime::currentDateTimeUtc()};
    for (int i = 1; i <= 30; ++i) deck.slides.push_back(TamveloSlide{QUuid::createUuid(), i, {}, {}, {}, {}});
    deck.setNotes(QStringLiteral("Thank the team.\nShow the numbers.\nAsk for questions.\nMention the pilot.\nClose."), 1);
    control->loadFromLibrary(deck);
    const auto shown = showView("MacNavigatorView", {c.width, c.height});
    QQuickItem* view = shown->view;
    ASSERT_TRUE(view);
    auto* navigator = view->property("navigator").value<MacNavigatorViewModel*>();
    ASSERT_TRUE(test::runUntil([&] { return navigator->currentImageSlide() == 1 && navigator->nextImageSlide() == 2; }));
    test::settle();
    auto* notes = view->findChild<QQuickItem*>("notesPanel");
    ASSERT_TRUE(notes);
    for (const char* name : {"currentSlideImage", "nextSlideImage"}) {
        auto* image = qobject_cast<SlideImageItem*>(view->findChild<QQuickItem*>(name));
        ASSERT_TRUE(image) << name;
        const QRectF drawn = image->imageRect();
        ASSERT_FALSE(drawn.isEmpty()) << name;
        EXPECT_NEAR(drawn.width(), image->width(), 1.5) << name << " stands in a band " << image->width() << " wide";
        EXPECT_NEAR(drawn.height(), image->height(), 1.5) << name << " stands in a band " << image->height() << " high";
        EXPECT_LE(image->mapToItem(view, QPointF(0, image->height())).y(), notes->mapToItem(view, QPointF(0, 0)).y()) << name;
    }
    // Nor are the quick-jump chips cut by their row.
    auto* chips = view->findChild<QQuickItem*>("quickJumpRow");
    auto* first = chips ? test::findItem(chips, QStringLiteral("chip1")) : nullptr;
    ASSERT_TRUE(first);
    EXPECT_LE(first->height(), chips->height());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SlideFrames,
                         testing::Values(SlideFrameCase{"defaultWindow", 860, 640, QSizeF(720, 405)},
                                         SlideFrameCase{"maximised", 1400, 760, QSizeF(720, 405)},
                                         SlideFrameCase{"fourByThree", 1000, 700, QSizeF(640, 480)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The strip and the rail above it, in a navigator as wide as a maximised window and as a small
// one: the cells lie inside the section's padding like the rail, each cell sits under its own rail
// segment while every cell fits, and a mouse wheel brings the last cell of a long deck into view.
struct StripCase {
    const char* name;
    int slides;
    int width;
    bool allFit;
    friend void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }
};

class StripAndRail : public test::PresentingWidgetsFixture, public testing::WithParamInterface<StripCase> {};

TEST_P(StripAndRail, CellsStayInsideAndUnderTheirSegments) {
    const StripCase& c = GetParam();
    loadDeck(c.slides);
    const auto shown = showView("MacNavigatorView", {c.width, 760});
    QQuickWindow& window = shown->window;
    QQuickItem* view = shown->view;
    ASSERT_TRUE(view);
    auto* strip = view->findChild<QQuickItem*>("thumbnailStrip");
    auto* rail = view->findChild<QQuickItem*>("navigatorRail");
    ASSERT_TRUE(strip && rail);
    const double cellsWidth = c.slides * 72 + (c.slides - 1) * 8;
    // Laid out: the rail as wide as the cells while they fit, else as the strip.
    test::runUntil([&] { return strip->width() > 0 && std::abs(rail->width() - std::min(cellsWidth, strip->width())) < 1; });

    const QRectF stripBox = strip->mapRectToItem(view, QRectF(0, 0, strip->width(), strip->height()));
    EXPECT_GE(stripBox.left(), 16 - 0.5);
    EXPECT_LE(stripBox.right(), c.width - 16 + 0.5);

    EXPECT_EQ(cellsWidth <= strip->width(), c.allFit);
    if (c.allFit) {
        const double segmentWidth = rail->property("segmentWidth").toDouble();
        const QPointF railOrigin = rail->mapToItem(view, QPointF(0, 0));
        for (int i = 0; i < c.slides; ++i) {
            const double cellCentre = stripBox.left() + i * 80 + 36;
            const double segmentLeft = railOrigin.x() + i * (segmentWidth + 2);
            EXPECT_TRUE(cellCentre > segmentLeft && cellCentre < segmentLeft + segmentWidth)
                << "cell " << i + 1 << " at " << cellCentre << ", its segment from " << segmentLeft;
        }
        return;
    }

    // Wheel turns over the strip, as a mouse without a horizontal wheel sends them.
    const QPointF over = strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2));
    const double end = cellsWidth - strip->width();
    for (int turn = 0; turn < 200 && strip->property("contentX").toDouble() < end - 0.5; ++turn) {
        QWheelEvent wheel(over, window.mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window, &wheel);
    }
    EXPECT_NEAR(strip->property("contentX").toDouble(), end, 0.5) << "the last cell stays out of reach";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StripAndRail,
                         testing::Values(StripCase{"twelveMaximised", 12, 1500, true},
                                         StripCase{"sixSmall", 6, 800, true},
                                         StripCase{"twelveSmall", 12, 800, false},
                                         StripCase{"fortyMaximised", 40, 1500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamvelo
