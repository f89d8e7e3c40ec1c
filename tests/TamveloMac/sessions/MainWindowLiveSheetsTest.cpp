// The sheets over the live audience session and remote control, against the running stand-in:
// joining by code (the upper-cased code, one request per press, the service's failure text,
// closing once joined), the hand-raise queue (order, names, acknowledge, dismiss and clear-all
// reaching the backend), the remote-control pairing sheet (the session's code, its
// countdown on the manual clock, the copy look, the controller rows and ending the session),
// and, as drawn, the empty queue's panel, the session bar's button to it and the name of the
// session code's QR code.
#include "../TamveloData/LiveSessionTestSupport.h"
#include "../TamveloData/RemoteControlTestSupport.h"
#include "HostControlBench.h"
#include "Platform/ManualClock.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/kit/QRCodeImageProvider.h"
#include "TamveloMac/remote/MacMainRemoteControl.h"
#include "TamveloMac/remote/RemoteControlCoordinator.h"
#include "TamveloMac/remote/RemoteControlPairingModel.h"
#include "TamveloMac/sessions/HandRaiseQueueModel.h"
#include "TamveloMac/sessions/MacJoinSessionSheetModel.h"
#include "TamveloMac/sessions/SessionCodeOverlayModel.h"
#include "TamveloMac/sessions/SessionControlBarModel.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/QuickItems.h"

#include <QAccessible>
#include <QClipboard>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tamvelo::test {
namespace {

TEST(JoinSessionSheetBackendTest, JoinsWithTheUpperCasedCodeOnceAndClosesWhenJoined) {
    LiveSessionSetup setup;
    TestUser viewerUser = makeSignedInUser(QStringLiteral("Viewer"));
    ViewerSessionService viewer(*viewerUser.client);
    MacJoinSessionSheetModel sheet(viewer);
    QSignalSpy closed(&sheet, &MacJoinSessionSheetModel::dismissRequested);

    // An unknown but well-formed code: the sheet says the code is not valid and stays open.
    sheet.appear(QString());
    EXPECT_FALSE(sheet.canJoin());
    sheet.setCode(setup.code == QStringLiteral("ZZZZZZ") ? QStringLiteral("YYYYYY") : QStringLiteral("ZZZZZZ"));
    ASSERT_TRUE(sheet.canJoin());
    sheet.join();
    EXPECT_TRUE(sheet.isJoining());
    EXPECT_FALSE(sheet.canJoin());
    ASSERT_TRUE(waitUntil([&] { return !sheet.isJoining(); }));
    EXPECT_FALSE(viewer.isJoined());
    const QString invalidCode = QStringLiteral("That code isn't valid. Check it and try again.");
    ASSERT_TRUE(sheet.errorMessage());
    EXPECT_EQ(*sheet.errorMessage(), invalidCode);
    EXPECT_EQ(closed.size(), 0);

    // The right code once the presenter closed joining: the same, never an item "deleted".
    LiveSessionRepository presenter(*setup.presenter.client);
    awaitTask(presenter.setJoiningAllowed(setup.session.id, false));
    sheet.appear(setup.code);
    sheet.join();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isJoining(); }));
    EXPECT_FALSE(viewer.isJoined());
    ASSERT_TRUE(sheet.errorMessage());
    EXPECT_EQ(*sheet.errorMessage(), invalidCode);
    awaitTask(presenter.setJoiningAllowed(setup.session.id, true));

    // The code from a link, typed in lower case: joined with the capitals; a second press while
    // the first runs sends nothing more.
    sheet.appear(setup.code.toLower());
    EXPECT_EQ(sheet.code(), setup.code.toLower());  // never rewritten
    EXPECT_FALSE(sheet.errorMessage());
    sheet.join();
    sheet.join();
    ASSERT_TRUE(waitUntil([&] { return closed.size() == 1 && !sheet.isJoining(); }));
    EXPECT_TRUE(viewer.isJoined());
    EXPECT_EQ(viewer.sessionId(), setup.session.id);
    EXPECT_FALSE(sheet.errorMessage());
    const auto participants = awaitTask(LiveSessionRepository(*setup.presenter.client).fetchParticipants(setup.session.id));
    EXPECT_EQ(participants.size(), 1);
    awaitTask(viewer.leave());
}

