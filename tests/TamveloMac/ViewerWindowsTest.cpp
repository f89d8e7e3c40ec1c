// The built-in viewer's Qt Quick windows on the offscreen platform: placement, the slide
// rendered into the audience window, overlays, keys and the presenter placeholder.
#include "TamveloMac/QuickViewerWindowHost.h"

#include "Platform/ManualClock.h"
#include "TamveloServices/PresentViewerService.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace tamvelo {
namespace {

using namespace std::chrono_literals;

QColor colorOf(int page) { return QColor::fromHsv((page * 67) % 360, 220, 210); }

void writeDeck(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(720, 405), QPageSize::Point));
    writer.setPageMargins({});
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        painter.fillRect(QRectF(0, 0, 720, 405), colorOf(page));
    }
}

template <typename F>
bool waitFor(F condition) {
    QDeadlineTimer deadline(20'000);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

QColor centreOf(QQuickWindow* window) {
    const QImage shot = window->grabWindow();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

class ViewerWindows : public testing::Test {
protected:
    void SetUp() override {
        const QString path = dir.file(QStringLiteral("Launch Plan.pdf"));
        writeDeck(path, 3);
        bool done = false;
        auto body = [&]() -> QCoro::Task<> {
            auto importing = viewer.importPresentation(QUrl::fromLocalFile(path));
            co_await importing;
            done = true;
        };
        auto running = body();
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(viewer.hasPresentation());
    }

    test::ScratchDir dir;
    QQmlEngine engine;
    QuickViewerWindowHost host{engine, QUrl::fromLocalFile(QStringLiteral(TAMVELO_QML_DIR "/"))};
    ManualClock clock;
    PresentViewerService viewer{nullptr, &host, &clock};
};

TEST_F(ViewerWindows, audienceWindowShowsTheSlideAndFollowsKeys) {
    ASSERT_FALSE(host.screens().empty());
    viewer.startPresentation();
    ASSERT_TRUE(viewer.isPresentationMode());
    QQuickWindow* audience = host.window(viewer.presentationWindow());
    ASSERT_TRUE(audience);
    EXPECT_EQ(audience->geometry(), host.mainScreen()->frame);
    EXPECT_TRUE(audience->flags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(waitFor([&] { return near(centreOf(audience), colorOf(1)); }));

    QTest::keyClick(audience, Qt::Key_Right);
    EXPECT_EQ(viewer.currentSlide(), 2);
    EXPECT_TRUE(waitFor([&] { return near(centreOf(audience), colorOf(2)); }));

    QTest::keyClick(audience, Qt::Key_B);
    EXPECT_TRUE(waitFor([&] { return centreOf(audience) == QColor(Qt::black); }));
    QTest::keyClick(audience, Qt::Key_W);
    EXPECT_TRUE(waitFor([&] { return centreOf(audience) == QColor(Qt::white); }));

    clock.advance(100ms);
    EXPECT_EQ(audience->visibility(), QWindow::FullScreen);
}

TEST_F(ViewerWindows, presenterWindowShowsThePlaceholderAndClosesAtTheEnd) {
    viewer.startPresentation();
    viewer.togglePresenterDisplay();
    QQuickWindow* presenter = host.window(viewer.presenterWindow());
    ASSERT_TRUE(presenter);
    EXPECT_TRUE(presenter->title().contains(QStringLiteral("Launch Plan")));
    auto* placeholder = presenter->findChild<QObject*>(QStringLiteral("placeholder"));
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->property("visible").toBool());

    const ViewerWindowId audience = viewer.presentationWindow();
    const ViewerWindowId presenterId = viewer.presenterWindow();
    viewer.endPresentation();
    EXPECT_EQ(host.window(audience), nullptr);
    EXPECT_EQ(host.window(presenterId), nullptr);
}

// The application releases its engine before the window host; the host then opens nothing
// and goes without touching the engine.
TEST(ViewerWindowsAfterTheEngine, theHostOutlivesItsEngine) {
    auto engine = std::make_unique<QQmlEngine>();
    auto host = std::make_unique<QuickViewerWindowHost>(*engine, QUrl::fromLocalFile(QStringLiteral(TAMVELO_QML_DIR "/")));
    engine.reset();
    ManualClock clock;
    PresentViewerService viewer{nullptr, host.get(), &clock};
    ASSERT_FALSE(host->screens().empty());
    EXPECT_FALSE(host->window(host->openPresentationWindow(viewer, host->screens().front())));
    host.reset();
}

}  // namespace
}  // namespace tamvelo
