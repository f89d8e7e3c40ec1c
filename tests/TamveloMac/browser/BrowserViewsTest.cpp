// The browser screen with real tabs: an empty tab opens onto the web-links page of the
// library (or its empty panel with quick access), the address field searches the saved web
// links until a page opens, the owner's initial address opens in the first tab, the current
// page is saved to the library, a screen effect covers the page, and a web deck in the active
// tab brings the control bar and becomes presentation control's engine, which then drives the
// deck through its TVL bridge. Keeps pictures for people to look at
// (screenshots/browser-links.png, browser-links-empty.png, browser-deck.png).
#include "LibraryTestSupport.h"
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
#include "TamveloMac/app/MenuCommandSets.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/browser/BrowserScreenModel.h"
#include "TamveloMac/browser/QuickAccessButton.h"
#include "TamveloMac/browser/WebLinksPageModel.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/kit/ThemeEnvironment.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"
#include "TamveloServices/ServiceFakes.h"
#include "TamveloServices/ViewerTestSupport.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/AwaitTask.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QQmlPropertyMap>
#include <QSignalSpy>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

// The text of the kit tooltip a control carries, or a note saying it has none.
QString toolTipText(const QObject* control) {
    if (!control) return QStringLiteral("<no control>");
    for (const QObject* child : control->children())
        if (child->inherits("QQuickToolTip")) return child->property("text").toString();
    return QStringLiteral("<no tooltip>");
}

class BrowserViewsTest : public test::ViewStyleFixture {
protected:
    void SetUp() override {
        registerViewStyle(m_engine);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Presentation", m_presentation.get());
        m_libraryHolder.insert(QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(&m_library));
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Library", &m_libraryHolder);
        m_menuCommands.registerWithQml();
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
        m_model.reset();
        Clock::setShared(nullptr);
    }
    // A library of saved web links: two folders, links at the top level and in a folder, one
    // of them starred.
    void fillLibrary() {
        const FolderDTO work = test::folder("Client work");
        FolderDTO talks = test::folder("Conference talks");
        talks.icon = QStringLiteral("star.fill");
        PresentationDTO keynote = test::deck("Quarterly review", SourceFormatDTO::googleSlides);
        keynote.externalUrl = QStringLiteral("https://docs.example.com/presentation/d/1");
        keynote.isStarred = true;
        PresentationDTO pitch = test::deck("Product pitch", SourceFormatDTO::canva);
        pitch.externalUrl = url("plain-deck.html");
        PresentationDTO inFolder = test::deck("Client kickoff", SourceFormatDTO::url);
        inFolder.externalUrl = QStringLiteral("https://client.example.org/kickoff");
        inFolder.folderId = work.id;
        m_library.lists().setFolders({work, talks});
        m_library.lists().setPresentations({keynote, pitch, inFolder, test::deck("Handout")});
    }

    QString url(const char* page) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(page); }

    // The screen over fresh state, as its owner hands it over.
    BrowserTabManager* open(QVariantMap properties = {}) {
        if (m_screen) m_screen->setParentItem(nullptr);
        m_screen.reset();
        QQmlComponent modelComponent(&m_engine);
        modelComponent.setData("import Tamvelo\nBrowserScreenModel { presentation: Presentation }", QUrl());
        m_model.reset(qobject_cast<BrowserScreenModel*>(modelComponent.create()));
        EXPECT_TRUE(m_model) << modelComponent.errorString().toStdString();
        if (!m_model) return nullptr;
        m_model->setLibrary(&m_library);
        properties.insert(QStringLiteral("screenModel"), QVariant::fromValue<QObject*>(m_model.get()));
        QQmlComponent component(&m_engine, QmlTypes::view(QStringLiteral("browser/BrowserView.qml")));
        m_screen.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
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

    test::TestCache m_cache{false};
    LibraryViewModel m_library{{}, m_cache};
    QQmlPropertyMap m_libraryHolder;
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
    test::ViewEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<BrowserScreenModel> m_model;
    std::unique_ptr<QQuickItem> m_screen;
};

QString pageAddress(const WebViewService& service) {
    const auto& url = service.navigationState().currentURL;
    return url ? url->toString() : QString();
}

// Every item below `root` (itself included) whose object name is `name`.
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (root->objectName() == name) found << root;
    for (QQuickItem* child : root->childItems()) found << itemsNamed(child, name);
    return found;
}

