// The deep-link router's flows against the running stand-in: joining through share links that
// are valid, expired, used up, unknown or the user's own; looking up a contact; joining a live
// session by code; and the busy flag and cancellation that hold the flows together.
#include "TamveloData/DeepLinkRouter.h"

#include "DataTestSupport.h"
#include "LibraryTestSupport.h"
#include "LiveSessionTestSupport.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/SharesRepository.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

using FlowAction = DeepLinkRouter::PendingAction;

std::optional<DeepLinkError::Kind> refusal(const DeepLinkRouter& router) {
    if (!router.error()) return std::nullopt;
    try {
        std::rethrow_exception(router.error());
    } catch (const DeepLinkError& error) {
        return error.kind();
    } catch (...) {
        return std::nullopt;
    }
}

enum class LinkState { valid, expired, usedUp, deactivated, unknown, ownersOwn };

struct JoinCase {
    const char* name;
    LinkState state;
    bool previewShown;
    // What the join ends with: joined, refused with a DeepLinkError, or failed (reported).
    enum { joined, refused, failed } outcome;
    std::optional<DeepLinkError::Kind> refusedAs;
};

struct Sharing {
    test::TestUser owner = test::makeSignedInUser(QStringLiteral("Owner Person"));
    test::TestUser recipient = test::makeSignedInUser(QStringLiteral("Recipient Person"));
    PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), QStringLiteral("Linked deck"));
    SharesRepository ownerShares{*owner.client};

    QString token(LinkState state) {
        const auto create = [&](std::optional<QDateTime> expiresAt, std::optional<qint64> maxUses) {
            return test::awaitTask(ownerShares.createShareLink(deck.id, ShareRole::coPresenter, expiresAt, maxUses));
        };
        switch (state) {
        case LinkState::valid:
        case LinkState::ownersOwn: return create(std::nullopt, std::nullopt).token;
        case LinkState::expired: return create(QDateTime::currentDateTimeUtc().addSecs(-3600), std::nullopt).token;
        case LinkState::usedUp: {
            const auto link = create(std::nullopt, 1);
            test::TestUser first = test::makeSignedInUser(QStringLiteral("First Joiner"));
            test::awaitTask(SharesRepository(*first.client).joinViaShareLink(link.token));
            return link.token;
        }
        case LinkState::deactivated: {
            const auto link = create(std::nullopt, std::nullopt);
            test::awaitTask(ownerShares.deactivateShareLink(link.id));
            return link.token;
        }
        case LinkState::unknown: return QStringLiteral("no_such_token_12345");
        }
        return {};
    }
};

class DeepLinkJoinTest : public testing::TestWithParam<JoinCase> {};

