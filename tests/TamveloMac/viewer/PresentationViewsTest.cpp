// The audience view and the presenter placeholder of the built-in viewer, loaded from their
// QML files over the display model of a real viewer with a generated PDF deck.
#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/viewer/SlideImageItem.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationDisplayViewModel.h"
#include "TamveloServices/ViewerTestSupport.h"
#include "ViewEngine.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class PresentationViewsTest : public testing::Test {
protected:
    void SetUp() override {
        m_manager = std::make_unique<LocalizationManager>(m_defaults, [] { return QStringList{"en"}; });
        m_environment = std::make_unique<LocalizationEnvironment>(m_manager.get());
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Localization", m_environment.get());
        QmlTypes::prepare(m_engine);
        const QString path = m_dir.file(QStringLiteral("Talk.pdf"));
        test::writePdf(path, 20);
        test::finish(viewer.importPresentation(QUrl::fromLocalFile(path)));
        viewer.goToSlide(3);
    }

    std::unique_ptr<QQuickItem> load(const QString& file, const QVariantMap& properties = {}) {
        QQmlComponent component(&m_engine, QmlTypes::view(file));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(object.release()));
    }

    static bool shown(QQuickItem* root, const char* name) {
        auto* item = root->findChild<QQuickItem*>(name);
        return item && item->isVisible();
    }

    test::ScratchDir m_dir;
    UserDefaults m_defaults{m_dir.file("prefs.conf")};
    std::unique_ptr<LocalizationManager> m_manager;
    std::unique_ptr<LocalizationEnvironment> m_environment;
    test::ViewEngine m_engine;
    ManualClock clock;
    PresentViewerService viewer{nullptr, nullptr, &clock};
    PresentationDisplayViewModel display{viewer};
};

TEST_F(PresentationViewsTest, DisplayShowsTheFittedSlideAndTheCounter) {
    auto view = load("viewer/PresentationDisplayView.qml", {{"display", QVariant::fromValue<QObject*>(&display)}});
    ASSERT_TRUE(view);
    view->setSize(QSizeF(800, 600));
    ASSERT_TRUE(display.renderKey());
    EXPECT_EQ(display.renderKey()->width, 800);
    auto* image = view->findChild<SlideImageItem*>("slideImage");
    ASSERT_TRUE(image);
    ASSERT_TRUE(test::runUntil([&] { return image->isVisible(); }));
    EXPECT_EQ(image->image().size(), QSize(800, 450));  // the 16:9 page fitted into the view
    EXPECT_EQ(view->findChild<QObject*>("counterText")->property("text").toString(), "3/20");
    EXPECT_TRUE(shown(view.get(), "slideCounter"));
    EXPECT_FALSE(shown(view.get(), "blackScreen"));
}

TEST_F(PresentationViewsTest, BlackAndWhiteScreensHideSlideAndCounter) {
    auto view = load("viewer/PresentationDisplayView.qml", {{"display", QVariant::fromValue<QObject*>(&display)}});
    ASSERT_TRUE(view);
    view->setSize(QSizeF(800, 600));
    viewer.toggleBlackScreen();
    EXPECT_TRUE(shown(view.get(), "blackScreen"));
    EXPECT_FALSE(shown(view.get(), "slideCounter"));
    EXPECT_FALSE(shown(view.get(), "slideImage"));
    viewer.toggleWhiteScreen();
    EXPECT_TRUE(shown(view.get(), "whiteScreen"));
    EXPECT_FALSE(shown(view.get(), "blackScreen"));
    EXPECT_FALSE(shown(view.get(), "slideCounter"));
}

TEST_F(PresentationViewsTest, SlideImageKeepsItsAspectRatio) {
    SlideImageItem item;
    item.setSize(QSizeF(1000, 1000));
    item.setImage(QImage(1600, 900, QImage::Format_RGB32));
    EXPECT_EQ(item.imageRect(), QRectF(0, 218.75, 1000, 562.5));
}

TEST_F(PresentationViewsTest, PlaceholderShowsItsTwoTexts) {
    auto view = load("viewer/PresenterPlaceholderView.qml");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->findChild<QObject*>("title")->property("text").toString(),
              m_environment->text("viewer.presenterDisplay"));
    EXPECT_EQ(view->findChild<QObject*>("hint")->property("text").toString(),
              m_environment->text("viewer.configure.hint"));
    EXPECT_NE(m_environment->text("viewer.configure.hint"), "viewer.configure.hint");
}

}  // namespace
}  // namespace tamvelo
