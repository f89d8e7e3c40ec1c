// The browser screen with real tabs: an empty tab opens onto the web-links page, and a web
// deck in the active tab brings the control bar and becomes presentation control's engine,
// which then drives the deck through its TVL bridge. Keeps pictures of both for people to
// look at (screenshots/browser-links.png, browser-deck.png).
#include "Platform/FakeKeyEventPoster.h"
#include "Platform/FakeWorkspace.h"
#include "Platform/ManualClock.h"
#include "Platform/UserDefaults.h"
#include "ShellTestSupport.h"
#include "TamveloBrowser/BrowserTabManager.h"
#include "TamveloBrowser/FaviconCache.h"
#include "TamveloBrowser/TVLBridgeService.h"
#include "TamveloBrowser/WebEnginePage.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/LocalizationEnvironment.h"
#include "TamveloCore/LocalizationManager.h"
#include "TamveloMac/BrowserScreenModel.h"
#include "TamveloMac/DesignKit.h"
#include "TamveloMac/MenuCommandSets.h"
#include "TamveloMac/QuickAccessButton.h"
#include "TamveloMac/SymbolImageProvider.h"
#include "TamveloMac/ThemeEnvironment.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/ServiceFakes.h"
#include "TamveloServices/ViewerTestSupport.h"
#include "support/AwaitTask.h"
#include "ViewStyleFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tamvelo {
namespace {

// Collects the warnings QML writes ("<file>.qml:<line>: ...") while it lives.
class QmlWarnings {
public:
    QmlWarnings() {
        s_list = &m_list;
        m_previous = qInstallMessageHandler(&QmlWarnings::handle);
    }
    ~QmlWarnings() {
        qInstallMessageHandler(m_previous);
        s_list = nullptr;
    }
    const QStringList& list() const { return m_list; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (s_list && type != QtDebugMsg && type != QtInfoMsg && message.contains(QLatin1String(".qml"))) s_list->append(message);
    }
    static inline QStringList* s_list = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_list;
};

class BrowserViewsTest : public test::ViewStyleFixture {
protected:
    static void SetUpTestSuite() {
        if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QtWebEngineQuick::initialize();
    }
    void SetUp() override {
        registerViewStyle(m_engine);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Presentation", m_presentation.get());
        qmlRegisterType<BrowserScreenModel>("Tamvelo", 1, 0, "BrowserScreenModel");
        m_menuCommands.registerWithQml();
        qmlRegisterUncreatableType<BrowserTabManager>("Tamvelo", 1, 0, "BrowserTabManager", QStringLiteral("no"));
        qmlRegisterUncreatableType<WebViewService>("Tamvelo", 1, 0, "WebViewService", QStringLiteral("no"));
        m_engine.addImageProvider("favicon", new FaviconImageProvider);
        m_server.route(QStringLiteral("/<arg>"), [](const QString& name) {
            const QString path = QStringLiteral(TAMVELO_BROWSER_PAGES "/") + name;
            if (name.contains(QLatin1String("..")) || !QFile::exists(path))
                return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
            return QHttpServerResponse::fromFile(path);
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(m_port, 0);
    }
    void TearDown() override {
        if (m_screen) m_screen->setParentItem(nullptr);
        m_screen.reset();
    }

    QString url(const char* page) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(page); }

    BrowserTabManager* open() {
        QQmlComponent component(&m_engine, QUrl::fromLocalFile(QStringLiteral(TAMVELO_QML_DIR "/BrowserView.qml")));
        m_screen.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(m_screen) << component.errorString().toStdString();
        if (!m_screen) return nullptr;
        m_window.resize(1100, 760);
        m_screen->setSize(QSizeF(1100, 760));
        m_screen->setParentItem(m_window.contentItem());
        m_window.show();
        return m_screen->property("tabs").value<BrowserTabManager*>();
    }
    QQuickItem* named(const char* name) const { return m_screen->findChild<QQuickItem*>(name); }
    void save(const char* file) {
        const QImage image = m_window.grabWindow();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(TAMVELO_SCREENSHOT_DIR);
        image.save(QDir(TAMVELO_SCREENSHOT_DIR).filePath(file));
    }

    MenuCommandSets m_menuCommands;
    FakeWorkspace m_workspace;
    FakeKeyEventPoster m_keys;
    ManualClock m_clock;
    test::RecordingWindowHost m_windows;
    std::unique_ptr<PresentationControlService> m_presentation = std::make_unique<PresentationControlService>(
        PresentationControlService::Environment{m_keys, m_workspace, m_clock, {}, nullptr, {}, {}},
        std::make_unique<PresentViewerAdapter>(std::make_unique<PresentViewerService>(nullptr, &m_windows, &m_clock)));
    QHttpServer m_server;
    quint16 m_port = 0;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_screen;
};

TEST_F(BrowserViewsTest, AnEmptyTabOpensOntoTheWebLinksPage) {
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabCount(), 1);
    ASSERT_TRUE(named("webLinksPage"));
    EXPECT_TRUE(named("webLinksPage")->isVisible());
    EXPECT_FALSE(named("presentationControlBar")->isVisible());
    save("browser-links.png");
}

TEST_F(BrowserViewsTest, TheScreenLoadsWithoutWarningsAndOffersQuickAccess) {
    QmlWarnings warnings;
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("webLinksPage")->isVisible(); }, 10000));
    // The web-links page shows the services' tiles in grid order.
    QStringList titles;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->property("imageAsset").isValid()) titles << item->property("title").toString();
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(named("webLinksPage"));
    QStringList expected;
    for (const auto& platform : QuickAccessButton::platforms()) expected << platform.title;
    EXPECT_EQ(titles, expected);
    // The toolbar's button opens the same panel and closes it again.
    QQuickItem* button = named("quickAccessButton");
    ASSERT_TRUE(button);
    button->setProperty("showPopover", true);
    EXPECT_TRUE(button->property("showPopover").toBool());
    button->setProperty("showPopover", false);
    EXPECT_TRUE(warnings.list().isEmpty()) << warnings.list().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BrowserViewsTest, AWebDeckInTheActiveTabIsDrivenByPresentationControl) {
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    tabs->activeWebService()->load(QUrl(url("plain-deck.html")));
    ASSERT_TRUE(tabs->createTab(QUrl(url("tvl-deck.html"))));
    WebViewService* deck = tabs->activeWebService();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return deck->isTVLEnabled() && deck->tvlBridge() && deck->tvlBridge()->isConnected() &&
               deck->tvlBridge()->currentSlideState();
    }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("presentationControlBar")->isVisible(); }, 10000));
    EXPECT_FALSE(named("webLinksPage")->isVisible());
    EXPECT_EQ(tabs->tabCount(), 2);

    // The tab became the control service's engine: its next slide goes through the bridge.
    m_clock.advance(std::chrono::milliseconds(0));
    EXPECT_TRUE(m_presentation->isWebBrowserActive());
    m_presentation->nextSlide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck->tvlBridge()->currentSlideState()->slide == 2; }, 10000));
    save("browser-deck.png");
}

TEST_F(BrowserViewsTest, SlideKeysNeverComeFromTheAddressField) {
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    WebViewService* deck = tabs->activeWebService();
    deck->load(QUrl(url("plain-deck.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck->detectedPlatform() != PresentationPlatform::unknown; }, 30000));
    const auto keys = [&] {
        return test::awaitTask(deck->page().evaluate(QStringLiteral("window.__keys"), WebEnginePage::World::page))
            .toStringList();
    };
    auto* address = named("addressField");
    ASSERT_TRUE(address);
    address->forceActiveFocus();
    QTest::keyClick(&m_window, Qt::Key_Right);
    QTest::keyClick(&m_window, Qt::Key_Space);
    EXPECT_TRUE(keys().isEmpty());
    address->setFocus(false);  // as after Return: the screen itself has the keys
    ASSERT_TRUE(m_screen->hasActiveFocus());
    QTest::keyClick(&m_window, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys() == QStringList{QStringLiteral("ArrowRight")}; }, 10000));
}

}  // namespace
}  // namespace tamvelo