TEST_P(DeepLinkJoinTest, PreviewAndJoinFollowWhatTheLinkAllows) {
    const JoinCase& c = GetParam();
    Sharing s;
    const QString token = s.token(c.state);
    BackendClient& joiner = c.state == LinkState::ownersOwn ? *s.owner.client : *s.recipient.client;
    DeepLinkRouter router(joiner);
    test::ReporterScope reporting;
    LogCapture log;
    ASSERT_TRUE(router.handle(QUrl(QStringLiteral("https://auth.tamvelo.app/join/") + token)));

    test::awaitTask(router.loadJoinPreview());
    EXPECT_FALSE(router.isProcessing());
    EXPECT_EQ(router.joinPreview().has_value(), c.previewShown);
    EXPECT_EQ(router.showJoinConfirmation(), c.previewShown);
    if (c.previewShown) {
        EXPECT_EQ(router.joinPreview()->presentationName, QStringLiteral("Linked deck"));
        EXPECT_EQ(router.joinPreview()->role, ShareRole::coPresenter);
        EXPECT_FALSE(router.showError());
    } else {
        EXPECT_EQ(refusal(router), DeepLinkError::Kind::linkExpired);
        EXPECT_TRUE(router.showError());
        EXPECT_EQ(router.errorText(), L10n::localizedNonisolated(QStringLiteral("share.joinError")));
    }

    router.setShowError(false);
    router.setShowJoinConfirmation(true);  // the join runs whatever the preview said
    test::awaitTask(router.joinPresentation());
    EXPECT_FALSE(router.isProcessing());
    switch (c.outcome) {
    case JoinCase::joined:
        ASSERT_TRUE(router.joinResult());
        EXPECT_EQ(router.joinResult()->presentationId, s.deck.id);
        EXPECT_EQ(router.joinResult()->role, ShareRole::coPresenter);
        EXPECT_EQ(router.pendingAction(), std::nullopt);
        EXPECT_TRUE(router.didCompleteJoin());
        EXPECT_TRUE(router.showJoinConfirmation());  // the sheet or reset takes it down
        EXPECT_TRUE(test::awaitTask(SharesRepository(joiner).hasAccess(s.deck.id)));
        break;
    case JoinCase::refused:
        EXPECT_EQ(refusal(router), c.refusedAs);
        EXPECT_TRUE(router.showError());
        EXPECT_FALSE(router.showJoinConfirmation());
        EXPECT_EQ(router.pendingAction(), FlowAction::joinPresentation(token));
        EXPECT_TRUE(reporting.reporter->received.isEmpty());
        break;
    case JoinCase::failed:
        EXPECT_EQ(refusal(router), std::nullopt);
        EXPECT_TRUE(router.error());
        EXPECT_TRUE(router.showError());
        // Still pending and shown: the user may try again.
        EXPECT_EQ(router.pendingAction(), FlowAction::joinPresentation(token));
        EXPECT_TRUE(router.showJoinConfirmation());
        ASSERT_EQ(reporting.reporter->received.size(), 1);
        EXPECT_EQ(reporting.reporter->received[0].value(QStringLiteral("feature")), QStringLiteral("deep-link"));
        EXPECT_EQ(reporting.reporter->received[0].value(QStringLiteral("operation")), QStringLiteral("join-share-link"));
        break;
    }
    if (c.outcome != JoinCase::joined) {
        EXPECT_FALSE(router.didCompleteJoin());
    }
    for (const QString& line : log.messages()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeepLinkJoinTest,
    testing::Values(
        JoinCase{"valid", LinkState::valid, true, JoinCase::joined, std::nullopt},
        // An active link past its date or its uses is found, so the backend's join refuses it.
        JoinCase{"expired", LinkState::expired, false, JoinCase::failed, std::nullopt},
        JoinCase{"usedUp", LinkState::usedUp, false, JoinCase::failed, std::nullopt},
        JoinCase{"deactivated", LinkState::deactivated, false, JoinCase::refused, DeepLinkError::Kind::linkExpired},
        JoinCase{"unknown", LinkState::unknown, false, JoinCase::refused, DeepLinkError::Kind::linkExpired},
        JoinCase{"ownersOwn", LinkState::ownersOwn, true, JoinCase::refused, DeepLinkError::Kind::alreadyHasAccess}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST(DeepLinkFlowsTest, ASecondPreviewOrJoinAfterSuccessDoesNothing) {
    Sharing s;
    const QString token = s.token(LinkState::valid);
    DeepLinkRouter router(*s.recipient.client);
    ASSERT_TRUE(router.handle(QUrl(QStringLiteral("tamvelo://x/join/") + token)));
    test::awaitTask(router.loadJoinPreview());
    const auto preview = router.joinPreview();
    ASSERT_TRUE(preview);
    int changes = 0;
    QObject::connect(&router, &DeepLinkRouter::stateChanged, [&] { ++changes; });
    test::awaitTask(router.loadJoinPreview());  // fetched once per pending link
    EXPECT_EQ(changes, 0);
    test::awaitTask(router.joinPresentation());
    ASSERT_TRUE(router.joinResult());
    changes = 0;
    test::awaitTask(router.joinPresentation());
    test::awaitTask(router.loadJoinPreview());
    EXPECT_EQ(changes, 0);
}

TEST(DeepLinkFlowsTest, OneFlowAtATimeAndACancelledFlowOnlyDropsItsBusyFlag) {
    Sharing s;
    const QString token = s.token(LinkState::valid);
    DeepLinkRouter router(*s.recipient.client);
    ASSERT_TRUE(router.handle(QUrl(QStringLiteral("https://tamvelo.app/join/") + token)));
    CancellationToken cancel;
    auto preview = router.loadJoinPreview(cancel);
    ASSERT_TRUE(router.isProcessing());
    test::awaitTask(router.joinPresentation());  // returns at once while the preview runs
    EXPECT_EQ(router.joinResult(), std::nullopt);
    EXPECT_TRUE(router.isProcessing());
    cancel.cancel();
    test::awaitTask(std::move(preview));
    EXPECT_FALSE(router.isProcessing());
    EXPECT_EQ(router.joinPreview(), std::nullopt);
    EXPECT_FALSE(router.showError());
    EXPECT_TRUE(router.showJoinConfirmation());
}

TEST(DeepLinkFlowsTest, AContactLinkLooksUpItsUserOrSaysNobodyHasThatId) {
    test::TestUser me = test::makeSignedInUser(QStringLiteral("Scanner"));
    test::TestUser them = test::makeSignedInUser(QStringLiteral("Scanned Person"));
    DeepLinkRouter router(*me.client);
    ASSERT_TRUE(router.handle(QUrl(QStringLiteral("tamvelo://contact?id=") + them.id().toString(QUuid::WithoutBraces))));
    test::awaitTask(router.joinPresentation());  // not a share link: nothing happens
    EXPECT_FALSE(router.isProcessing());
    test::awaitTask(router.lookupContact());
    ASSERT_TRUE(router.contactResult());
    EXPECT_EQ(router.contactResult()->userId, them.id());
    EXPECT_EQ(router.contactResult()->displayName, QStringLiteral("Scanned Person"));
    EXPECT_EQ(router.pendingAction(), FlowAction::addContact(them.id()));  // stays pending

    ASSERT_TRUE(router.handle(QUrl(QStringLiteral("tamvelo://contact?id=") + QUuid::createUuid().toString(QUuid::WithoutBraces))));
    EXPECT_EQ(router.contactResult(), std::nullopt);
    test::awaitTask(router.lookupContact());
    EXPECT_EQ(router.contactResult(), std::nullopt);
    EXPECT_EQ(refusal(router), DeepLinkError::Kind::contactNotFound);
    EXPECT_TRUE(router.showError());
    EXPECT_TRUE(router.showContactConfirmation());
}

TEST(DeepLinkFlowsTest, ASessionLinkJoinsTheLiveSessionByItsCode) {
    test::LiveSessionSetup live;
    test::TestUser viewer = test::makeSignedInUser(QStringLiteral("Link Viewer"));
    DeepLinkRouter router(*viewer.client);
    test::ReporterScope reporting;
    LogCapture log;
    ASSERT_TRUE(router.handle(QUrl(QStringLiteral("https://tamvelo.app/s/") + live.code.toLower())));
    EXPECT_EQ(router.pendingAction(), FlowAction::joinSession(live.code));
    test::awaitTask(router.joinLiveSession(QStringLiteral("macos")));
    ASSERT_TRUE(router.sessionJoinResult());
    EXPECT_EQ(router.sessionJoinResult()->sessionId, live.session.id);
    EXPECT_TRUE(router.didCompleteSessionJoin());
    EXPECT_EQ(router.pendingAction(), std::nullopt);

    // A code of the right shape that names no session fails, reported, and stays pending.
    ASSERT_TRUE(router.handle(QUrl(QStringLiteral("tamvelo://session/ZZZZZZ"))));
    test::awaitTask(router.joinLiveSession(std::nullopt));
    EXPECT_TRUE(router.showError());
    EXPECT_EQ(router.pendingAction(), FlowAction::joinSession(QStringLiteral("ZZZZZZ")));
    ASSERT_EQ(reporting.reporter->received.size(), 1);
    EXPECT_EQ(reporting.reporter->received[0].value(QStringLiteral("operation")), QStringLiteral("join-live-session"));
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(live.code, Qt::CaseInsensitive) || line.contains(u"ZZZZZZ")) << line.toStdString();

    router.reset();
    EXPECT_FALSE(router.didCompleteSessionJoin());
    EXPECT_FALSE(router.showError());
    EXPECT_EQ(router.sessionJoinResult(), std::nullopt);
}

}  // namespace