TEST(HandRaiseQueueBackendTest, RowsFollowTheQueueAndActionsReachTheBackend) {
    LiveSessionSetup setup;
    HandRaisingService hands(*setup.presenter.client);
    ManualClock clock;
    std::optional<QUuid> sessionId;
    HandRaiseQueueModel queue(hands, [&] { return sessionId; }, clock);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.hasSession());

    TestUser first = setup.joinedViewer(QStringLiteral("First"));
    TestUser second = setup.joinedViewer(QStringLiteral("Second"));
    awaitTask(LiveSessionRepository(*first.client).raiseHand(setup.session.id, QStringLiteral("Why?"), QStringLiteral("macos")));
    awaitTask(LiveSessionRepository(*second.client).raiseHand(setup.session.id, std::nullopt, std::nullopt));
    awaitTask(hands.subscribe(setup.session.id));
    awaitTask(hands.loadQueue(setup.session.id));
    sessionId = setup.session.id;
    ASSERT_TRUE(queue.hasSession());

    auto rows = queue.rows();
    ASSERT_EQ(rows.size(), 2);
    auto row = [&](int i) { return queue.rows().value(i).toMap(); };
    EXPECT_EQ(row(0).value(QStringLiteral("positionText")).toString(), QStringLiteral("#1"));
    EXPECT_EQ(row(1).value(QStringLiteral("positionText")).toString(), QStringLiteral("#2"));
    EXPECT_EQ(row(0).value(QStringLiteral("question")).toString(), QStringLiteral("Why?"));
    EXPECT_EQ(row(1).value(QStringLiteral("question")).toString(), QString());
    EXPECT_EQ(row(0).value(QStringLiteral("status")).toString(), QStringLiteral("raised"));
    EXPECT_FALSE(row(0).value(QStringLiteral("name")).toString().isEmpty());

    queue.acknowledge(row(0).value(QStringLiteral("id")).toString());
    ASSERT_TRUE(waitUntil([&] { return row(0).value(QStringLiteral("status")).toString() == u"acknowledged"; }));
    queue.dismiss(row(1).value(QStringLiteral("id")).toString());
    ASSERT_TRUE(waitUntil([&] { return row(1).value(QStringLiteral("status")).toString() == u"dismissed"; }));
    const auto stored = awaitTask(LiveSessionRepository(*setup.presenter.client).fetchRaisedHands(setup.session.id));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].status, HandRaiseStatus::acknowledged);
    EXPECT_EQ(stored[1].status, HandRaiseStatus::dismissed);

    // Clear-all without a session sends nothing; with it the queue empties.
    sessionId.reset();
    queue.clearAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.rows().size(), 2);
    sessionId = setup.session.id;
    queue.clearAll();
    ASSERT_TRUE(waitUntil([&] { return queue.isEmpty(); }));
    awaitTask(hands.loadQueue(setup.session.id));
    EXPECT_TRUE(queue.isEmpty());
    awaitTask(hands.unsubscribe());
}

TEST(SessionControlBarBackendTest, SwitchesSendOneRequestAndFollowTheSessionRow) {
    LiveSessionSetup setup(true, false);  // hand raising not offered
    LiveSessionRepository repository(*setup.presenter.client);
    ViewerSessionService viewer(*setup.presenter.client);
    HandRaisingService hands(*setup.presenter.client);
    std::optional<QUuid> sessionId = setup.session.id;
    SessionControlBarModel bar({viewer, hands, repository, [&] { return sessionId; }});
    awaitTask(viewer.subscribeAsPresenter(setup.session));
    setup.joinedViewer();
    ASSERT_TRUE(waitUntil([&] { return viewer.participantCount() == 1; }));
    EXPECT_EQ(bar.viewerCountText(), L10n::localized(QStringLiteral("session.viewerCount.one"), {qint64(1)}));
    ASSERT_TRUE(bar.joiningAllowed());

    bar.updateJoining(false);
    EXPECT_TRUE(bar.isTogglingJoining());
    bar.updateJoining(true);  // dropped while the first runs
    EXPECT_TRUE(bar.joiningAllowed());  // the switch waits for the row
    ASSERT_TRUE(waitUntil([&] { return !bar.isTogglingJoining() && !bar.joiningAllowed(); }));
    const auto row = awaitTask(repository.fetchSession(setup.session.id));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->joiningAllowed);
    EXPECT_FALSE(bar.toggleError());

    // Hand raising is not offered here: flipping it sends nothing.
    EXPECT_FALSE(bar.handRaisingEnabled());
    bar.updateHandRaising(true);
    EXPECT_FALSE(bar.isTogglingHands());
    awaitTask(viewer.unsubscribePresenter());
}

