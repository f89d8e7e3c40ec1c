// Joining the owner's live audience from a shared deck's page, through the main window's own
// audience side, against the running stand-in: only a recipient whose share is accepted joins,
// and only while the owner's session runs; the join lands in the window's viewer pane, which
// then follows the owner's slide, as a join by code does. Everyone else gets a failure for the
// page to show, and the window keeps its content. The page itself offers the join only while
// the owner presents, and shows a failed one in its session card.
#include "../TamveloData/LiveSessionTestSupport.h"
#include "MainWindowFixture.h"
#include "TamveloData/CoPresenterControlService.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sessions/MacViewerSessionModel.h"
#include "TamveloMac/sharing/CoPresenterControls.h"

#include <QSignalSpy>
#include <QTest>

namespace tamvelo::test {
namespace {

enum class Share { accepted, pending, removed, none };

struct JoinCase {
    const char* name;
    Share share;
    bool ownerLive;
    bool joins;
};

class SharedDeckJoinTest : public MainWindowFixture {
protected:
    void TearDown() override {
        shown.reset();
        MainWindowFixture::TearDown();
    }

    // The first visible item named `name` in the shown window, sheets included.
    QQuickItem* shownNamed(const QString& name, QQuickItem* item = nullptr) const {
        if (!item) item = shown->contentItem();
        if (!item->isVisible()) return nullptr;
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = shownNamed(name, child)) return found;
        return nullptr;
    }
    static QQuickItem* ofType(QQuickItem* item, const char* type) {
        if (QByteArray(item->metaObject()->className()).startsWith(type)) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = ofType(child, type)) return found;
        return nullptr;
    }
    void click(QQuickItem* item) {
        QTest::mouseClick(shown.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    std::unique_ptr<QQuickWindow> shown;
};

TEST_F(SharedDeckJoinTest, OnlyAnAcceptedShareJoinsTheRunningSessionAndLandsInTheViewerPane) {
    const JoinCase cases[] = {
        {"AcceptedWhileTheOwnerPresents", Share::accepted, true, true},
        {"AcceptedWithNothingLive", Share::accepted, false, false},
        {"PendingInvitation", Share::pending, true, false},
        {"RemovedShare", Share::removed, true, false},
        {"Stranger", Share::none, true, false},
    };
    MacViewerSessionModel* audience = wiring->viewerSession();
    ASSERT_TRUE(audience);
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestUser owner = makeSignedInUser(QStringLiteral("Olga Owner"));
        const PresentationDTO deck = makeDeck(*owner.client, owner.id(), QStringLiteral("Live deck"));
        if (c.share != Share::none) {
            const QUuid shareId = awaitTask(SharesRepository(*owner.client).createShare(deck.id, user.id(), ShareRole::viewer)).id;
            if (c.share != Share::pending) awaitTask(SharesRepository(*user.client).acceptShare(shareId));
            if (c.share == Share::removed) awaitTask(SharesRepository(*owner.client).deleteShare(shareId));
        }
        LiveSessionRepository presenter(*owner.client);
        std::optional<LiveSessionDTO> session;
        if (c.ownerLive) {
            const LiveSessionDTO::Insert insert{deck.id, owner.id(), QStringLiteral("Live deck"), 12, true, false};
            session = awaitTask(presenter.createSessionWithCode(insert)).first;
        }

        QSignalSpy failed(audience, &MacViewerSessionModel::joinFailed);
        const QString id = upperUUIDString(deck.id);
        audience->joinPresentation(id);
        audience->joinPresentation(id);  // a second press while the first runs does nothing
        ASSERT_TRUE(waitUntil([&] { return audience->isJoined() || failed.count() > 0; }));
        EXPECT_EQ(audience->isJoined(), c.joins);
        if (!c.joins) {
            ASSERT_EQ(failed.count(), 1);
            EXPECT_EQ(failed[0][0].toString(), id);
            EXPECT_FALSE(failed[0][1].toString().isEmpty());
            EXPECT_NE(view().contentPane(), QStringLiteral("viewerSession"));
            continue;
        }
        EXPECT_EQ(view().contentPane(), QStringLiteral("viewerSession"));
        EXPECT_EQ(audience->displayName(), QStringLiteral("Live deck"));
        EXPECT_EQ(audience->totalSlides(), 12);
        awaitTask(presenter.updatePresenterState(session->id, 5, true, std::nullopt, std::nullopt));
        EXPECT_TRUE(waitUntil([&] { return audience->currentSlide() == 5; }));
        const QList<SessionParticipantDTO> participants = awaitTask(presenter.fetchParticipants(session->id));
        EXPECT_EQ(participants.size(), 1);
        // Leaving returns the window to its content.
        audience->leave();
        ASSERT_TRUE(waitUntil([&] { return !audience->isJoined(); }));
        EXPECT_NE(view().contentPane(), QStringLiteral("viewerSession"));
        EXPECT_EQ(failed.count(), 0);
    }
}

TEST_F(SharedDeckJoinTest, ThePageOffersTheJoinWhileTheOwnerPresentsAndShowsAFailedOne) {
    TestUser owner = makeSignedInUser(QStringLiteral("Olga Owner"));
    const PresentationDTO deck = makeDeck(*owner.client, owner.id(), QStringLiteral("Quarterly"));
    const QUuid shareId = awaitTask(SharesRepository(*owner.client).createShare(deck.id, user.id(), ShareRole::viewer)).id;
    awaitTask(SharesRepository(*user.client).acceptShare(shareId));
    SharingService sharing(*user.client, DeviceType::macos);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sharing", &sharing);
    CoPresenterControls controls(user.client.get());
    CoPresenterControls::registerWithQml(controls);
    awaitTask(sharing.loadAll(false));
    shown = showMainView();
    view().setSelectedSectionText(QStringLiteral("sharedWithMe"));
    QQuickItem* hub = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (hub = named("sharedPane")) != nullptr; }));
    // The owner chosen in the contacts, then the deck in the owner's detail.
    QQuickItem* person = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (person = ofType(hub, "MacContactRow")) != nullptr && person->isVisible(); }));
    click(person);
    QQuickItem* deckRow = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (deckRow = shownNamed(QStringLiteral("contactPresentationRow"))) != nullptr; }));
    EXPECT_EQ(shownNamed(QStringLiteral("contactDetailName"))->property("text").toString(), QStringLiteral("Olga Owner"));
    click(deckRow);

    QQuickItem* page = nullptr;
    CoPresenterControlService* status = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = shownNamed(QStringLiteral("sharedWithMeDetail"));
        status = page ? page->property("control").value<CoPresenterControlService*>() : nullptr;
        return status && !status->isLoading();
    }));
    const QString id = upperUUIDString(deck.id);
    auto reloadStatus = [&] {
        status->loadStatusFor(id, true);
        return waitUntil([&] { return !status->isLoading(); });
    };
    // Nothing live: no session card, no join.
    EXPECT_FALSE(shownNamed(QStringLiteral("joinAudienceButton")));

    LiveSessionRepository presenter(*owner.client);
    const LiveSessionDTO::Insert insert{deck.id, owner.id(), QStringLiteral("Quarterly"), 12, true, false};
    const LiveSessionDTO first = awaitTask(presenter.createSessionWithCode(insert)).first;
    ASSERT_TRUE(reloadStatus());
    QQuickItem* join = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (join = shownNamed(QStringLiteral("joinAudienceButton"))) != nullptr; }));

    // The owner stops before the next status read: the join fails and the card says why.
    awaitTask(presenter.endSession(first.id));
    click(join);
    QQuickItem* error = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (error = shownNamed(QStringLiteral("sessionError"))) != nullptr; }));
    EXPECT_FALSE(error->property("text").toString().isEmpty());
    EXPECT_EQ(view().contentPane(), QStringLiteral("sharedWithMe"));

    // Presenting again: the join lands in the window's viewer pane.
    awaitTask(presenter.createSessionWithCode(insert));
    ASSERT_TRUE(reloadStatus());
    ASSERT_TRUE(waitUntil([&] { return (join = shownNamed(QStringLiteral("joinAudienceButton"))) != nullptr; }));
    click(join);
    ASSERT_TRUE(waitUntil([&] { return view().contentPane() == u"viewerSession"; }));
    QQuickItem* followed = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (followed = named("viewerPresentationName")) != nullptr; }));
    EXPECT_EQ(followed->property("text").toString(), QStringLiteral("Quarterly"));
    wiring->viewerSession()->leave();
    ASSERT_TRUE(waitUntil([&] { return !wiring->viewerSession()->isJoined(); }));
}

}  // namespace
}  // namespace tamvelo::test
