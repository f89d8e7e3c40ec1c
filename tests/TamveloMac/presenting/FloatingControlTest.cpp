// The floating control bubble: where it appears, that it widens to the left keeping its right
// edge, the hover timing on the manual clock, the end button's order, show and hide guards,
// and when the application shows it at all.
#include "PresentingWidgetsFixture.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/presenting/FloatingControlBarViewModel.h"
#include "TamveloMac/presenting/FloatingControlWindowController.h"

#include <QQuickWindow>

namespace tamvelo {
namespace {

using namespace std::chrono_literals;
using Controller = FloatingControlWindowController;

struct BubbleCase {
    const char* name;
    QRect current;
    bool expanded;
    QRect expected;
};
TAMVELO_PRINT_CASE_BY_NAME(BubbleCase)

class BubbleGeometry : public testing::TestWithParam<BubbleCase> {};

TEST_P(BubbleGeometry, keepsTheRightAndBottomEdges) {
    EXPECT_EQ(Controller::resizedFrame(GetParam().current, GetParam().expanded), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BubbleGeometry,
    testing::Values(BubbleCase{"expandGrowsLeft", QRect(1000, 900, 48, 48), true, QRect(808, 900, 240, 48)},
                    BubbleCase{"collapseShrinksRight", QRect(808, 900, 240, 48), false, QRect(1000, 900, 48, 48)},
                    BubbleCase{"expandTwiceStays", QRect(808, 900, 240, 48), true, QRect(808, 900, 240, 48)},
                    BubbleCase{"draggedElsewhere", QRect(20, 30, 48, 48), true, QRect(-172, 30, 240, 48)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BubbleGeometry, startsNearTheBottomRightOfTheFreeArea) {
    // 30 in from the right edge, 40 above the bottom of the area free of panels.
    EXPECT_EQ(Controller::initialFrame(QRect(0, 0, 1920, 1040)), QRect(1842, 952, 48, 48));
    EXPECT_EQ(Controller::initialFrame(QRect(1920, 24, 1280, 776)), QRect(3122, 712, 48, 48));
    EXPECT_EQ(Controller::initialFrame(std::nullopt), QRect(0, 0, 48, 48));
}

TEST(FloatingBarRule, showsOnlyForSlideshowsInOtherSoftware) {
    using S = PresentationSoftware;
    EXPECT_TRUE(PresentingWidgets::showsFloatingBar(true, S::keynote));
    EXPECT_TRUE(PresentingWidgets::showsFloatingBar(true, S::powerpoint));
    EXPECT_TRUE(PresentingWidgets::showsFloatingBar(true, S::webBrowser));
    EXPECT_TRUE(PresentingWidgets::showsFloatingBar(true, S::googleSlides));
    EXPECT_FALSE(PresentingWidgets::showsFloatingBar(true, S::presentViewer));
    EXPECT_FALSE(PresentingWidgets::showsFloatingBar(true, S::unknown));
    EXPECT_FALSE(PresentingWidgets::showsFloatingBar(false, S::keynote));
}

class FloatingControlTest : public test::PresentingWidgetsFixture {};

TEST_F(FloatingControlTest, ShowsAnUnfocusableBubbleOnceAndHidesHarmlessly) {
    floating.hide();  // nothing shown: harmless
    floating.show(*control);
    ASSERT_TRUE(floating.isShowing());
    QQuickWindow* panel = floating.floatingPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(panel->size(), QSize(48, 48));

    floating.show(*control);  // a second show neither moves nor rebuilds
    EXPECT_EQ(floating.floatingPanel(), panel);
    floating.hide();
    EXPECT_FALSE(floating.isShowing());
    EXPECT_FALSE(floating.floatingPanel());
    floating.hide();
}

TEST_F(FloatingControlTest, AskedToShowItAppearsEvenWhenItThinksItIsShowing) {
    floating.show(*control);
    floating.floatingPanel()->close();  // gone behind the controller's back
    ASSERT_TRUE(floating.isShowing());
    floating.show(*control);
    ASSERT_TRUE(floating.floatingPanel());
    EXPECT_TRUE(floating.floatingPanel()->isVisible());
}

TEST_F(FloatingControlTest, HoverWidensAndLeavingCollapsesAfterTheDelay) {
    floating.show(*control);
    FloatingControlBarViewModel* bar = floating.bar();
    ASSERT_TRUE(bar);
    const QRect start = floating.floatingPanel()->geometry();
    const int right = start.x() + start.width();

    bar->pointerEntered();
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_EQ(floating.targetFrame(), QRect(right - 240, start.y(), 240, 48));

    bar->pointerExited();
    clock.advance(500ms);
    bar->pointerEntered();  // back within 0.8 s: stays open
    clock.advance(400ms);
    EXPECT_TRUE(bar->isExpanded());

    bar->pointerExited();
    clock.advance(799ms);
    EXPECT_TRUE(bar->isExpanded());
    clock.advance(1ms);
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_EQ(floating.targetFrame().x() + floating.targetFrame().width(), right);
    EXPECT_EQ(floating.targetFrame().width(), 48);
}

TEST_F(FloatingControlTest, CounterFollowsTheControlService) {
    floating.show(*control);
    FloatingControlBarViewModel* bar = floating.bar();
    EXPECT_FALSE(bar->showsCounter());  // nothing presenting: slide 0
    loadDeck(12);
    control->goToSlide(3);
    EXPECT_TRUE(bar->showsCounter());
    EXPECT_TRUE(bar->showsTotal());
    EXPECT_EQ(bar->currentSlide(), 3);
    EXPECT_EQ(bar->totalSlides(), 12);
    bar->nextSlide();
    EXPECT_EQ(control->currentSlide(), 4);
    bar->previousSlide();
    EXPECT_EQ(control->currentSlide(), 3);
    EXPECT_EQ(FloatingControlBarViewModel::arrowButtonLabel("chevron.backward"), "Previous");
    EXPECT_EQ(FloatingControlBarViewModel::arrowButtonLabel("chevron.forward"), "Next");
}

TEST_F(FloatingControlTest, EndHidesTheBubbleBeforeEndingThePresentation) {
    loadDeck(5);
    control->startPresentation();
    ASSERT_TRUE(viewer->isPresentationMode());
    floating.show(*control);
    std::optional<bool> presentingWhenHidden;
    QObject::connect(&floating, &Controller::isShowingChanged, [&] { presentingWhenHidden = viewer->isPresentationMode(); });
    floating.bar()->endPresentation();
    EXPECT_FALSE(floating.isShowing());
    ASSERT_TRUE(presentingWhenHidden);
    EXPECT_TRUE(*presentingWhenHidden);
    EXPECT_FALSE(viewer->isPresentationMode());
}

TEST_F(FloatingControlTest, ExpandedBarRendersItsControls) {
    loadDeck(12);
    control->goToSlide(3);
    floating.show(*control);
    floating.bar()->pointerEntered();
    QQuickWindow* panel = floating.floatingPanel();
    ASSERT_TRUE(test::runUntil([&] { return panel->width() == 240; }));
    const QImage image = panel->grabWindow();
    ASSERT_EQ(image.width(), 240);
    image.save(screenshotPath(QStringLiteral("floating-bar.png")));
    auto* total = panel->findChild<QQuickItem*>("floatingTotal");
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->isVisible());
    EXPECT_EQ(total->property("text").toString(), "12");
    // The bar is drawn: its body is not transparent in the middle.
    EXPECT_GT(qAlpha(image.pixel(120, 24)), 0);
}

}  // namespace
}  // namespace tamvelo