// The queue's panel with no hands up, and the session bar's button that opens it, as drawn: the
// empty state stands in the panel's middle, and the button is as big to hit as the bar's others.
class SessionSheetsViewTest : public ViewStyleFixture {
protected:
    void SetUp() override { registerViewStyle(m_engine); }
    // `type` over `model` in a window of `size`; the window's content holds it.
    std::unique_ptr<QQuickWindow> show(const QString& type, QObject* model, QSize size) {
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import QtQuick\nimport Tamvelo\n%1 { }").arg(type).toUtf8(),
                          QUrl(QStringLiteral("qrc:/tests/Test.qml")));
        auto window = std::make_unique<QQuickWindow>();
        window->resize(size);
        auto* view = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"model", QVariant::fromValue(model)}}));
        EXPECT_TRUE(view) << component.errorString().toStdString();
        if (!view) return window;
        view->setParentItem(window->contentItem());
        view->setSize(size);
        QObject::connect(window.get(), &QObject::destroyed, view, [view] { delete view; });
        window->show();
        settle();
        return window;
    }
    static QRectF boxIn(QQuickItem* item, QQuickItem* in) { return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height())); }

    ViewEngine m_engine;
};

TEST_F(SessionSheetsViewTest, EmptyQueueStandsInTheMiddleAndItsButtonIsBigEnoughToHit) {
    TestUser presenter = makeSignedInUser(QStringLiteral("Presenter"));
    HandRaisingService hands(*presenter.client);
    ViewerSessionService viewer(*presenter.client);
    LiveSessionRepository repository(*presenter.client);
    ManualClock clock;
    const std::optional<QUuid> sessionId = QUuid::createUuid();
    HandRaiseQueueModel queue(hands, [&] { return sessionId; }, clock);

    const auto panelWindow = show(QStringLiteral("HandRaiseQueuePanel"), &queue, QSize(280, 400));
    QQuickItem* panel = panelWindow->contentItem()->childItems().value(0);
    ASSERT_TRUE(panel);
    QQuickItem* empty = findItem(panel, QStringLiteral("queueEmptyText"));
    ASSERT_TRUE(empty && empty->isVisible());
    for (QQuickItem* part : empty->parentItem()->childItems()) {
        if (!part->isVisible() || part->width() == 0) continue;
        // Where its drawing starts in its box: a text drawn narrower than its box keeps to its alignment.
        const double drawn = part->inherits("QQuickText") ? part->property("contentWidth").toDouble() : part->width();
        const int alignment = part->inherits("QQuickText") ? part->property("horizontalAlignment").toInt() : Qt::AlignHCenter;
        const double start = alignment == Qt::AlignHCenter ? (part->width() - drawn) / 2 : alignment == Qt::AlignRight ? part->width() - drawn : 0;
        EXPECT_NEAR(boxIn(part, panel).x() + start + drawn / 2, panel->width() / 2, 1) << part->metaObject()->className();
    }

    SessionControlBarModel barModel({viewer, hands, repository, [&] { return sessionId; }});
    const auto barWindow = show(QStringLiteral("SessionControlBar"), &barModel, QSize(900, 40));
    QQuickItem* bar = barWindow->contentItem()->childItems().value(0);
    ASSERT_TRUE(bar);
    QQuickItem* button = findItem(bar, QStringLiteral("handRaiseQueueButton"));
    QQuickItem* other = findItem(bar, QStringLiteral("sessionViewerCountButton"));
    ASSERT_TRUE(button && other);
    EXPECT_GE(button->height(), other->height());
    EXPECT_GE(button->width(), 24);
}

// The joining switch is on while the audience may join, and its name says that on means open.
TEST_F(SessionSheetsViewTest, TheJoiningSwitchIsOnWhileJoiningIsOpenAndSaysSo) {
    LiveSessionSetup setup;
    LiveSessionRepository repository(*setup.presenter.client);
    ViewerSessionService viewer(*setup.presenter.client);
    HandRaisingService hands(*setup.presenter.client);
    const std::optional<QUuid> sessionId = setup.session.id;
    SessionControlBarModel barModel({viewer, hands, repository, [&] { return sessionId; }});
    awaitTask(viewer.subscribeAsPresenter(setup.session));
    const auto window = show(QStringLiteral("SessionControlBar"), &barModel, QSize(900, 40));
    ASSERT_TRUE(barModel.joiningAllowed());
    QQuickItem* bar = window->contentItem()->childItems().value(0);
    ASSERT_TRUE(bar);
    QQuickItem* joining = findItem(bar, QStringLiteral("joiningSwitch"));
    ASSERT_TRUE(joining);
    EXPECT_TRUE(joining->property("checked").toBool());
    // The text a control's switch is named by.
    EXPECT_EQ(joining->property("text").toString(), QStringLiteral("Open Joining"));
    awaitTask(viewer.unsubscribePresenter());
}

