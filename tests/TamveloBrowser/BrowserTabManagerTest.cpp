// The tab list: creation at the end, the limit, closing and activation, moving, and records
// that follow their tab's engine.
#include "BrowserTestSupport.h"
#include "Platform/Log.h"
#include "TamveloBrowser/BrowserTabManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class BrowserTabManagerTest : public ::testing::Test {
protected:
    BrowserTabManager manager{[] { return std::make_unique<WebViewService>(test::sharedQmlEngine()); }};

    std::vector<QUuid> open(int count) {
        std::vector<QUuid> ids;
        for (int i = 0; i < count; ++i) ids.push_back(*manager.createTab());
        return ids;
    }
    std::vector<QUuid> order() const {
        std::vector<QUuid> ids;
        for (const auto& tab : manager.tabs()) ids.push_back(tab.id);
        return ids;
    }
};

TEST_F(BrowserTabManagerTest, ANewManagerIsEmpty) {
    EXPECT_EQ(manager.tabCount(), 0);
    EXPECT_FALSE(manager.activeTab());
    EXPECT_FALSE(manager.activeWebService());
    EXPECT_FALSE(manager.canCloseTabs());
    EXPECT_TRUE(manager.tabBarItems().empty());
}

TEST_F(BrowserTabManagerTest, NewTabsGoLastAndBecomeActive) {
    const auto ids = open(2);
    const auto third = manager.createTab(QUrl(QStringLiteral("https://deck.example/x")));
    ASSERT_TRUE(third);
    EXPECT_EQ(order().back(), *third);
    EXPECT_EQ(manager.activeTabId(), third);
    EXPECT_EQ(manager.activeWebService(), manager.webService(*third));
    EXPECT_EQ(manager.tabs().back().title, QStringLiteral("deck.example"));
    EXPECT_EQ(manager.tabs().front().title, QStringLiteral("New Tab"));
    const auto items = manager.tabBarItems();
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& i) { return i.isActive; }), 1);
    EXPECT_TRUE(items.back().isActive);
}

TEST_F(BrowserTabManagerTest, AnEleventhTabIsRefusedVisibly) {
    const auto ids = open(10);
    manager.selectTab(ids[3]);
    LogCapture capture;
    int refusals = 0;
    QObject::connect(&manager, &BrowserTabManager::tabLimitReached, [&] { ++refusals; });
    EXPECT_FALSE(manager.createTab());
    EXPECT_FALSE(manager.duplicateTab(ids[0]));
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(manager.tabCount(), 10);
    EXPECT_EQ(manager.activeTabId(), ids[3]);
    EXPECT_EQ(capture.messages(QStringLiteral("BrowserTabs")).front(), QStringLiteral("Maximum tab limit (10) reached"));
}

TEST_F(BrowserTabManagerTest, ClosingActivatesTheTabThatTakesItsPlace) {
    auto ids = open(3);  // A B C
    manager.selectTab(ids[1]);
    manager.closeTab(ids[1]);
    EXPECT_EQ(manager.activeTabId(), ids[2]);
    manager.closeTab(ids[2]);
    EXPECT_EQ(manager.activeTabId(), ids[0]);
    manager.closeTab(ids[0]);  // the last tab stays
    EXPECT_EQ(manager.tabCount(), 1);
    manager.closeTab(QUuid::createUuid());
    EXPECT_EQ(manager.tabCount(), 1);
}

TEST_F(BrowserTabManagerTest, ClosingAnInactiveTabKeepsTheActiveOne) {
    auto ids = open(3);
    manager.closeTab(ids[0]);
    EXPECT_EQ(manager.activeTabId(), ids[2]);
    EXPECT_EQ(manager.tabCount(), 2);
}

struct MoveCase {
    const char* name;
    QSet<int> sources;
    int destination;
    std::vector<int> expected;  // old positions, in their new order
};
TAMVELO_PRINT_CASE_BY_NAME(MoveCase)

class MoveTabsTest : public BrowserTabManagerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTabsTest, MovesTheBlockKeepingItsOrder) {
    const auto ids = open(4);
    manager.moveTabs(GetParam().sources, GetParam().destination);
    std::vector<QUuid> expected;
    for (int i : GetParam().expected) expected.push_back(ids[i]);
    EXPECT_EQ(order(), expected);
    EXPECT_EQ(manager.activeTabId(), ids[3]);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTabsTest, ::testing::Values(
    MoveCase{"FirstBeforeLast", {0}, 3, {1, 2, 0, 3}},
    MoveCase{"LastToFront", {3}, 0, {3, 0, 1, 2}},
    MoveCase{"TwoToTheEnd", {0, 2}, 4, {1, 3, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserTabManagerTest, SelectionWrapsAndPositionsCountFromOne) {
    const auto ids = open(3);
    manager.selectNextTab();
    EXPECT_EQ(manager.activeTabId(), ids[0]);
    manager.selectPreviousTab();
    EXPECT_EQ(manager.activeTabId(), ids[2]);
    for (int n : {0, -1, 4}) {
        manager.selectTabAtPosition(n);
        EXPECT_EQ(manager.activeTabId(), ids[2]);
    }
    manager.selectTabAtPosition(1);
    EXPECT_EQ(manager.activeTabId(), ids[0]);
}

TEST_F(BrowserTabManagerTest, DuplicateOpensTheSameAddressLast) {
    const auto first = *manager.createTab(QUrl(QStringLiteral("https://deck.example/a")));
    open(1);
    const auto copy = manager.duplicateTab(first);
    ASSERT_TRUE(copy);
    EXPECT_EQ(manager.tabs().back().url, QUrl(QStringLiteral("https://deck.example/a")));
    EXPECT_EQ(manager.activeTabId(), copy);
    EXPECT_FALSE(manager.duplicateTab(QUuid::createUuid()));
}

TEST(BrowserTabRecordTest, TitlesFallBackToTheHostThenNewTab) {
    browser::BrowserTab tab{QUuid::createUuid(), std::nullopt, QStringLiteral("old"), PresentationPlatform::unknown,
                            false, false, false, std::nullopt, QDateTime::currentDateTimeUtc()};
    BrowserNavigationState state;
    state.currentURL = QUrl(QStringLiteral("https://slides.example/deck"));
    EXPECT_EQ(BrowserTabManager::applyNavigationState(tab, state, PresentationPlatform::revealJS).title,
              QStringLiteral("slides.example"));
    state.currentURL.reset();
    const auto updated = BrowserTabManager::applyNavigationState(tab, state, PresentationPlatform::revealJS);
    EXPECT_EQ(updated.title, QStringLiteral("New Tab"));
    EXPECT_EQ(updated.platform, PresentationPlatform::revealJS);
    EXPECT_EQ(updated.id, tab.id);
}

}  // namespace
}  // namespace tamvelo
