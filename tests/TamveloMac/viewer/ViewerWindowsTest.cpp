// The built-in viewer's Qt Quick windows on the offscreen platform: placement, the slide
// rendered into the audience window, overlays, keys and the presenter placeholder.
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/viewer/QuickViewerWindowHost.h"
#include "ViewEngine.h"

#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/viewer/SlideImageItem.h"
#include "TamveloServices/PresentViewerService.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>

namespace tamvelo {
namespace {

using namespace std::chrono_literals;

QColor windowPageColor(int page) { return QColor::fromHsv((page * 67) % 360, 220, 210); }

void writeDeck(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(720, 405), QPageSize::Point));
    writer.setPageMargins({});
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        painter.fillRect(QRectF(0, 0, 720, 405), windowPageColor(page));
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

// What the application registers for the windows' views: the slide image item, the texts
// and the symbols.
class ViewTypes {
public:
    explicit ViewTypes(QQmlEngine& engine) {
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", &m_environment);
        QmlTypes::prepare(engine);
    }

private:
    test::ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
    LocalizationManager m_manager{m_defaults, [] { return QStringList{"en"}; }};
    LocalizationEnvironment m_environment{&m_manager};
};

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
    test::ViewEngine engine;
    ViewTypes types{engine};
    QuickViewerWindowHost host{engine, QmlTypes::viewsRoot()};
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
    ASSERT_TRUE(waitFor([&] { return near(centreOf(audience), windowPageColor(1)); }));

    QTest::keyClick(audience, Qt::Key_Right);
    EXPECT_EQ(viewer.currentSlide(), 2);
    EXPECT_TRUE(waitFor([&] { return near(centreOf(audience), windowPageColor(2)); }));

    QTest::keyClick(audience, Qt::Key_B);
    EXPECT_TRUE(waitFor([&] { return centreOf(audience) == QColor(Qt::black); }));
    QTest::keyClick(audience, Qt::Key_W);
    EXPECT_TRUE(waitFor([&] { return centreOf(audience) == QColor(Qt::white); }));

    clock.advance(100ms);
    EXPECT_EQ(audience->visibility(), QWindow::FullScreen);
}

// Two page-forwards that do not wait for each other: the second reaches a slide whose render
// ahead is still under way, and the window shows it once that render is done.
TEST_F(ViewerWindows, audienceWindowShowsTheSlideAfterQuickPageForwards) {
    viewer.startPresentation();
    QQuickWindow* audience = host.window(viewer.presentationWindow());
    ASSERT_TRUE(audience);
    ASSERT_TRUE(waitFor([&] { return near(centreOf(audience), windowPageColor(1)); }));
    // Sent straight to the window: nothing runs between the two presses, so the render ahead
    // of slide 3 that the first one starts is still under way at the second.
    for (int press = 0; press < 2; ++press) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(audience, &right);
    }
    EXPECT_EQ(viewer.currentSlide(), 3);
    EXPECT_TRUE(waitFor([&] { return near(centreOf(audience), windowPageColor(3)); }));
    auto* counter = audience->findChild<QObject*>(QStringLiteral("counterText"));
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->property("text").toString(), QStringLiteral("3/3"));
}

TEST_F(ViewerWindows, presenterWindowShowsThePlaceholderAndClosesAtTheEnd) {
    viewer.startPresentation();
    viewer.togglePresenterDisplay();
    QQuickWindow* presenter = host.window(viewer.presenterWindow());
    ASSERT_TRUE(presenter);
    EXPECT_TRUE(presenter->title().contains(QStringLiteral("Launch Plan")));
    auto* placeholder = presenter->findChild<QQuickItem*>(QStringLiteral("placeholder"));
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    auto* title = placeholder->findChild<QObject*>(QStringLiteral("title"));
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->property("text").toString().isEmpty());
    auto* symbol = placeholder->findChild<QQuickItem*>(QStringLiteral("person.wave.2.fill"));
    ASSERT_TRUE(symbol);
    EXPECT_TRUE(waitFor([&] { return symbol->property("status").toInt() == 1; }));  // Image.Ready

    const ViewerWindowId audience = viewer.presentationWindow();
    const ViewerWindowId presenterId = viewer.presenterWindow();
    viewer.endPresentation();
    EXPECT_EQ(host.window(audience), nullptr);
    EXPECT_EQ(host.window(presenterId), nullptr);
}

// The application releases its engine before the window host; the host then opens nothing
// and goes without touching the engine.
TEST(ViewerWindowsAfterTheEngine, theHostOutlivesItsEngine) {
    auto engine = std::make_unique<test::ViewEngine>();
    auto host = std::make_unique<QuickViewerWindowHost>(*engine, QmlTypes::viewsRoot());
    engine.reset();
    ManualClock clock;
    PresentViewerService viewer{nullptr, host.get(), &clock};
    ASSERT_FALSE(host->screens().empty());
    EXPECT_FALSE(host->window(host->openPresentationWindow(viewer, host->screens().front())));
    host.reset();
}

}  // namespace
}  // namespace tamvelo