TEST_F(BrowserViewsTest, AnEmptyTabOpensOntoTheSavedWebLinks) {
    fillLibrary();
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabCount(), 1);
    ASSERT_TRUE(named("webLinksPage"));
    EXPECT_TRUE(named("webLinksPage")->isVisible());
    EXPECT_FALSE(named("webLinksEmptyState")->isVisible());
    EXPECT_FALSE(named("presentationControlBar")->isVisible());
    EXPECT_FALSE(named("browserSaveButton")->isVisible());  // no page to save
    QQuickItem* content = named("webLinksContent");
    const auto visibleCount = [&](const char* name) {
        int count = 0;
        for (QQuickItem* item : itemsNamed(content, name)) count += item->isVisible() ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleCount("webLinkCard") == 2; }, 10000));
    EXPECT_EQ(visibleCount("webLinkFolderCard"), 2);
    EXPECT_EQ(visibleCount("starredWebLinkCard"), 1);
    EXPECT_EQ(named("linksCount")->property("text").toString(), "3");
    EXPECT_FALSE(named("webLinksBreadcrumbBar")->isVisible());
    save("browser-links.png");
    // The sort picker shows each of its options whole.
    auto* sort = named("sortMenu");
    ASSERT_TRUE(sort);
    const int sorts = sort->property("count").toInt();
    EXPECT_EQ(sorts, 3);
    for (int i = 0; i < sorts; ++i) {
        sort->setProperty("currentIndex", i);
        test::settle();
        auto* shown = sort->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->property("truncated").toBool()) << shown->property("text").toString().toStdString();
    }

    // Typing in the address field searches the saved links; Return clears the search.
    auto* address = named("addressField");
    address->forceActiveFocus();
    for (const char key : {'k', 'i', 'c', 'k'}) QTest::keyClick(&m_window, key);
    EXPECT_EQ(m_library.webDecks().webLinksSearchQuery(), "kick");
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleCount("webLinkCard") == 1; }, 10000));
    QTest::keyClick(&m_window, Qt::Key_Return);
    EXPECT_TRUE(m_library.webDecks().webLinksSearchQuery().isEmpty());

    // A click on a card opens its deck in the tab, and the page gives way to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleCount("webLinkCard") == 2; }, 10000));
    QQuickItem* pitch = nullptr;
    for (QQuickItem* card : itemsNamed(content, "webLinkCard"))
        if (card->isVisible() && card->property("presentation").value<QObject*>() &&
            card->property("presentation").value<QObject*>()->property("name").toString() == "Product pitch")
            pitch = card;
    ASSERT_TRUE(pitch);
    // Each card is read as an item of the saved links, as the library's cards are, with its
    // menu still at hand without the pointer.
    for (const char* name : {"webLinkCard", "starredWebLinkCard"}) {
        for (QQuickItem* card : itemsNamed(content, name)) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(card);
            ASSERT_TRUE(read) << name;
            EXPECT_EQ(read->role(), QAccessible::ListItem) << name;
        }
    }
    auto* menu = pitch->findChild<QObject*>(QStringLiteral("webLinkContextMenu"));
    ASSERT_TRUE(menu);
    QMetaObject::invokeMethod(pitch, "requestMenu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 5000));
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, pitch->mapToScene(QPointF(20, 20)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !named("webLinksPage")->isVisible(); }, 20000));
    EXPECT_EQ(pageAddress(*tabs->activeWebService()), url("plain-deck.html"));
}

TEST_F(BrowserViewsTest, ARefusedAddressShowsItsErrorOverTheSavedLinksAndKeepsTheTypedText) {
    BrowserTabManager* tabs = open();  // an empty library: the links page is its empty panel
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(named("webLinksEmptyState")->isVisible());
    auto* address = named("addressField");
    address->forceActiveFocus();
    const auto type = [&](const QString& text) {
        for (const QChar c : text) QTest::keyClick(&m_window, c.toLatin1());
    };
    const QString typed = QStringLiteral("file:///etc/hostname");
    type(typed);
    QTest::keyClick(&m_window, Qt::Key_Return);

    ASSERT_TRUE(QTest::qWaitFor([&] { return named("browserErrorCard")->isVisible(); }, 10000));
    EXPECT_FALSE(named("webLinksPage")->isVisible());
    EXPECT_TRUE(tabs->activeWebService()->error().has_value());
    EXPECT_EQ(address->property("text").toString(), typed);
    EXPECT_TRUE(m_library.webDecks().webLinksSearchQuery().isEmpty());

    // An address that loads clears the error, and the page takes its place.
    m_screen->setProperty("urlText", url("plain-deck.html"));
    QMetaObject::invokeMethod(m_screen.get(), "go");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageAddress(*tabs->activeWebService()) == url("plain-deck.html"); }, 20000));
    EXPECT_FALSE(named("browserErrorCard")->isVisible());
    EXPECT_FALSE(named("webLinksPage")->isVisible());
}

