// Joining the owner's live audience from a shared deck's page, against the running stand-in:
// the page's own audience side joins only for a recipient whose share is accepted, and only
// while the owner's session runs; it then follows the owner's slide in the page, while the
// window keeps its content. Everyone else gets a failure for the page to show. The page offers
// the join only while the owner presents, leaves from its Leave button, and leaves the session
// when it goes, as when its sheet is closed with Escape.
#include "../TamveloData/LiveSessionTestSupport.h"
#include "MainWindowFixture.h"
#include "TamveloData/CoPresenterControlService.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/UUIDString.h"
#include "TamveloMac/sessions/MacViewerSessionModel.h"
#include "TamveloMac/sharing/CoPresenterControls.h"
#include "TamveloMac/sharing/SharedDeckAudience.h"

#include <QPointer>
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

    // Waits for `object` to be deleted; a deletion asked for outside any event loop's turn
    // waits for its deferred-delete event to be sent.
    static bool deleted(const QPointer<SharedDeckAudience>& object) {
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return object.isNull();
        });
    }

    std::unique_ptr<QQuickWindow> shown;
};

TEST_F(SharedDeckJoinTest, OnlyAnAcceptedShareJoinsTheRunningSessionAndTheWindowKeepsItsContent) {
    const JoinCase cases[] = {
        {"AcceptedWhileTheOwnerPresents", Share::accepted, true, true},
        {"AcceptedWithNothingLive", Share::accepted, false, false},
        {"PendingInvitation", Share::pending, true, false},
        {"RemovedShare", Share::removed, true, false},
        {"Stranger", Share::none, true, false},
    };
    CoPresenterControls controls(*user.client);
    const QString paneBefore = view().contentPane();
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

        auto page = std::make_unique<QObject>();
        QPointer<SharedDeckAudience> audience = controls.makeAudience(page.get());
        ASSERT_TRUE(audience);
        const QString id = upperUUIDString(deck.id);
        audience->join(id);
        audience->join(id);  // a second press while the first runs does nothing
        ASSERT_TRUE(waitUntil([&] { return audience->isJoined() || !audience->error().isEmpty(); }));
        EXPECT_EQ(audience->isJoined(), c.joins);
        EXPECT_EQ(view().contentPane(), paneBefore);
        EXPECT_FALSE(wiring->viewerSession()->isJoined());
        if (!c.joins) {
            page.reset();
            ASSERT_TRUE(deleted(audience));
            continue;
        }
        EXPECT_TRUE(audience->error().isEmpty());
        EXPECT_EQ(audience->totalSlides(), 12);
        awaitTask(presenter.updatePresenterState(session->id, 5, true, std::nullopt, std::nullopt));
        EXPECT_TRUE(waitUntil([&] { return audience->currentSlide() == 5; }));
        EXPECT_EQ(awaitTask(presenter.fetchParticipants(session->id)).size(), 1);
        EXPECT_EQ(view().contentPane(), paneBefore);
        // The page gone: the session is left and the audience side goes with it.
        page.reset();
        ASSERT_TRUE(deleted(audience));
        EXPECT_TRUE(awaitTask(presenter.fetchParticipants(session->id)).isEmpty());
    }
}

