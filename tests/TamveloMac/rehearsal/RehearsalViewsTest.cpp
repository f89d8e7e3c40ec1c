// The rehearsal sheet as the program loads it: setup with 15 minutes chosen, the custom chip's
// five-minute steps, running with a slide navigator only for a deck with slides, the summary,
// and Again back to the setup with the choices kept. No presentation: nothing is recorded.
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "TamveloMac/rehearsal/MacRehearsalState.h"
#include "support/RunUntil.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace tamvelo {
namespace {

class RehearsalViewsTest : public test::ViewStyleFixture {
protected:
    void SetUp() override { registerViewStyle(m_engine); }

    std::unique_ptr<QObject> create(const QByteArray& body) {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Tamvelo\n" + body, QUrl(QStringLiteral("qrc:/tests/Rehearsal.qml")));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }
    // Through the visual tree, which also holds what repeaters made.
    static QQuickItem* named(QObject* root, const char* name) {
        auto* item = qobject_cast<QQuickItem*>(root);
        if (!item) return nullptr;
        if (item->objectName() == QLatin1String(name)) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = named(child, name)) return found;
        return nullptr;
    }
    static void press(QObject* root, const char* name) {
        QObject* button = named(root, name);
        ASSERT_TRUE(button) << name;
        QMetaObject::invokeMethod(button, "clicked");
    }

    test::ViewEngine m_engine;
};

TEST_F(RehearsalViewsTest, TheSheetAtItsOwnSizeShowsTheWholeSetupAboveTheStartButton) {
    auto window = create("Window { visible: true; width: sheet.implicitWidth; height: sheet.implicitHeight\n"
                         "  MacRehearsalView { id: sheet; anchors.fill: parent; presentationName: \"Deck\" } }");
    auto* shown = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(shown);
    QQuickItem* paceAlerts = named(shown->contentItem(), "paceAlertsSwitch");
    QQuickItem* start = named(shown->contentItem(), "startRehearsalButton");
    ASSERT_TRUE(paceAlerts && start);
    ASSERT_TRUE(test::runUntil([&] { return start->height() > 0 && paceAlerts->height() > 0; }, 5000));
    QCoreApplication::processEvents();
    const QRectF row = paceAlerts->mapRectToScene(QRectF(0, 0, paceAlerts->width(), paceAlerts->height()));
    const QRectF button = start->mapRectToScene(QRectF(0, 0, start->width(), start->height()));
    EXPECT_LE(row.bottom(), button.top()) << "the pace alerts row lies under the footer, cut by the scroll view";
}

TEST_F(RehearsalViewsTest, SetupRunningSummaryAndAgain) {
    for (const int slides : {0, 3}) {
        auto view = create("MacRehearsalView { width: 520; height: 560; presentationName: \"Deck\"; totalSlides: " +
                           QByteArray::number(slides) + " }");
        ASSERT_TRUE(view);
        auto* state = view->property("rehearsalState").value<MacRehearsalState*>();
        ASSERT_TRUE(state);
        EXPECT_EQ(view->property("screen").toString(), QStringLiteral("setup"));
        EXPECT_EQ(state->targetMinutes(), 15);
        EXPECT_TRUE(state->paceAlerts());
        for (const int expected : {20, 25}) {  // 15 + 5 is a preset, 20 + 5 a custom value
            press(view.get(), "customDurationChip");
            EXPECT_EQ(state->targetMinutes(), expected);
        }
        state->setTargetMinutes(120);
        press(view.get(), "customDurationChip");
        EXPECT_EQ(state->targetMinutes(), 5);

        press(view.get(), "startRehearsalButton");
        EXPECT_EQ(view->property("screen").toString(), QStringLiteral("running"));
        EXPECT_EQ(state->totalSlides(), slides);
        EXPECT_FALSE(state->recording());
        EXPECT_EQ(named(view.get(), "rehearsalSlideNavigator")->isVisible(), slides > 0);
        press(view.get(), "rehearsalNextSlide");
        EXPECT_EQ(state->currentSlide(), slides > 0 ? 2 : 0);
        press(view.get(), "rehearsalPauseButton");
        EXPECT_TRUE(state->isPaused());
        EXPECT_EQ(view->property("screen").toString(), QStringLiteral("running"));
        press(view.get(), "rehearsalStopButton");
        EXPECT_EQ(view->property("screen").toString(), QStringLiteral("summary"));
        press(view.get(), "rehearseAgainButton");
        EXPECT_EQ(view->property("screen").toString(), QStringLiteral("setup"));
        EXPECT_EQ(state->targetMinutes(), 5);
        EXPECT_EQ(state->currentSlide(), slides > 0 ? 1 : 0);
    }
}

TEST_F(RehearsalViewsTest, HistoryOfADeckTheLibraryDoesNotKnowIsEmpty) {
    auto view = create("MacSessionHistoryView { width: 760; height: 560; presentationName: \"Deck\" }");
    ASSERT_TRUE(view);
    EXPECT_TRUE(named(view.get(), "sessionHistoryEmpty")->isVisible());
    EXPECT_FALSE(named(view.get(), "sessionHistorySplit")->isVisible());
}

}  // namespace
}  // namespace tamvelo
