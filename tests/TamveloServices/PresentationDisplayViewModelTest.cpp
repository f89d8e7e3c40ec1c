// The audience view's logic: render keys, overlays, the counter, and which slide image is on
// screen while renders come and go.
#include "Platform/ManualClock.h"
#include "ServiceFakes.h"
#include "TamveloServices/PresentationDisplayViewModel.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

struct KeyCase {
    const char* name;
    double width, height;
    int keyWidth, keyHeight;
};
TAMVELO_PRINT_CASE_BY_NAME(KeyCase)

class RenderKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(RenderKeyTest, RoundsToMultiplesOfEight) {
    const SlideRenderKey key = SlideRenderKey::make(3, GetParam().width, GetParam().height);
    EXPECT_EQ(key, (SlideRenderKey{3, GetParam().keyWidth, GetParam().keyHeight}));
}

INSTANTIATE_TEST_SUITE_P(Keys, RenderKeyTest,
                         testing::Values(KeyCase{"Exact", 1000, 600, 1000, 600},
                                         KeyCase{"SmallResizeKeepsTheKey", 1003, 601, 1000, 600},
                                         KeyCase{"HalfStepRoundsAway", 1004, 596, 1008, 600},
                                         KeyCase{"Fraction", 1919.5, 1080.2, 1920, 1080},
                                         KeyCase{"Zero", 0, 3, 0, 0},
                                         KeyCase{"NotFinite", std::numeric_limits<double>::infinity(), 1e300, 0, 0}),
                         testing::PrintToStringParamName());

class DisplayModelTest : public testing::Test {
protected:
    void SetUp() override {
        viewer.deck = makeDeck("Talk", 20);
        viewer.slide = 3;
        viewer.renderClock = &clock;
    }
    qint64 shownSlide() const { return model.hasSlideImage() ? qRed(model.slideImage().pixel(0, 0)) : -1; }

    ManualClock clock;
    FakeViewer viewer;
    PresentationDisplayViewModel model{viewer};
};

TEST_F(DisplayModelTest, OverlaysHideTheCounter) {
    EXPECT_EQ(model.overlay(), "normal");
    EXPECT_TRUE(model.showsCounter());
    EXPECT_EQ(model.counterText(), "3/20");
    QSignalSpy changes(&model, &PresentationDisplayViewModel::viewerChanged);
    viewer.toggleBlackScreen();
    EXPECT_EQ(model.overlay(), "black");
    EXPECT_FALSE(model.showsCounter());
    viewer.toggleWhiteScreen();
    EXPECT_EQ(model.overlay(), "white");
    EXPECT_FALSE(model.showsCounter());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(DisplayModelTest, CounterWithoutDeckShowsZero) {
    viewer.deck.reset();
    viewer.slide = 1;
    viewer.notify();
    EXPECT_EQ(model.counterText(), "1/0");
}

TEST_F(DisplayModelTest, ZeroSizeStartsNoRender) {
    model.setViewSize(0, 600);
    clock.advance(1s);
    EXPECT_TRUE(viewer.renderRequests.empty());
    EXPECT_FALSE(model.hasSlideImage());
}

TEST_F(DisplayModelTest, CachedImageIsShownAtOnce) {
    viewer.cached[{3, 1000, 600}] = FakeViewer::imageOf(3, 1000, 600);
    model.setViewSize(1000, 600);
    EXPECT_EQ(shownSlide(), 3);
    EXPECT_TRUE(viewer.renderRequests.empty());
}

TEST_F(DisplayModelTest, RendersOncePerSlideAndRoundedSize) {
    model.setViewSize(1000, 600);
    model.setViewSize(1003, 601);  // same key: no new render
    viewer.notify();               // a change that leaves the key alone
    clock.advance(100ms);
    ASSERT_EQ(viewer.renderRequests.size(), 1u);
    EXPECT_EQ(viewer.renderRequests.front(), std::make_tuple(qint64(3), 1000, 600));
    EXPECT_EQ(shownSlide(), 3);
    model.setViewSize(1004, 600);  // a new key: rendered again at the exact size
    ASSERT_EQ(viewer.renderRequests.size(), 2u);
    EXPECT_EQ(viewer.renderRequests.back(), std::make_tuple(qint64(3), 1004, 600));
}

TEST_F(DisplayModelTest, PreviousImageStaysUntilTheNewOneIsReadyAndStaleRendersAreDropped) {
    model.setViewSize(1000, 600);
    clock.advance(100ms);
    ASSERT_EQ(shownSlide(), 3);
    viewer.nextSlide();  // 4 starts rendering
    clock.advance(50ms);
    EXPECT_EQ(shownSlide(), 3);
    viewer.nextSlide();  // 5 before 4 is ready
    clock.advance(50ms);  // 4 finishes: dropped
    EXPECT_EQ(shownSlide(), 3);
    clock.advance(50ms);  // 5 finishes
    EXPECT_EQ(shownSlide(), 5);
}

TEST_F(DisplayModelTest, UndrawableSlideClearsTheImage) {
    model.setViewSize(1000, 600);
    clock.advance(100ms);
    viewer.undrawable = {4};
    viewer.nextSlide();
    clock.advance(100ms);
    EXPECT_FALSE(model.hasSlideImage());
}

TEST_F(DisplayModelTest, ModelReleasedDuringARenderIsLeftAlone) {
    auto shortLived = std::make_unique<PresentationDisplayViewModel>(viewer);
    shortLived->setViewSize(800, 600);
    shortLived.reset();
    clock.advance(1s);  // the render ends with no model to receive it
    EXPECT_EQ(viewer.renderRequests.size(), 1u);
}

}  // namespace
}  // namespace tamvelo::test