TEST_F(SharedDeckJoinTest, ThePageJoinsFollowsAndLeavesInsideItselfAndEscapeClosesItsSheet) {
    TestUser owner = makeSignedInUser(QStringLiteral("Olga Owner"));
    const PresentationDTO deck = makeDeck(*owner.client, owner.id(), QStringLiteral("Quarterly"));
    const QUuid shareId = awaitTask(SharesRepository(*owner.client).createShare(deck.id, user.id(), ShareRole::viewer)).id;
    awaitTask(SharesRepository(*user.client).acceptShare(shareId));
    SharingService sharing(*user.client, DeviceType::macos);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sharing", &sharing);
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
    auto* audience = page->property("audience").value<SharedDeckAudience*>();
    ASSERT_TRUE(audience);
    const QString id = upperUUIDString(deck.id);
    auto reloadStatus = [&] {
        status->loadStatusFor(id, true);
        return waitUntil([&] { return !status->isLoading(); });
    };
    auto shownButton = [&](const char* name) {
        QQuickItem* found = nullptr;
        return waitUntil([&] { return (found = shownNamed(QString::fromLatin1(name))) != nullptr; }) ? found : nullptr;
    };
    // Nothing live: no session card, no join.
    EXPECT_FALSE(shownNamed(QStringLiteral("joinAudienceButton")));

    LiveSessionRepository presenter(*owner.client);
    const LiveSessionDTO::Insert insert{deck.id, owner.id(), QStringLiteral("Quarterly"), 12, true, false};
    const LiveSessionDTO first = awaitTask(presenter.createSessionWithCode(insert)).first;
    ASSERT_TRUE(reloadStatus());
    QQuickItem* join = shownButton("joinAudienceButton");
    ASSERT_TRUE(join);

    // The owner stops before the next status read: the join fails and the card says why.
    awaitTask(presenter.endSession(first.id));
    click(join);
    QQuickItem* error = shownButton("sessionError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(), audience->error());
    EXPECT_FALSE(audience->error().isEmpty());
    EXPECT_EQ(view().contentPane(), QStringLiteral("sharedWithMe"));

    // Presenting again: the join is shown in the page, which follows the owner's slide.
    const LiveSessionDTO second = awaitTask(presenter.createSessionWithCode(insert)).first;
    ASSERT_TRUE(reloadStatus());
    ASSERT_TRUE((join = shownButton("joinAudienceButton")));
    click(join);
    ASSERT_TRUE(shownButton("joinedAudienceRow"));
    EXPECT_FALSE(shownNamed(QStringLiteral("joinAudienceButton")));
    EXPECT_FALSE(shownNamed(QStringLiteral("sessionError")));
    awaitTask(presenter.updatePresenterState(second.id, 5, true, std::nullopt, std::nullopt));
    EXPECT_TRUE(waitUntil([&] { return audience->currentSlide() == 5; }));
    ASSERT_TRUE(reloadStatus());
    QQuickItem* position = shownButton("slidePosition");
    ASSERT_TRUE(position);
    EXPECT_EQ(position->property("text").toString(), QStringLiteral("5 / 12"));
    // It sits at the card's trailing edge, in line with the Leave button below it.
    QQuickItem* leave = shownButton("leaveAudienceButton");
    ASSERT_TRUE(leave);
    EXPECT_NEAR(position->mapToScene(QPointF(position->width(), 0)).x(), leave->mapToScene(QPointF(leave->width(), 0)).x(), 1.0);
    // The owner moves on: the page shows the audience's slide as it comes, not the status read
    // every 8 s; and its Leave is told apart from the share's by name.
    awaitTask(presenter.updatePresenterState(second.id, 7, true, std::nullopt, std::nullopt));
    ASSERT_TRUE(waitUntil([&] { return audience->currentSlide() == 7; }));
    EXPECT_EQ(status->property("currentSlide").toLongLong(), 5);  // the last status read
    EXPECT_EQ(position->property("text").toString(), QStringLiteral("7 / 12"));
    QQuickItem* leaveShare = shownButton("leaveShareButton");
    ASSERT_TRUE(leaveShare);
    EXPECT_NE(leave->property("title").toString(), leaveShare->property("title").toString());
    EXPECT_EQ(view().contentPane(), QStringLiteral("sharedWithMe"));
    EXPECT_FALSE(wiring->viewerSession()->isJoined());
    EXPECT_EQ(awaitTask(presenter.fetchParticipants(second.id)).size(), 1);

    // Leave: the join button returns and the owner's audience is empty.
    click(leave);
    ASSERT_TRUE((join = shownButton("joinAudienceButton")));
    EXPECT_TRUE(awaitTask(presenter.fetchParticipants(second.id)).isEmpty());

    // Joined again, then Escape closes the sheet, and the page's going leaves the session.
    click(join);
    ASSERT_TRUE(shownButton("joinedAudienceRow"));
    EXPECT_EQ(awaitTask(presenter.fetchParticipants(second.id)).size(), 1);
    QPointer<SharedDeckAudience> watched(audience);
    QTest::keyClick(shown.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shownNamed(QStringLiteral("sharedWithMeDetail")) == nullptr; }));
    ASSERT_TRUE(deleted(watched));
    EXPECT_TRUE(awaitTask(presenter.fetchParticipants(second.id)).isEmpty());
    EXPECT_EQ(view().contentPane(), QStringLiteral("sharedWithMe"));
}

}  // namespace
}  // namespace tamvelo::test