// The session code's card names its QR code for what it is, apart from the sheet that joins.
TEST_F(SessionSheetsViewTest, TheJoinQRCodeIsNamedAsACode) {
    m_engine.addImageProvider(QStringLiteral("qrcode"), new QRCodeImageProvider);
    ManualClock clock;
    SessionCodeOverlayModel overlay({[] { return std::optional<QString>(QStringLiteral("K7M2QX")); }, [] { return qint64(0); }}, clock);
    const auto window = show(QStringLiteral("SessionCodeOverlay"), &overlay, QSize(420, 520));
    QQuickItem* card = window->contentItem()->childItems().value(0);
    ASSERT_TRUE(card);
    QQuickItem* image = findItem(card, QStringLiteral("qrCodeImage"));
    ASSERT_TRUE(image && image->isVisible());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(image);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("QR code to join the session"));
    EXPECT_EQ(read->text(QAccessible::Description), overlay.joinLinkText());
}

TEST(RemoteControlPairingBackendTest, CodeCountdownControllersAndEndingTheSession) {
    ControlBench bench;
    bench.clock.setWallTime(QDateTime::currentDateTimeUtc());
    TestUser host = makeSignedInUser(QStringLiteral("Host"));
    TestUser device = makeSignedInUser(QStringLiteral("Glasses owner"));
    PresentationDTO deckRow = makeDeck(*host.client, host.id(), QStringLiteral("Deck"));
    bench.loadDeck(5, {}, deckRow.id);
    MacMainRemoteControl remote(*host.client, *bench.pcs);
    RemoteControlPairingModel sheet({remote, QStringLiteral("https://glasses.example/app?a=1"), [] { return std::nullopt; }},
                                    bench.clock);
    EXPECT_FALSE(remote.existingCoordinator());
    sheet.appear();
    ASSERT_TRUE(remote.existingCoordinator());  // made when the sheet is first shown
    EXPECT_EQ(sheet.statusName(), QStringLiteral("idle"));

    sheet.startSession();
    ASSERT_TRUE(spinUntil([&] { return sheet.statusName() == u"active"; })) << sheet.errorMessage().toStdString();
    const RemoteControlSession session = *remote.coordinator().status().session;
    EXPECT_EQ(sheet.codeCharacters().join(QString()), session.pairingCode);
    EXPECT_EQ(sheet.glassesPairingURLText(), QStringLiteral("https://glasses.example/app?a=1&code=") + session.pairingCode);

    // The countdown reads the clock once a second.
    bench.clock.setWallTime(session.expiresAt.addSecs(-300));
    bench.clock.advance(1s);
    EXPECT_EQ(sheet.countdownText(), QStringLiteral("04:59"));
    EXPECT_EQ(sheet.expiryText(), L10n::localized(QStringLiteral("remoteControl.pairing.expiresIn"), {QStringLiteral("04:59")}));
    EXPECT_TRUE(sheet.expiryText().contains(QStringLiteral("04:59"))) << sheet.expiryText().toStdString();
    EXPECT_FALSE(sheet.isExpired());
    bench.clock.setWallTime(session.expiresAt.addSecs(-1));
    bench.clock.advance(1s);
    EXPECT_TRUE(sheet.isExpired());
    EXPECT_EQ(sheet.expiryText(), L10n::localized(QStringLiteral("remoteControl.pairing.expired")));
    bench.clock.setWallTime(QDateTime::currentDateTimeUtc());
    bench.clock.advance(1s);

    // Copying puts the code on the clipboard and says so for two seconds.
    ASSERT_TRUE(sheet.copyCode());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), session.pairingCode);
    EXPECT_TRUE(sheet.copied());
    bench.clock.advance(2s);
    EXPECT_FALSE(sheet.copied());

    // Until a device enters the code, its place waits and nobody reads as in control.
    const auto deviceRow = [&] {
        for (const QVariant& g : sheet.grants())
            if (g.toMap().value(QStringLiteral("symbol")).toString() == u"eyeglasses") return g.toMap();
        return QVariantMap();
    };
    ASSERT_TRUE(spinUntil([&] { return !deviceRow().isEmpty(); }));
    EXPECT_EQ(deviceRow().value(QStringLiteral("statusText")).toString(), L10n::localized(QStringLiteral("pairing.status.waiting")));
    EXPECT_FALSE(deviceRow().value(QStringLiteral("isActive")).toBool());
    EXPECT_EQ(deviceRow().value(QStringLiteral("actions")).toString(), QStringLiteral("none"));

    // A paired device then holds control.
    ASSERT_EQ(pairDevice(device, session.pairingCode).status, 200);
    ASSERT_TRUE(spinUntil([&] {
        return deviceRow().value(QStringLiteral("statusText")).toString() ==
               L10n::localized(QStringLiteral("remoteControl.controllers.active"));
    }));

    sheet.endSession();
    ASSERT_TRUE(spinUntil([&] { return sheet.statusName() == u"idle"; }));
    EXPECT_TRUE(sheet.codeCharacters().isEmpty());
    sheet.disappear();
}

}  // namespace
}  // namespace tamvelo::test
