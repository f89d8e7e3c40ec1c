// The browser and library menu commands: which items are enabled for what the frontmost
// window publishes, and what choosing them does, with real tabs and pages. (A page with a
// back list is not staged: the headless web engine here keeps none for programmatic loads.)
#include "TamveloBrowser/BrowserTabManager.h"
#include "TamveloMac/app/MenuCommandSets.h"
#include "ViewEngine.h"

#include <QFile>
#include <QKeySequence>
#include <array>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class MenuCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        m_server.route(QStringLiteral("/<arg>"), [](const QString& name) {
            const QString path = QStringLiteral(TAMVELO_BROWSER_PAGES "/") + name;
            if (name.contains(QLatin1String("..")) || !QFile::exists(path))
                return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
            return QHttpServerResponse::fromFile(path);
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(m_port, 0);
    }
    QUrl page(const char* name) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(name)); }
    std::unique_ptr<BrowserTabManager> makeTabs() {
        return std::make_unique<BrowserTabManager>([this] { return std::make_unique<WebViewService>(m_engine); });
    }
    // Loads `url` in the active tab, shown in a window as the screen shows it, and waits until
    // the page is there.
    bool visit(BrowserTabManager& tabs, const QUrl& url) {
        WebViewService* service = tabs.activeWebService();
        if (service->webView()->window() != &m_window) {
            m_window.resize(800, 600);
            service->webView()->setParentItem(m_window.contentItem());
            service->webView()->setSize(QSizeF(800, 600));
            m_window.show();
        }
        service->load(url);
        return QTest::qWaitFor([&] { return !service->navigationState().isLoading && service->navigationState().currentURL == url; }, 20000);
    }
    std::unique_ptr<QObject> qmlObject(const QByteArray& body) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\n" + body, QUrl());
        return std::unique_ptr<QObject>(component.create());
    }

    QHttpServer m_server;
    quint16 m_port = 0;
    test::ViewEngine m_engine;
    QQuickWindow m_window;
    MenuCommandSets m_commands;
};

// What the browser items show, in menu order: new tab, close tab, reload, back, forward.
using Enabled = std::array<bool, 5>;
Enabled enabledItems(const BrowserCommands& commands) {
    const auto file = commands.fileItems();
    const auto view = commands.viewItems();
    EXPECT_EQ(file.size(), 4);
    EXPECT_TRUE(file[2].titleKey.isEmpty());  // the separator
    return {file[0].enabled, file[1].enabled, file[3].enabled, view[0].enabled, view[1].enabled};
}

enum class Scene { nothingPublished, blankTab, pageShown, withdrawn, managerGone };
struct SceneCase {
    const char* name;
    Scene scene;
    Enabled enabled;
};

class BrowserCommandEnablement : public MenuCommandsTest, public testing::WithParamInterface<SceneCase> {};

