// The tab strip's drag and duplicate on the browser screen's real tabs, and the services quick
// access offers.
#include "TamveloBrowser/BrowserTabManager.h"
#include "TamveloMac/browser/BrowserScreenModel.h"
#include "TamveloMac/browser/BrowserTabStrip.h"
#include "TamveloMac/browser/QuickAccessButton.h"
#include "ViewEngine.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

struct DropCase {
    const char* name;
    QList<double> centres;
    double x;
    int position;
};

class TabDropPosition : public testing::TestWithParam<DropCase> {};

TEST_P(TabDropPosition, CountsTheTabsLeftOfTheDrop) {
    EXPECT_EQ(BrowserTabStrip::dropPosition(GetParam().centres, GetParam().x), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabDropPosition, testing::Values(
    DropCase{"BeforeTheFirst", {100, 300, 500}, 20, 0},
    DropCase{"BetweenFirstAndSecond", {100, 300, 500}, 150, 1},
    DropCase{"OnACentreStaysLeftOfIt", {100, 300, 500}, 300, 1},
    DropCase{"AfterTheLast", {100, 300, 500}, 900, 3},
    DropCase{"NoTabs", {}, 50, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class BrowserTabStripTest : public testing::Test {
protected:
    void SetUp() override {
        QQmlComponent component(&m_engine);
        component.setData("import Tamvelo\nBrowserScreenModel {}", QUrl());
        m_model.reset(qobject_cast<BrowserScreenModel*>(component.create()));
        ASSERT_TRUE(m_model) << component.errorString().toStdString();
        ASSERT_TRUE(m_model->tabManager());
    }
    BrowserTabManager& tabs() { return *m_model->tabManager(); }
    // Opens `count` tabs and gives their ids as text, in strip order.
    QStringList open(int count) {
        for (int i = 0; i < count; ++i) tabs().createTab();
        return order();
    }
    QStringList order() {
        QStringList ids;
        for (const auto& tab : tabs().tabs()) ids << tab.id.toString(QUuid::WithoutBraces);
        return ids;
    }
    // Four 200-wide tabs drawn side by side.
    static QVariantList centres() { return {100.0, 300.0, 500.0, 700.0}; }

    test::ViewEngine m_engine;
    std::unique_ptr<BrowserScreenModel> m_model;
};

struct TabDragCase {
    const char* name;
    int dragged;
    double dropX;
    std::vector<int> order;  // the original positions, after the drop
};

class TabDrag : public BrowserTabStripTest, public testing::WithParamInterface<TabDragCase> {};

TEST_P(TabDrag, MovesTheTabWhereItIsDropped) {
    const QStringList before = open(4);
    m_model->dropTab(before[GetParam().dragged], centres(), GetParam().dropX);
    QStringList expected;
    for (int i : GetParam().order) expected << before[i];
    EXPECT_EQ(order(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabDrag, testing::Values(
    TabDragCase{"FirstToTheEnd", 0, 780, {1, 2, 3, 0}},
    TabDragCase{"LastToTheFront", 3, 10, {3, 0, 1, 2}},
    TabDragCase{"SecondPastTheThird", 1, 560, {0, 2, 1, 3}},
    TabDragCase{"ThirdBeforeTheSecond", 2, 250, {0, 2, 1, 3}},
    TabDragCase{"DroppedOnItsOwnPlace", 1, 320, {0, 1, 2, 3}},
    TabDragCase{"NudgedWithinItsGap", 1, 180, {0, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserTabStripTest, ADropMeasuredOnAnotherListOrAnUnknownTabMovesNothing) {
    const QStringList before = open(4);
    m_model->dropTab(before[0], {100.0, 300.0, 500.0}, 780);  // a tab was closed meanwhile
    m_model->dropTab(QUuid::createUuid().toString(QUuid::WithoutBraces), centres(), 780);
    EXPECT_EQ(order(), before);
}

TEST_F(BrowserTabStripTest, DuplicateOpensTheSameAddressLastAndIsRefusedAtTheLimit) {
    const QUrl deck(QStringLiteral("http://127.0.0.1:9/deck"));
    tabs().createTab(deck);
    const QStringList before = open(1);
    ASSERT_TRUE(m_model->duplicateTab(before[0]));
    ASSERT_EQ(tabs().tabCount(), 3);
    EXPECT_EQ(tabs().tabs().back().url, deck);
    EXPECT_EQ(tabs().activeTabId(), tabs().tabs().back().id);
    EXPECT_FALSE(m_model->duplicateTab(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    open(BrowserTabManager::maxTabs - 3);
    int refusals = 0;
    QObject::connect(&tabs(), &BrowserTabManager::tabLimitReached, [&] { ++refusals; });
    EXPECT_FALSE(m_model->duplicateTab(before[1]));
    EXPECT_EQ(tabs().tabCount(), BrowserTabManager::maxTabs);
    EXPECT_EQ(refusals, 1);
}

TEST(QuickAccessTest, OffersTheEightServicesInGridOrderWithSecureStartPages) {
    const auto& platforms = QuickAccessButton::platforms();
    QStringList ids;
    for (const auto& p : platforms) {
        ids << p.id;
        const QUrl url(p.url);
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << p.url.toStdString();
        EXPECT_FALSE(url.host().isEmpty());
        EXPECT_FALSE(p.title.isEmpty());
        EXPECT_TRUE(p.imageAsset.endsWith(QLatin1String("Icon")));
    }
    EXPECT_EQ(ids, QStringList({"google-slides", "canva", "gamma", "prezi", "pitch", "beautiful-ai", "mentimeter", "visme"}));
    EXPECT_EQ(QUrl(platforms.front().url).path(), QStringLiteral("/presentation"));
    // The views get the same list, once built, with the same titles.
    const QVariantList views = QuickAccessButton::platformsForViews();
    ASSERT_EQ(views.size(), 8);
    EXPECT_EQ(views[3].toMap().value(QStringLiteral("title")).toString(), platforms[3].title);
    EXPECT_EQ(views[7].toMap().value(QStringLiteral("url")).toString(), platforms[7].url);
}

}  // namespace
}  // namespace tamvelo
