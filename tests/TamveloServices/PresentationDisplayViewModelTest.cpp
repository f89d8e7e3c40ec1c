// The audience view's logic: render keys, overlays, the counter, and which slide image is on
// screen while renders come and go.
#include "Platform/ManualClock.h"
#include "TamveloServices/PresentViewerService.h"
#include "ViewerTestSupport.h"
#include "TamveloServices/PresentationDisplayViewModel.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

struct DisplayKeyCase {
    const char* name;
    double width, height;
    int keyWidth, keyHeight;
};
TAMVELO_PRINT_CASE_BY_NAME(DisplayKeyCase)

class RenderKeyTest : public testing::TestWithParam<DisplayKeyCase> {};

TEST_P(RenderKeyTest, RoundsToMultiplesOfEight) {
    const SlideRenderKey key = SlideRenderKey::make(3, GetParam().width, GetParam().height);
    EXPECT_EQ(key, (SlideRenderKey{3, GetParam().keyWidth, GetParam().keyHeight}));
}

INSTANTIATE_TEST_SUITE_P(Keys, RenderKeyTest,
                         testing::Values(DisplayKeyCase{"Exact", 1000, 600, 1000, 600},
                                         DisplayKeyCase{"SmallResizeKeepsTheKey", 1003, 601, 1000, 600},
                                         DisplayKeyCase{"HalfStepRoundsAway", 1004, 596, 1008, 600},
                                         DisplayKeyCase{"Fraction", 1919.5, 1080.2, 1920, 1080},
                                         DisplayKeyCase{"Zero", 0, 3, 0, 0},
                                         DisplayKeyCase{"NotFinite", std::numeric_limits<double>::infinity(), 1e300, 0, 0}),
                         testing::PrintToStringParamName());

// The model over the real viewer, with a 20-page PDF whose pages are told apart by colour;
// renders are real and finish when the render thread is done.
class DisplayModelTest : public testing::Test {
protected:
    void SetUp() override {
        const QString path = dir.file(QStringLiteral("Talk.pdf"));
        writePdf(path, 20);
        finish(viewer.importPresentation(QUrl::fromLocalFile(path)));
        ASSERT_EQ(viewer.totalSlides(), 20);
        viewer.goToSlide(3);
    }
    static qint64 slideIn(const QImage& image) {
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        for (int page = 1; page <= 20; ++page) {
            const QColor expected = colorOf(page);
            if (std::abs(centre.red() - expected.red()) + std::abs(centre.green() - expected.green()) +
                    std::abs(centre.blue() - expected.blue()) < 12)
                return page;
        }
        return 0;
    }
    qint64 shownSlide() const { return model.hasSlideImage() ? slideIn(model.slideImage()) : -1; }
    bool rendersDone() { return runUntil([&] { return viewer.sizedRendersInFlight().empty(); }); }

    ScratchDir dir;
    ManualClock clock;
    PresentViewerService viewer{nullptr, nullptr, &clock};
    PresentationDisplayViewModel model{viewer};
};

TEST_F(DisplayModelTest, OverlaysHideTheCounter) {
    EXPECT_EQ(model.overlay(), "normal");
    EXPECT_TRUE(model.showsCounter());
    EXPECT_EQ(model.counterText(), "3/20");
    QSignalSpy changes(&model, &PresentationDisplayViewModel::overlayChanged);
    viewer.toggleBlackScreen();
    EXPECT_EQ(model.overlay(), "black");
    EXPECT_FALSE(model.showsCounter());
    viewer.toggleWhiteScreen();
    EXPECT_EQ(model.overlay(), "white");
    EXPECT_FALSE(model.showsCounter());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(DisplayModelTest, CounterWithoutDeckShowsZero) {
    viewer.closePresentation();
    EXPECT_EQ(model.counterText(), "1/0");
}

TEST_F(DisplayModelTest, ZeroSizeStartsNoRender) {
    model.setViewSize(0, 600);
    EXPECT_TRUE(viewer.sizedRendersInFlight().empty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.hasSlideImage());
}

TEST_F(DisplayModelTest, RendersOncePerRoundedSizeAndTakesCachedImagesAtOnce) {
    model.setViewSize(1000, 600);
    model.setViewSize(1003, 601);  // same key: no second render
    EXPECT_EQ(viewer.sizedRendersInFlight().size(), 1u);
    ASSERT_TRUE(rendersDone());
    ASSERT_TRUE(runUntil([&] { return model.hasSlideImage(); }));
    EXPECT_EQ(shownSlide(), 3);
    EXPECT_EQ(viewer.sizedPageCache().count(), 1);

    PresentationDisplayViewModel second{viewer};
    second.setViewSize(1000, 600);
    EXPECT_TRUE(second.hasSlideImage());  // from the cache, without waiting
    EXPECT_TRUE(viewer.sizedRendersInFlight().empty());
}

TEST_F(DisplayModelTest, PreviousImageStaysUntilTheNewOneIsReadyAndStaleRendersAreDropped) {
    model.setViewSize(720, 405);
    ASSERT_TRUE(rendersDone());
    ASSERT_TRUE(runUntil([&] { return shownSlide() == 3; }));
    std::vector<qint64> shown;
    QObject::connect(&model, &PresentationDisplayViewModel::slideImageChanged, [&] { shown.push_back(shownSlide()); });
    viewer.nextSlide();  // 4 starts rendering
    EXPECT_EQ(shownSlide(), 3);
    viewer.nextSlide();  // 5 before 4 is ready
    EXPECT_EQ(shownSlide(), 3);
    ASSERT_TRUE(runUntil([&] { return shownSlide() == 5; }));
    ASSERT_TRUE(rendersDone());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, std::vector<qint64>{5});  // the slide 4 image never reached the screen
}

TEST_F(DisplayModelTest, ModelReleasedDuringARenderIsLeftAlone) {
    auto shortLived = std::make_unique<PresentationDisplayViewModel>(viewer);
    shortLived->setViewSize(800, 600);
    shortLived.reset();
    EXPECT_TRUE(rendersDone());  // the render ends with no model to receive it
}

}  // namespace
}  // namespace tamvelo::test