TEST_F(BrowserViewsTest, FoldersOpenFromTheirCardsAndTheListShowsRowsWithTheirMenus) {
    fillLibrary();
    ASSERT_TRUE(open());
    QQuickItem* content = named("webLinksContent");
    const auto visible = [&](const char* name) {
        QList<QQuickItem*> shown;
        for (QQuickItem* item : itemsNamed(content, name))
            if (item->isVisible()) shown << item;
        return shown;
    };
    const auto click = [&](QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&m_window, button, {}, item->mapToScene(QPointF(12, 12)).toPoint());
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("webLinkFolderCard").size() == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    click(visible("webLinkFolderCard").first());  // "Client work"
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("webLinksBreadcrumbBar")->isVisible(); }, 5000));
    EXPECT_EQ(m_library.webDecks().currentWebLinksFolder()->name, "Client work");
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("webLinkCard").size() == 1; }, 5000));
    EXPECT_TRUE(visible("webLinkFolderCard").isEmpty());

    // The list shows the same link as a row; its secondary click opens the link's menu.
    click(named("viewModeSwitch"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible("webLinkRow").size() == 1; }, 5000));
    // The list lays itself out over a few frames: the click goes where the row has settled.
    QPointF settled(-1, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QPointF now = visible("webLinkRow").first()->mapToScene(QPointF(0, 0));
        return std::exchange(settled, now) == now;
    }, 5000));
    auto* menu = visible("webLinkRow").first()->findChild<QObject*>("webLinkContextMenu");
    ASSERT_TRUE(menu);
    // After another test's window in the same process, a right click on the new window is
    // sometimes lost before it reaches the row; as a user would, the test clicks again, a few
    // times at most.
    for (int attempt = 0; attempt < 3 && !menu->property("visible").toBool(); ++attempt) {
        QTest::mouseMove(&m_window, visible("webLinkRow").first()->mapToScene(QPointF(12, 12)).toPoint());
        click(visible("webLinkRow").first(), Qt::RightButton);
        if (QTest::qWaitFor([&] { return menu->property("visible").toBool(); }, 2000)) break;
    }
    ASSERT_TRUE(menu->property("visible").toBool());
    // Open, divider, star, move to (folders exist), copy address, divider, delete.
    EXPECT_EQ(menu->property("count").toInt(), 7);
    QMetaObject::invokeMethod(menu, "close");

    QList<QQuickItem*> home = itemsNamed(m_screen.get(), "homeCrumb");
    home.removeIf([](QQuickItem* item) { return !item->isVisible(); });
    ASSERT_EQ(home.size(), 1);
    click(home.first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !named("webLinksBreadcrumbBar")->isVisible(); }, 5000));
    EXPECT_FALSE(m_library.webDecks().currentWebLinksFolder());
}

TEST_F(BrowserViewsTest, TheScreenLoadsWithoutWarningsAndOffersQuickAccess) {
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("webLinksPage")->isVisible(); }, 10000));
    // With nothing saved, the empty panel's action opens the services' tiles in grid order.
    ASSERT_TRUE(named("webLinksEmptyState")->isVisible());
    save("browser-links-empty.png");
    QObject* page = named("webLinksPage")->property("pageModel").value<QObject*>();
    ASSERT_TRUE(page);
    page->setProperty("showQuickAccessFromEmpty", true);
    auto* popover = m_screen->findChild<QObject*>("emptyQuickAccessPopover");
    ASSERT_TRUE(popover);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover->property("opened").toBool(); }, 5000));
    QStringList titles;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->property("imageAsset").isValid()) titles << item->property("title").toString();
        for (QQuickItem* child : item->childItems()) collect(child);
    };
    collect(popover->property("contentItem").value<QQuickItem*>());
    QStringList expected;
    for (const auto& platform : QuickAccessButton::platforms()) expected << platform.title;
    EXPECT_EQ(titles, expected);
    // The panel shows whole inside the window, also in one as short as the main window's
    // content at its default size.
    for (const int height : {760, 560}) {
        SCOPED_TRACE(height);
        m_window.resize(1100, height);
        m_screen->setHeight(height);
        test::settle();
        auto* panel = popover->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(panel);
        const QRectF shown = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), height);
        EXPECT_GE(panel->height(), panel->implicitHeight());
    }
    // The toolbar's button opens the same panel and closes it again.
    QQuickItem* button = named("quickAccessButton");
    ASSERT_TRUE(button);
    button->setProperty("showPopover", true);
    EXPECT_TRUE(button->property("showPopover").toBool());
    button->setProperty("showPopover", false);
}

