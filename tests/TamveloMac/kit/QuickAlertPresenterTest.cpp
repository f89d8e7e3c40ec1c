// The services' alerts as a modal Qt Quick window on the offscreen platform: what it shows,
// which answer each way of leaving it gives, and alerts waiting their turn.
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/kit/QuickAlertPresenter.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"

#include "support/TestSupport.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

AlertRequest request(const QString& title, QStringList buttons) {
    AlertRequest r;
    r.title = title;
    r.message = QStringLiteral("<b>plain</b> text");
    r.buttons = std::move(buttons);
    return r;
}

// Items by object name through the visual tree, where repeated items live.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

class Alerts : public test::ViewStyleFixture {
protected:
    void SetUp() override { registerViewStyle(engine); }
    QQuickItem* item(const char* name) const { return findItem(alerts.window()->contentItem(), QLatin1String(name)); }
    QString shownText(const char* name) const {  // a label's text or a button's title
        QQuickItem* found = item(name);
        if (!found) return QStringLiteral("<missing>");
        const QVariant title = found->property("title");
        return title.isValid() ? title.toString() : found->property("text").toString();
    }

    test::ViewEngine engine;
    QuickAlertPresenter alerts{engine, QmlTypes::viewsRoot()};
    std::vector<int> answers;
    std::function<void(int)> record = [this](int chosen) { answers.push_back(chosen); };
};

TEST_F(Alerts, showsTheAlertAndReportsTheButtonChosen) {
    alerts.present(request(QStringLiteral("Allow access"), {QStringLiteral("Open Settings"), QStringLiteral("Cancel")}),
                   record);
    ASSERT_TRUE(alerts.window());
    EXPECT_TRUE(alerts.window()->isVisible());
    EXPECT_EQ(alerts.window()->modality(), Qt::ApplicationModal);
    EXPECT_EQ(shownText("alertTitle"), QStringLiteral("Allow access"));
    EXPECT_EQ(shownText("alertMessage"), QStringLiteral("<b>plain</b> text"));
    EXPECT_EQ(shownText("alertButton0"), QStringLiteral("Open Settings"));
    EXPECT_EQ(shownText("alertButton1"), QStringLiteral("Cancel"));

    QQuickItem* open = item("alertButton0");
    ASSERT_TRUE(open);
    QMetaObject::invokeMethod(open, "clicked");
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_FALSE(alerts.window()->isVisible());
    EXPECT_FALSE(alerts.isShowing());
}

struct AnswerCase {
    const char* name;
    QStringList buttons;
    std::function<void(QuickAlertPresenter&)> leave;
    int expected;
};
TAMVELO_PRINT_CASE_BY_NAME(AnswerCase)

class AlertAnswers : public Alerts, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswers, leavingTheAlertGivesOneAnswer) {
    alerts.present(request(QStringLiteral("Title"), GetParam().buttons), record);
    ASSERT_TRUE(alerts.window());
    GetParam().leave(alerts);
    EXPECT_EQ(answers, std::vector<int>{GetParam().expected});
    alerts.choose(0);  // nothing on screen any more: no second answer
    EXPECT_EQ(answers.size(), 1u);
}

// Window shortcuts answer once the alert window is the active one.
void pressOn(QuickAlertPresenter& alerts, Qt::Key key) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(alerts.window()));
    QTest::keyClick(alerts.window(), key);
}

const QStringList kTwo{QStringLiteral("Go"), QStringLiteral("Stop")};

INSTANTIATE_TEST_SUITE_P(
    Ways, AlertAnswers,
    testing::Values(AnswerCase{"secondButton", kTwo, [](auto& a) { a.choose(1); }, 1},
                    AnswerCase{"indexPastTheEndCancels", kTwo, [](auto& a) { a.choose(7); }, 1},
                    AnswerCase{"negativeIndexCancels", kTwo, [](auto& a) { a.choose(-1); }, 1},
                    AnswerCase{"closingTheWindowCancels", kTwo, [](auto& a) { a.window()->close(); }, 1},
                    AnswerCase{"escapeCancels", kTwo, [](auto& a) { pressOn(a, Qt::Key_Escape); }, 1},
                    AnswerCase{"returnTakesTheDefault", kTwo, [](auto& a) { pressOn(a, Qt::Key_Return); }, 0},
                    AnswerCase{"withoutButtonsOneOk", {}, [](auto& a) { a.choose(3); }, 0}));

TEST_F(Alerts, withoutButtonsTheAlertOffersOk) {
    alerts.present(request(QStringLiteral("Done"), {}), record);
    EXPECT_EQ(alerts.buttons().size(), 1);
}

TEST_F(Alerts, laterAlertsWaitAndFollowInOrder) {
    alerts.present(request(QStringLiteral("First"), kTwo), [this](int c) { answers.push_back(10 + c); });
    alerts.present(request(QStringLiteral("Second"), kTwo), [this](int c) { answers.push_back(20 + c); });
    EXPECT_EQ(alerts.title(), QStringLiteral("First"));
    EXPECT_EQ(alerts.waitingCount(), 1u);

    alerts.choose(1);
    EXPECT_EQ(alerts.title(), QStringLiteral("Second"));
    EXPECT_TRUE(alerts.window()->isVisible());
    EXPECT_EQ(shownText("alertTitle"), QStringLiteral("Second"));
    alerts.choose(0);
    EXPECT_EQ(answers, (std::vector<int>{11, 20}));
    EXPECT_FALSE(alerts.window()->isVisible());
}

TEST_F(Alerts, anAnswerMayPresentTheNextAlert) {
    alerts.present(request(QStringLiteral("First"), kTwo), [this](int) {
        alerts.present(request(QStringLiteral("Follow-up"), kTwo), record);
    });
    alerts.choose(0);
    EXPECT_TRUE(alerts.isShowing());
    EXPECT_EQ(alerts.title(), QStringLiteral("Follow-up"));
    EXPECT_TRUE(alerts.window()->isVisible());
}

// The application releases its engine before its services: an alert asked for after that is
// cancelled instead of waiting for an answer that cannot come.
TEST(AlertsAfterTheEngine, anAlertWithoutAnEngineIsCancelled) {
    auto engine = std::make_unique<test::ViewEngine>();
    QuickAlertPresenter alerts(*engine, QmlTypes::viewsRoot());
    engine.reset();
    std::vector<int> answers;
    alerts.present(request(QStringLiteral("Late"), kTwo), [&](int chosen) { answers.push_back(chosen); });
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_FALSE(alerts.isShowing());
}

}  // namespace
}  // namespace tamvelo