TEST_P(BrowserCommandEnablement, FollowsThePublishedTabsAndTheirHistory) {
    auto tabs = makeTabs();
    tabs->createTab();
    const Scene scene = GetParam().scene;
    if (scene != Scene::nothingPublished) m_commands.values.publishTabManager(tabs.get());
    if (scene == Scene::pageShown) { ASSERT_TRUE(visit(*tabs, page("plain-deck.html"))); }
    if (scene == Scene::withdrawn) m_commands.values.withdrawTabManager(tabs.get());
    if (scene == Scene::managerGone) tabs.reset();
    EXPECT_EQ(enabledItems(m_commands.browser), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BrowserCommandEnablement, testing::Values(
    SceneCase{"NothingPublished", Scene::nothingPublished, {false, false, false, false, false}},
    SceneCase{"BlankTab", Scene::blankTab, {true, true, true, false, false}},
    // A page without history: back and forward stay off.
    SceneCase{"PageWithoutHistory", Scene::pageShown, {true, true, true, false, false}},
    SceneCase{"Withdrawn", Scene::withdrawn, {false, false, false, false, false}},
    SceneCase{"ManagerDestroyed", Scene::managerGone, {false, false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuCommandsTest, TabCommandsActOnTheTabsActiveWhenChosen) {
    auto tabs = makeTabs();
    const QUuid first = *tabs->createTab();
    m_commands.values.publishTabManager(tabs.get());
    int changes = 0;
    QObject::connect(&m_commands.browser, &BrowserCommands::changed, [&] { ++changes; });

    m_commands.browser.newTab();
    ASSERT_EQ(tabs->tabCount(), 2);
    EXPECT_GT(changes, 0);  // a new active tab: the menu state is read again
    tabs->selectTab(first);
    m_commands.browser.closeTab();
    ASSERT_EQ(tabs->tabCount(), 1);
    EXPECT_NE(tabs->tabs().front().id, first);
    // The last tab stays; at ten tabs a new one is refused.
    m_commands.browser.closeTab();
    EXPECT_EQ(tabs->tabCount(), 1);
    while (tabs->tabCount() < BrowserTabManager::maxTabs) m_commands.browser.newTab();
    EXPECT_TRUE(m_commands.browser.canNewTab());
    m_commands.browser.newTab();
    EXPECT_EQ(tabs->tabCount(), BrowserTabManager::maxTabs);
}

TEST_F(MenuCommandsTest, AnotherScreensWithdrawalLeavesThePublishedTabs) {
    auto mine = makeTabs();
    auto other = makeTabs();
    m_commands.values.publishTabManager(mine.get());
    m_commands.values.withdrawTabManager(other.get());
    EXPECT_EQ(m_commands.values.tabManager(), mine.get());
}

struct LibraryCase {
    const char* name;
    bool mainWindowPublished;
    bool viewModelHasSheet;
    bool canCreateFolder;
    bool importerShown;
    bool newFolderShown;
};

class LibraryCommandCases : public MenuCommandsTest, public testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryCommandCases, RaiseOnlyTheFlagOfWhatIsPublished) {
    auto window = qmlObject("QtObject { property bool isShowingFileImporter: false }");
    auto viewModel = qmlObject(GetParam().viewModelHasSheet
                                   ? "QtObject { property QtObject folderManagement: QtObject { property bool isShowingNewFolder: false } }"
                                   : "QtObject { property QtObject folderManagement: QtObject { property bool isShowingFolders: false } }");
    ASSERT_TRUE(window && viewModel);
    QObject* folders = viewModel->property("folderManagement").value<QObject*>();
    if (GetParam().mainWindowPublished) {
        m_commands.values.publishFileImporter(window.get());
        m_commands.values.publishLibraryViewModel(viewModel.get());
    }
    LibraryCommands& library = m_commands.library;
    EXPECT_TRUE(library.canImport());
    EXPECT_EQ(library.canCreateFolder(), GetParam().canCreateFolder);
    library.importFile();
    library.newFolder();
    EXPECT_EQ(window->property("isShowingFileImporter").toBool(), GetParam().importerShown);
    EXPECT_EQ(folders->property("isShowingNewFolder").toBool(), GetParam().newFolderShown);
    EXPECT_FALSE(folders->property("isShowingFolders").toBool());
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryCommandCases, testing::Values(
    LibraryCase{"NoMainWindowInFront", false, true, false, false, false},
    LibraryCase{"MainWindowInFront", true, true, true, true, true},
    LibraryCase{"ViewModelWithoutTheSheetFlag", true, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuCommandShortcuts, CommandMapsToControl) {
    EXPECT_EQ(BrowserCommands::newTabShortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_EQ(BrowserCommands::closeTabShortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    EXPECT_EQ(BrowserCommands::reloadShortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(BrowserCommands::backShortcut(), QKeySequence(QStringLiteral("Ctrl+[")));
    EXPECT_EQ(BrowserCommands::forwardShortcut(), QKeySequence(QStringLiteral("Ctrl+]")));
    EXPECT_EQ(LibraryCommands::importShortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_EQ(LibraryCommands::newFolderShortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
}

}  // namespace
}  // namespace tamvelo