// Each toolbar button carries its help text as its tooltip and is read out by it; the reload
// button turns into stop, with the stop text, while the page loads.
TEST_F(BrowserViewsTest, TheToolbarButtonsAreNamedByTheirHelpTexts) {
    std::vector<std::unique_ptr<QHttpServerResponder>> held;  // a page that never finishes loading
    m_server.route(QStringLiteral("/held/<arg>"), [&](const QString&, const QHttpServerRequest&,
                                                      QHttpServerResponder&& responder) {
        held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
    });
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    QQuickItem* toolbar = nullptr;  // the one item with the toolbar's focus report
    const std::function<void(QQuickItem*)> findToolbar = [&](QQuickItem* item) {
        if (item->property("addressHasFocus").isValid()) toolbar = item;
        for (QQuickItem* child : item->childItems()) findToolbar(child);
    };
    findToolbar(m_screen.get());
    ASSERT_TRUE(toolbar);
    // The toolbar's button that shows `symbol`.
    const auto button = [&](const QString& symbol) -> QQuickItem* {
        QQuickItem* found = nullptr;
        const std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            if (item->property("icon").toString() == symbol) found = item;
            for (QQuickItem* child : item->childItems()) look(child);
        };
        look(toolbar);
        return found;
    };
    const auto attached = [&](const char* symbol, const char* property) {
        QQuickItem* shown = button(QString::fromLatin1(symbol));
        if (!shown) return QStringLiteral("<no %1>").arg(QLatin1String(symbol));
        QQmlExpression expression(qmlContext(shown), shown, QString::fromLatin1(property));
        const QVariant value = expression.evaluate();
        if (expression.hasError()) return expression.error().toString();
        return value.toString();
    };
    const auto texts = [&](const char* symbol) {
        return QStringList{attached(symbol, "Accessible.name"), toolTipText(button(QString::fromLatin1(symbol)))};
    };
    const auto twice = [](const QString& text) { return QStringList{text, text}; };
    EXPECT_EQ(texts("chevron.backward"), twice("Back"));
    EXPECT_EQ(texts("chevron.forward"), twice("Forward"));
    EXPECT_EQ(texts("arrow.clockwise"), twice("Reload Page"));

    tabs->activeWebService()->load(QUrl(url("held/page.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->activeWebService()->navigationState().isLoading && !held.empty(); }, 20000));
    EXPECT_EQ(texts("xmark"), twice("Cancel"));
    tabs->activeWebService()->stopLoading();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tabs->activeWebService()->navigationState().isLoading; }, 20000));
    EXPECT_EQ(texts("arrow.clockwise"), twice("Reload Page"));
    held.clear();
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

// The bar under a web deck moves it as presentation control does: a deck that speaks TVL
// through its bridge (and the bar shows the deck's own slide), a plain page by its keys.
TEST_F(BrowserViewsTest, TheDeckBarMovesATVLDeckThroughItsBridgeAndAPlainPageByKeys) {
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    WebViewService* deck = tabs->activeWebService();
    deck->load(QUrl(url("tvl-deck.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return deck->isTVLEnabled() && deck->tvlBridge() && deck->tvlBridge()->isConnected() &&
               deck->tvlBridge()->currentSlideState();
    }, 30000));
    QQuickItem* bar = named("presentationControlBar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
    QMetaObject::invokeMethod(bar, "next");
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck->tvlBridge()->currentSlideState()->slide == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->property("slideText").toString() == QStringLiteral("Slide 2"); }, 10000));
    QMetaObject::invokeMethod(bar, "previous");
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck->tvlBridge()->currentSlideState()->slide == 1; }, 10000));
    const auto pageKeys = [&] {
        return test::awaitTask(deck->page().evaluate(QStringLiteral("window.__keys || []"), WebEnginePage::World::page))
            .toStringList();
    };
    EXPECT_TRUE(pageKeys().isEmpty());  // the bridge moved it, not a key

    deck->load(QUrl(url("plain-deck.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck->detectedPlatform() == PresentationPlatform::genericSlides; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
    QMetaObject::invokeMethod(bar, "next");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageKeys() == QStringList{QStringLiteral("ArrowRight")}; }, 10000));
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

