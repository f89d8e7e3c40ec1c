// The browser's tabs live with the main window, not with its pane: leaving the browser section
// and coming back finds the same tabs on the same pages, never loaded again; and a PDF opened
// from the library while a browser tab drives presentation control stays ready once the
// browser pane has gone. Real pages in QtWebEngine from a local server, a real PDF in QtPdf.
#include "MainWindowFixture.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPointer>
#include <QtTest/QTest>

using namespace std::chrono_literals;

namespace tamvelo {
namespace {

class BrowserLifetimeTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        server.route(QStringLiteral("/<arg>"), [this](const QString& name) {
            const QString path = QStringLiteral(TAMVELO_BROWSER_PAGES "/") + name;
            if (name.contains(QLatin1String("..")) || !QFile::exists(path))
                return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
            ++requests[name];
            return QHttpServerResponse::fromFile(path);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }
    QString url(const char* page) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(page); }

    // Selects `section` and waits for the pane (and the deletion of the one before). The pane
    // that went is deleted before any timer runs, as the program's event loop does: a tooltip
    // left hovered on it would otherwise end its delay with no window to open in.
    void select(const char* section) {
        view().setSelectedSectionText(QString::fromLatin1(section));
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    BrowserTabManager* shownTabs() const {
        auto* screen = named("browserScreen");
        return screen ? screen->property("tabs").value<BrowserTabManager*>() : nullptr;
    }
    static QString address(const WebViewService& service) {
        const auto& current = service.navigationState().currentURL;
        return current ? current->toString() : QString();
    }
    // Opens `page` in the active tab and waits until it has loaded and its deck is detected.
    WebViewService* openDeck(BrowserTabManager& tabs, const char* page) {
        WebViewService* service = tabs.activeWebService();
        service->loadURL(url(page));
        EXPECT_TRUE(test::runUntil([&] {
            return address(*service) == url(page) && !service->navigationState().isLoading &&
                   service->detectedPlatform() != PresentationPlatform::unknown;
        }, 30000));
        return service;
    }

    QHttpServer server;
    quint16 port = 0;
    std::map<QString, int> requests;
};

TEST_F(BrowserLifetimeTest, LeavingAndComingBackKeepsTheTabsAndTheirPages) {
    auto shown = showMainView();
    select("browser");
    BrowserTabManager* tabs = shownTabs();
    ASSERT_TRUE(tabs);
    openDeck(*tabs, "plain-deck.html");
    tabs->createTab();
    WebViewService* second = openDeck(*tabs, "tvl-deck.html");
    ASSERT_EQ(tabs->tabCount(), 2);
    std::vector<QUuid> ids;
    std::vector<QPointer<WebViewService>> services;
    for (const auto& tab : tabs->tabs()) ids.push_back(tab.id);
    for (int i = 0; i < tabs->tabCount(); ++i) services.emplace_back(tabs->webService(tabs->tabs()[std::size_t(i)].id));

    for (const char* elsewhere : {"home", "all", "keynote"}) {
        select(elsewhere);
        ASSERT_FALSE(named("browserScreen")) << elsewhere;
        select("browser");
        BrowserTabManager* again = shownTabs();
        ASSERT_TRUE(again) << elsewhere;
        std::vector<QUuid> idsAgain;
        for (const auto& tab : again->tabs()) idsAgain.push_back(tab.id);
        EXPECT_EQ(idsAgain, ids) << elsewhere;
        for (const auto& service : services) EXPECT_TRUE(service) << elsewhere << ": a tab's page was destroyed";
        ASSERT_EQ(again->activeWebService(), second) << elsewhere;
        EXPECT_EQ(address(*second), url("tvl-deck.html")) << elsewhere;
        EXPECT_EQ(named("browserScreen")->property("urlText").toString(), url("tvl-deck.html")) << elsewhere;
        // The page is shown again in the new pane.
        ASSERT_TRUE(second->webView());
        EXPECT_TRUE(named("browserPageArea")->isAncestorOf(second->webView())) << elsewhere;
    }
    EXPECT_EQ(requests["plain-deck.html"], 1);  // never loaded again
    EXPECT_EQ(requests["tvl-deck.html"], 1);
}

TEST_F(BrowserLifetimeTest, APdfOpenedWhileATabDrivesPresentationStaysReady) {
    auto shown = showMainView();
    select("browser");
    BrowserTabManager* tabs = shownTabs();
    ASSERT_TRUE(tabs);
    openDeck(*tabs, "plain-deck.html");
    ASSERT_TRUE(test::runUntil([&] { return control->isWebBrowserActive(); }, 10000));

    // Opening a library PDF: the window goes to the home section and the viewer takes the deck.
    view().setSelectedSectionText(QStringLiteral("home"));
    loadDeck(3);
    select("home");
    clock.advance(0ms);
    EXPECT_FALSE(named("browserScreen"));
    EXPECT_EQ(control->currentSoftware(), PresentationSoftware::presentViewer);
    EXPECT_EQ(control->totalSlides(), 3);
    EXPECT_EQ(view().appMode(), MacMainView::AppMode::ready);
    EXPECT_EQ(view().contentPane(), QStringLiteral("ready"));

    // Coming back to the browser shows the deck's tab but leaves the PDF in charge.
    select("browser");
    ASSERT_TRUE(shownTabs());
    EXPECT_EQ(address(*shownTabs()->activeWebService()), url("plain-deck.html"));
    clock.advance(0ms);
    EXPECT_EQ(control->currentSoftware(), PresentationSoftware::presentViewer);
    EXPECT_EQ(control->totalSlides(), 3);
}

}  // namespace
}  // namespace tamvelo
