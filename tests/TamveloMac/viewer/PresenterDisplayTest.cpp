// The presenter display of the built-in viewer: its preview loads (size steps, late renders),
// the end of the deck, its clock and controls, and the view over a real deck rendered by QtPdf.
#include "PresentingWidgetsFixture.h"
#include "TamveloMac/viewer/PresenterDisplayModel.h"
#include "support/QuickItems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

namespace tamvelo::test {
namespace {

using namespace std::chrono_literals;

TEST(SlidePreviewKeyTest, SizesCountInEightPointSteps) {
    struct Case {
        double width, height;
        qint64 keyWidth, keyHeight;
    };
    const Case cases[] = {{100, 60, 104, 64}, {99.9, 59.9, 96, 56}, {103.9, 67.9, 104, 64}, {4, 3.9, 8, 0}, {0, -5, 0, -8}};  // halves and beyond away from zero
    for (const Case& c : cases) {
        const auto key = SlidePreviewKey::make(2, c.width, c.height);
        EXPECT_EQ(key.width, c.keyWidth) << c.width;
        EXPECT_EQ(key.height, c.keyHeight) << c.height;
    }
    EXPECT_EQ(SlidePreviewKey::make(3, 100, 60), SlidePreviewKey::make(3, 101, 62));
    EXPECT_NE(SlidePreviewKey::make(3, 100, 60), SlidePreviewKey::make(4, 100, 60));
}

class PresenterDisplayTest : public PresentingWidgetsFixture {};

TEST_F(PresenterDisplayTest, PreviewsFollowTheSlideAndDropLateRenders) {
    loadDeck(6);
    PresenterDisplayModel display(*viewer, clock);
    display.setCurrentPreviewSize(320, 180);
    display.setNextPreviewSize(160, 90);
    ASSERT_TRUE(runUntil([&] { return display.hasCurrentSlideImage() && display.hasNextSlideImage(); }));
    EXPECT_EQ(display.currentSlideImage(), *viewer->sizedSlideImage(1, 320, 180));
    EXPECT_EQ(display.nextSlideImage(), *viewer->sizedSlideImage(2, 160, 90));

    // Quick moves: whatever finishes late, the shown images are those of the slide now current.
    QSignalSpy currentChanges(&display, &PresenterDisplayModel::currentSlideImageChanged);
    control->nextSlide();
    control->nextSlide();
    control->nextSlide();
    ASSERT_TRUE(runUntil([&] {
        const auto now = viewer->sizedSlideImage(4, 320, 180);
        return now && display.currentSlideImage() == *now;
    }));
    ASSERT_TRUE(runUntil([&] {
        const auto next = viewer->sizedSlideImage(5, 160, 90);
        return next && display.nextSlideImage() == *next;
    }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(display.currentSlideImage(), *viewer->sizedSlideImage(4, 320, 180));

    // Within one 8-point step nothing reloads; the previous image stays while a new size loads.
    const int before = int(currentChanges.count());
    display.setCurrentPreviewSize(322, 181);
    EXPECT_EQ(currentChanges.count(), before);
    display.setCurrentPreviewSize(480, 270);
    EXPECT_EQ(display.currentSlideImage(), *viewer->sizedSlideImage(4, 320, 180));
    ASSERT_TRUE(runUntil([&] { return display.currentSlideImage().width() > 320; }));

    // On the last slide there is no next slide and no next image.
    control->goToSlide(6);
    EXPECT_FALSE(display.hasNextSlide());
    EXPECT_FALSE(display.hasNextSlideImage());
}

TEST_F(PresenterDisplayTest, OneSlideDeckAndNoDeck) {
    PresenterDisplayModel display(*viewer, clock);
    EXPECT_EQ(display.totalSlides(), 0);
    EXPECT_FALSE(display.hasNextSlide());
    EXPECT_FALSE(display.hasNotes());
    display.goToLastSlide();  // slide 0 becomes 1
    EXPECT_EQ(display.currentSlide(), 1);

    loadDeck(1, {{1, QString()}});
    display.nextSlide();
    display.goToLastSlide();
    EXPECT_EQ(display.currentSlide(), 1);
    EXPECT_FALSE(display.hasNextSlide());
    EXPECT_FALSE(display.hasNotes());  // empty notes show the placeholder
}

TEST_F(PresenterDisplayTest, ClockAndControls) {
    loadDeck(3, {{2, QStringLiteral("Mention the budget")}});
    PresenterDisplayModel display(*viewer, clock);
    control->startPresentation();
    ASSERT_TRUE(viewer->isPresentationMode());
    QSignalSpy ticks(&display, &PresenterDisplayModel::tick);
    clock.advance(999ms);
    EXPECT_EQ(ticks.count(), 0);
    clock.advance(1ms);
    EXPECT_EQ(ticks.count(), 1);
    clock.advance(64s);
    EXPECT_EQ(display.elapsedText(), QStringLiteral("01:05"));
    EXPECT_EQ(display.currentTime(), clock.now());

    display.togglePause();
    EXPECT_TRUE(display.isPaused());
    clock.advance(10s);
    EXPECT_EQ(display.elapsedText(), QStringLiteral("01:05"));
    display.togglePause();
    EXPECT_FALSE(display.isPaused());

    display.toggleBlackScreen();
    EXPECT_EQ(display.screenOverlay(), 1);
    display.toggleWhiteScreen();  // straight from black to white
    EXPECT_EQ(display.screenOverlay(), 2);

    display.nextSlide();
    EXPECT_EQ(display.notes(), QStringLiteral("Mention the budget"));
    display.setShowEndConfirmation(true);
    display.endPresentation();
    EXPECT_FALSE(display.showEndConfirmation());
    EXPECT_FALSE(viewer->isPresentationMode());
}

TEST_F(PresenterDisplayTest, ViewShowsTheDeckAndFollowsTheViewer) {
    loadDeck(2, {{1, QStringLiteral("Open with the story")}});
    control->startPresentation();
    const auto shown = showView("PresenterDisplayView", {1100, 720});
    QQuickWindow& window = shown->window;
    QQuickItem* view = shown->view;
    ASSERT_TRUE(view);
    QCoreApplication::processEvents();
    auto* display = view->property("display").value<PresenterDisplayModel*>();
    ASSERT_TRUE(display);
    auto* preview = view->findChild<QQuickItem*>(QStringLiteral("currentPreview"));
    ASSERT_TRUE(preview);

    const bool loaded = runUntil([&] { return display->hasCurrentSlideImage(); });
    ASSERT_TRUE(loaded);

    const auto text = [&](const char* name) {
        auto* item = view->findChild<QObject*>(QString::fromLatin1(name));
        EXPECT_TRUE(item) << name;
        return item ? item->property("text").toString() : QString();
    };
    const auto visible = [&](const char* name) {
        auto* item = view->findChild<QQuickItem*>(QString::fromLatin1(name));
        EXPECT_TRUE(item) << name;
        return item && item->isVisible();
    };
    EXPECT_EQ(text("notesText"), QStringLiteral("Open with the story"));
    EXPECT_FALSE(visible("endMarker"));
    EXPECT_EQ(text("nextNumber"), QStringLiteral("2"));
    const QString live = text("statusText");

    // A change made elsewhere (the keyboard, a remote) reaches the screen without a click.
    viewer->nextSlide();
    viewer->pausePresentation();
    QCoreApplication::processEvents();
    EXPECT_TRUE(visible("endMarker"));
    EXPECT_TRUE(visible("notesPlaceholder"));
    EXPECT_NE(text("statusText"), live);
    EXPECT_EQ(text("currentNumber"), QStringLiteral("2"));

    auto* pausePlay = view->findChild<QQuickItem*>(QStringLiteral("pausePlay"));
    ASSERT_TRUE(pausePlay);
    EXPECT_TRUE(pausePlay->property("isActive").toBool());
    ASSERT_TRUE(runUntil([&] {
        const auto second = viewer->sizedSlideImage(2, preview->width(), preview->height());
        return second && display->currentSlideImage() == *second;
    }));
    QImage image = window.grabWindow();
    image.save(screenshotPath(QStringLiteral("presenter-display.png")));
    EXPECT_FALSE(image.isNull());
}

// The control bar's steps run from the reading side, first to last, and each symbol points the
// way its step goes: right to left First and Previous stand at the right and point right, Next
// and Last point left, away from them.
TEST_F(PresenterDisplayTest, ControlBarStepsRunAndPointTheReadingWay) {
    loadDeck(3);
    for (const bool rightToLeft : {false, true}) {
        QQuickWindow window;
        window.resize(1100, 720);
        auto object = create(QByteArray("Item { width: 1100; height: 720; LayoutMirroring.enabled: ") +
                             (rightToLeft ? "true" : "false") +
                             "; LayoutMirroring.childrenInherit: true\n  PresenterDisplayView { anchors.fill: parent } }");
        auto* root = qobject_cast<QQuickItem*>(object.get());
        ASSERT_TRUE(root);
        root->setParentItem(window.contentItem());
        window.show();
        settle();
        const auto button = [&](const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); };
        const auto centre = [&](const char* name) {
            QQuickItem* step = button(name);
            return step->mapToScene(QPointF(step->width() / 2, 0)).x();
        };
        const auto pointsTurned = [&](const char* name) {
            for (QQuickItem* part : button(name)->findChildren<QQuickItem*>())
                if (part->inherits("QQuickImage")) return part->property("mirror").toBool();
            ADD_FAILURE() << name << " has no symbol";
            return false;
        };
        const char* const steps[] = {"first", "previous", "next", "last"};
        for (const char* step : steps) ASSERT_TRUE(button(step)) << step;
        for (int i = 0; i + 1 < 4; ++i)
            EXPECT_EQ(centre(steps[i]) > centre(steps[i + 1]), rightToLeft) << steps[i] << " " << rightToLeft;
        for (const char* step : steps) EXPECT_EQ(pointsTurned(step), rightToLeft) << step;
    }
}

}  // namespace
}  // namespace tamvelo::test
