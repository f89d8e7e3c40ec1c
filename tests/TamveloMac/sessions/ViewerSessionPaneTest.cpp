// The viewer's pane over a live session someone else presents, against the running stand-in:
// the pane follows the presenter's slide, switches and end; the own hand goes up (with the
// question as typed, or at once when the session takes none) and down; leaving is handed to
// the owner; and the view shows each state.
#include "../TamveloData/LiveSessionTestSupport.h"
#include "PresentingWidgetsFixture.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/sessions/MacViewerSessionModel.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace tamvelo::test {
namespace {

TEST(ViewerSessionPaneRulesTest, HandAreaFollowsTheSwitchesThenTheOwnHand) {
    struct Case {
        bool ended, enabled, open, raised;
        const char* area;
    };
    const Case cases[] = {
        {false, false, true, true, "none"},     // no hand raising: nothing, whatever else holds
        {false, false, false, false, "none"},
        {false, true, false, true, "closed"},   // closed while the hand is up: no Lower-hand button
        {false, true, false, false, "closed"},
        {false, true, true, true, "raised"},
        {false, true, true, false, "button"},
        {true, true, true, true, "none"},       // an ended session has no line to stand in
        {true, true, true, false, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MacViewerSessionModel::handAreaFor(c.ended, c.enabled, c.open, c.raised), QString::fromLatin1(c.area))
            << c.ended << c.enabled << c.open << c.raised;
}

// A viewer who joined `setup`'s session by its code, with the window's two services and the pane.
struct JoinedViewer {
    explicit JoinedViewer(const LiveSessionSetup& setup) {
        awaitTask(viewer.join(setup.code, QStringLiteral("macos")));
        EXPECT_TRUE(viewer.isJoined());
        awaitTask(hands.subscribe(setup.session.id));
    }
    ~JoinedViewer() {
        awaitTask(hands.unsubscribe());
        awaitTask(viewer.leave());
    }
    TestUser user = makeSignedInUser(QStringLiteral("Viewer"));
    ViewerSessionService viewer{*user.client};
    HandRaisingService hands{*user.client};
    int leaves = 0;
    MacViewerSessionModel model{viewer, hands, [this] { ++leaves; }};
};

TEST(ViewerSessionPaneBackendTest, FollowsSlidesRaisesWithTheQuestionAsTypedAndSeesTheEnd) {
    LiveSessionSetup setup;  // questions allowed
    LiveSessionRepository presenter(*setup.presenter.client);
    JoinedViewer joined(setup);
    MacViewerSessionModel& model = joined.model;
    EXPECT_EQ(model.displayName(), QStringLiteral("Live deck"));
    EXPECT_EQ(model.totalSlides(), 12);
    EXPECT_EQ(model.handArea(), QStringLiteral("button"));

    for (const qint64 slide : {3, 7, 2}) {
        awaitTask(presenter.updatePresenterState(setup.session.id, slide, true, std::nullopt, std::nullopt));
        ASSERT_TRUE(waitUntil([&] { return model.currentSlide() == slide; })) << slide;
    }

    // The session takes questions: the button asks first and sends nothing yet.
    model.raiseHandPressed();
    EXPECT_TRUE(model.showRaiseHandSheet());
    QCoreApplication::processEvents();
    EXPECT_TRUE(awaitTask(presenter.fetchRaisedHands(setup.session.id)).isEmpty());
    // Success closes the sheet and forgets the question.
    model.setQuestion(QStringLiteral("Why so?"));
    model.raiseFromSheet();
    ASSERT_TRUE(waitUntil([&] { return model.handArea() == u"raised" && !model.isRaisingHand(); }));
    EXPECT_FALSE(model.showRaiseHandSheet());
    EXPECT_TRUE(model.question().isEmpty());
    EXPECT_EQ(model.myPosition(), 1);
    EXPECT_TRUE(model.queuePositionText().contains(u'1'));
    auto raised = awaitTask(presenter.fetchRaisedHands(setup.session.id));
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised[0].question, std::optional<QString>(QStringLiteral("Why so?")));

    // The presenter closes hand raising while the hand is up: no Lower-hand button until it opens.
    awaitTask(presenter.setHandRaisingOpen(setup.session.id, false));
    ASSERT_TRUE(waitUntil([&] { return model.handArea() == u"closed"; }));
    awaitTask(presenter.setHandRaisingOpen(setup.session.id, true));
    ASSERT_TRUE(waitUntil([&] { return model.handArea() == u"raised"; }));
    model.lowerHand();
    ASSERT_TRUE(waitUntil([&] { return model.handArea() == u"button" && !model.isLoweringHand(); }));
    EXPECT_TRUE(awaitTask(presenter.fetchRaisedHands(setup.session.id)).isEmpty());

    // The end shows; the pane stays until the user leaves, which is the owner's to do.
    awaitTask(presenter.endSession(setup.session.id));
    ASSERT_TRUE(waitUntil([&] { return model.sessionEnded(); }));
    EXPECT_TRUE(joined.viewer.isJoined());
    model.leave();
    EXPECT_EQ(joined.leaves, 1);
}

TEST(ViewerSessionPaneBackendTest, WithoutQuestionsTheButtonRaisesAtOnceAndCancelForgetsTheQuestion) {
    LiveSessionSetup setup(false);
    LiveSessionRepository presenter(*setup.presenter.client);
    JoinedViewer joined(setup);
    MacViewerSessionModel& model = joined.model;
    model.setQuestion(QStringLiteral("kept?"));
    model.cancelRaiseSheet();
    EXPECT_TRUE(model.question().isEmpty());

    model.raiseHandPressed();
    EXPECT_FALSE(model.showRaiseHandSheet());
    ASSERT_TRUE(waitUntil([&] { return model.handArea() == u"raised" && !model.isRaisingHand(); }));
    const auto raised = awaitTask(presenter.fetchRaisedHands(setup.session.id));
    ASSERT_EQ(raised.size(), 1);
    EXPECT_FALSE(raised[0].question);
}

class ViewerSessionViewTest : public PresentingWidgetsFixture {
protected:
    // The pane in a window of its own (its confirmation needs one), gone with the window.
    std::unique_ptr<QQuickWindow> show(MacViewerSessionModel& model) {
        auto window = std::make_unique<QQuickWindow>();
        window->resize(700, 600);
        QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("sessions/MacViewerSessionView.qml")));
        view = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"model", QVariant::fromValue(&model)}}));
        EXPECT_TRUE(view) << component.errorString().toStdString();
        if (!view) return window;
        view->setParentItem(window->contentItem());
        view->setSize(QSizeF(700, 600));
        QObject::connect(window.get(), &QObject::destroyed, view, [item = view] { delete item; });
        window->show();
        return window;
    }
    bool shows(const char* name) const {
        auto* item = view->findChild<QQuickItem*>(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    QQuickItem* view = nullptr;
};

TEST_F(ViewerSessionViewTest, ShowsTheSlideTheHandAndTheEndAndLeavesOnConfirmation) {
    LiveSessionSetup setup(false);
    LiveSessionRepository presenter(*setup.presenter.client);
    JoinedViewer joined(setup);
    const auto window = show(joined.model);
    ASSERT_TRUE(view);

    auto* name = view->findChild<QQuickItem*>(QStringLiteral("viewerPresentationName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Live deck"));
    awaitTask(presenter.updatePresenterState(setup.session.id, 5, true, std::nullopt, std::nullopt));
    auto* counter = view->findChild<QQuickItem*>(QStringLiteral("viewerSlideCounter"));
    ASSERT_TRUE(counter);
    ASSERT_TRUE(waitUntil([&] { return counter->property("current").toInt() == 5; }));
    EXPECT_EQ(counter->property("total").toInt(), 12);

    EXPECT_TRUE(shows("raiseHandButton"));
    EXPECT_FALSE(shows("handRaisedPanel"));
    EXPECT_FALSE(shows("sessionEndedNotice"));
    QMetaObject::invokeMethod(view->findChild<QQuickItem*>(QStringLiteral("raiseHandButton")), "clicked");
    ASSERT_TRUE(waitUntil([&] { return shows("handRaisedPanel"); }));
    EXPECT_FALSE(shows("raiseHandButton"));
    EXPECT_TRUE(shows("queuePosition"));
    EXPECT_FALSE(shows("handAcknowledged"));
    // The presenter sees the hand: the viewer is told so.
    const auto hands = awaitTask(presenter.fetchRaisedHands(setup.session.id));
    ASSERT_EQ(hands.size(), 1);
    awaitTask(presenter.acknowledgeHand(hands[0].id));
    ASSERT_TRUE(waitUntil([&] { return shows("handAcknowledged"); }));
    EXPECT_TRUE(shows("liveBadge"));

    awaitTask(presenter.endSession(setup.session.id));
    ASSERT_TRUE(waitUntil([&] { return shows("sessionEndedNotice"); }));
    // The pane says only that it ended: no live badge, no hand in a line, no slide the presenter left.
    for (const char* gone : {"liveBadge", "handRaisedPanel", "handAcknowledged", "queuePosition", "raiseHandButton",
                             "viewerSlideCounter"})
        EXPECT_FALSE(shows(gone)) << gone;

    // Leave asks first; only the confirmation's button leaves.
    QMetaObject::invokeMethod(view->findChild<QQuickItem*>(QStringLiteral("leaveSessionButton")), "clicked");
    EXPECT_EQ(joined.leaves, 0);
    auto* dialog = view->findChild<QObject*>(QStringLiteral("leaveSessionConfirmation"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->property("visible").toBool());
    auto* confirm = dialog->findChild<QObject*>(QStringLiteral("confirmLeaveSession"));
    ASSERT_TRUE(confirm);
    QMetaObject::invokeMethod(confirm, "clicked");
    EXPECT_EQ(joined.leaves, 1);
}

}  // namespace
}  // namespace tamvelo::test