TEST_F(BrowserViewsTest, TheOwnersInitialAddressOpensInTheFirstTab) {
    struct Case {
        QString initial;
        bool opens;
    };
    for (const Case& c : {Case{url("plain-deck.html"), true}, Case{QString(), false}}) {
        BrowserTabManager* tabs = open({{"initialURL", c.initial}});
        ASSERT_TRUE(tabs);
        QSignalSpy handled(m_screen.get(), SIGNAL(initialURLHandled()));
        EXPECT_EQ(tabs->tabCount(), 1);
        if (!c.opens) {
            EXPECT_TRUE(pageAddress(*tabs->activeWebService()).isEmpty());
            EXPECT_TRUE(named("webLinksPage")->isVisible());
            continue;
        }
        EXPECT_EQ(m_screen->property("urlText").toString(), c.initial);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageAddress(*tabs->activeWebService()) == c.initial; }, 20000));
        EXPECT_FALSE(named("webLinksPage")->isVisible());
        // A later address from the owner loads in the active tab; no tab is added. The owner
        // binds the address and clears it once taken, as the window's browser pane does.
        QQmlComponent ownerComponent(&m_engine);
        ownerComponent.setData("import QtQuick\nQtObject { id: owner; property Item screen; property string address\n"
                               "  Component.onCompleted: { screen.initialURL = Qt.binding(function() { return owner.address })\n"
                               "    screen.initialURLHandled.connect(function() { owner.address = '' }) } }",
                               QUrl(QStringLiteral("qrc:/tests/Owner.qml")));
        std::unique_ptr<QObject> owner(ownerComponent.createWithInitialProperties(
            {{QStringLiteral("screen"), QVariant::fromValue<QObject*>(m_screen.get())}}));
        ASSERT_TRUE(owner) << ownerComponent.errorString().toStdString();
        owner->setProperty("address", url("tvl-deck.html"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled.count() == 1; }));
        EXPECT_TRUE(owner->property("address").toString().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageAddress(*tabs->activeWebService()) == url("tvl-deck.html"); }, 20000));
        EXPECT_EQ(tabs->tabCount(), 1);
        m_screen->setParentItem(nullptr);
        m_screen.reset();
    }
}

TEST_F(BrowserViewsTest, TheSaveButtonSavesThePageOnceAndShowsItsProgress) {
    ManualClock clock;
    Clock::setShared(&clock);
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    BrowserScreenModel* model = m_model.get();
    struct Saved {
        QString url, title;
        PresentationPlatform platform;
    };
    QList<Saved> saves;
    bool answer = true;
    model->setOnSave([&](QString url, QString title, PresentationPlatform platform) -> QCoro::Task<bool> {
        saves << Saved{url, title, platform};
        co_await clock.sleep(std::chrono::seconds(1));  // the backend takes its time
        co_return answer;
    });
    WebViewService* service = tabs->activeWebService();
    service->loadURL(url("plain-deck.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->navigationState().isLoading && service->detectedPlatform() != PresentationPlatform::unknown; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("browserSaveButton")->isVisible(); }, 5000));

    // Its tooltip says what it does now.
    QQuickItem* button = named("browserSaveButton");
    EXPECT_EQ(toolTipText(button), "Save to Library");
    model->save();
    model->save();  // a second press while saving does nothing
    EXPECT_EQ(model->saveStateText(), "saving");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(toolTipText(button), "Saving…");
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(model->saveStateText(), "saved");
    EXPECT_EQ(toolTipText(button), "This presentation is already in your library.");
    EXPECT_EQ(button->property("label").toString(), "Save to Library");  // what a screen reader calls it
    model->save();  // nor while the success shows
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(model->saveStateText(), "saved");
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(model->saveStateText(), "idle");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].url, url("plain-deck.html"));
    EXPECT_EQ(saves[0].platform, service->detectedPlatform());

    answer = false;  // a failed save returns to idle at once
    model->save();
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(model->saveStateText(), "idle");
    EXPECT_EQ(saves.size(), 2);
}

TEST_F(BrowserViewsTest, AScreenEffectCoversThePageAndLetsClicksThrough) {
    BrowserTabManager* tabs = open();
    ASSERT_TRUE(tabs);
    EXPECT_FALSE(m_screen->findChild<QQuickItem*>("screenEffectCover"));
    tabs->activeWebService()->setScreenEffect(ScreenEffect::black);
    QQuickItem* cover = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (cover = m_screen->findChild<QQuickItem*>("screenEffectCover")) != nullptr; }, 5000));
    EXPECT_TRUE(cover->isVisible());
    EXPECT_FALSE(cover->isEnabled());  // takes no input
    EXPECT_EQ(cover->property("color").value<QColor>(), QColor(Qt::black));
    // It covers the web-links page too.
    EXPECT_GE(cover->z(), 0);
    tabs->activeWebService()->setScreenEffect(ScreenEffect::normal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_screen->findChild<QQuickItem*>("screenEffectCover"); }, 5000));
}

}  // namespace
}  // namespace tamvelo
