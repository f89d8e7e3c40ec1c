// The shares repository against the running stand-in: every operation, the procedures' answer
// shapes, and the rules of shares, links and contacts as the three people of a share see them.
#include "TamveloData/RepositoryError.h"
#include "TamveloData/SharesRepository.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/BackendError.h"

#include "LibraryTestSupport.h"
#include "PgConnection.h"
#include "TamveloData/UUIDString.h"
#include "support/BackendStandIn.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"

#include <QRegularExpression>

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

// An owner with one deck, a person invited to it, and somebody else.
struct SharedDeck {
    test::TestUser owner = test::makeSignedInUser("Owner Person");
    test::TestUser invitee = test::makeSignedInUser("Invited Person");
    test::TestUser stranger = test::makeSignedInUser("Stranger Person");
    PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Shared deck");
    SharesRepository ownerShares{*owner.client};
    SharesRepository inviteeShares{*invitee.client};
    SharesRepository strangerShares{*stranger.client};
};

TEST(SharingBackendTest, AnInvitationBecomesAShareOnlyWhenTheRecipientAccepts) {
    SharedDeck s;
    LogCapture log;
    const auto share = test::awaitTask(s.ownerShares.createShare(s.deck.id, s.invitee.id(), ShareRole::viewer));
    // Identifiers never reach the log in the clear.
    EXPECT_EQ(log.messages("SharesRepo"), QStringList{"Created share for presentation <private> with user <private>"});
    EXPECT_EQ(share.presentationId, s.deck.id);
    EXPECT_EQ(share.sharedWithUserId, s.invitee.id());
    EXPECT_EQ(share.invitedBy, s.owner.id());
    EXPECT_TRUE(share.isPending());
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchSharesForPresentation(s.deck.id)).size(), 1);
    EXPECT_EQ(test::awaitTask(s.inviteeShares.fetchPendingInvitations()).size(), 1);
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.fetchAcceptedShares()).isEmpty());
    EXPECT_FALSE(test::awaitTask(s.inviteeShares.hasAccess(s.deck.id)));

    const auto items = test::awaitTask(s.inviteeShares.fetchSharedWithMe());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].shareId, share.id);
    EXPECT_EQ(items[0].presentationName, "Shared deck");
    EXPECT_EQ(items[0].sourceFormat, "pdf");
    EXPECT_EQ(items[0].slideCount, 0);
    EXPECT_EQ(items[0].inviterDisplayName, "Owner Person");
    EXPECT_FALSE(items[0].inviterEmail);  // an invitation alone does not give the inviter's address away
    EXPECT_TRUE(items[0].isPending());

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    test::awaitTask(s.inviteeShares.acceptShare(share.id));
    const auto accepted = test::awaitTask(s.inviteeShares.fetchAcceptedShares());
    ASSERT_EQ(accepted.size(), 1);
    ASSERT_TRUE(accepted[0].acceptedAt);
    EXPECT_GE(*accepted[0].acceptedAt, before);
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.fetchPendingInvitations()).isEmpty());
    EXPECT_EQ(test::awaitTask(s.inviteeShares.fetchSharedWithMe())[0].inviterEmail, s.owner.email);  // they share a deck
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.hasAccess(s.deck.id)));
    EXPECT_EQ(test::awaitTask(s.inviteeShares.fetchEffectiveRole(s.deck.id)), ShareRole::viewer);
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchEffectiveRole(s.deck.id)), ShareRole::controller);
    EXPECT_EQ(test::awaitTask(s.strangerShares.fetchEffectiveRole(s.deck.id)), std::nullopt);
    EXPECT_FALSE(test::awaitTask(s.strangerShares.hasAccess(s.deck.id)));

    // Accepting again keeps the first acceptance.
    test::awaitTask(s.inviteeShares.acceptShare(share.id));
    EXPECT_EQ(test::awaitTask(s.inviteeShares.fetchAcceptedShares())[0].acceptedAt, accepted[0].acceptedAt);

    test::awaitTask(s.ownerShares.updateShareRole(share.id, ShareRole::coPresenter));
    const auto details = test::awaitTask(s.ownerShares.fetchShareDetails(s.deck.id));
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details[0].shareId, share.id);
    EXPECT_EQ(details[0].role, ShareRole::coPresenter);
    EXPECT_EQ(details[0].userDisplayName, "Invited Person");
    EXPECT_EQ(details[0].userEmail, s.invitee.email);
    EXPECT_FALSE(details[0].isPending());

    // Leaving deletes the row.
    test::awaitTask(s.inviteeShares.deleteShare(share.id));
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.fetchSharedWithMe()).isEmpty());
    EXPECT_TRUE(test::awaitTask(s.ownerShares.fetchShareDetails(s.deck.id)).isEmpty());
}

TEST(SharingBackendTest, ARoleThatCannotBeGivenIsRefusedBeforeAnyRequest) {
    auto signedOut = test::makeStandInClient();
    SharesRepository shares(*signedOut);
    const QString expected = L10n::localizedNonisolated("error.repository.unsupportedPresentationShareRole");
    const auto expectInvalid = [&](auto task) {
        try {
            test::awaitTask(std::move(task));
            ADD_FAILURE() << "not refused";
        } catch (const RepositoryError& error) {
            EXPECT_EQ(error.kind(), RepositoryError::Kind::invalidData);
            EXPECT_TRUE(error.localizedDescription().contains(expected));
        }
    };
    expectInvalid(shares.createShare(QUuid::createUuid(), QUuid::createUuid(), ShareRole::controller));
    expectInvalid(shares.updateShareRole(QUuid::createUuid(), ShareRole::controller));
    expectInvalid(shares.createShareLink(QUuid::createUuid(), ShareRole::controller, std::nullopt, std::nullopt));
    // Without a session the checked operations stop before their request.
    EXPECT_THROW(test::awaitTask(shares.createShare(QUuid::createUuid(), QUuid::createUuid(), ShareRole::viewer)), RepositoryError);
    EXPECT_THROW(test::awaitTask(shares.hasAccess(QUuid::createUuid())), RepositoryError);
}

TEST(SharingBackendTest, ALinkIsMadeByTheBackendAndPreviewedOnlyWhileUsable) {
    SharedDeck s;
    const auto link = test::awaitTask(s.ownerShares.createShareLink(s.deck.id, ShareRole::viewer, std::nullopt, std::nullopt));
    EXPECT_EQ(link.token.size(), 32);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]+$").match(link.token).hasMatch());
    EXPECT_TRUE(link.isActive);
    EXPECT_EQ(link.useCount, 0);
    EXPECT_EQ(link.createdBy, s.owner.id());
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchShareLinks(s.deck.id)).size(), 1);

    const auto found = test::awaitTask(s.strangerShares.fetchShareLink(link.token));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, link.id);
    const auto preview = test::awaitTask(s.strangerShares.fetchShareLinkPreview(link.token));
    ASSERT_TRUE(preview);
    EXPECT_EQ(*preview, (ShareLinkPreviewDTO{s.deck.id, "Shared deck", "pdf", 0, ShareRole::viewer}));
    // The owner previews their own link too: for the owner, reading it by token notes no opening.
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchShareLinkPreview(link.token)), preview);
    EXPECT_EQ(test::awaitTask(s.strangerShares.fetchShareLink(link.token + "x")), std::nullopt);

    const auto expired = test::awaitTask(s.ownerShares.createShareLink(
        s.deck.id, ShareRole::coPresenter, QDateTime::currentDateTimeUtc().addSecs(-3600), std::nullopt));
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.fetchShareLink(expired.token)));  // active, though expired
    EXPECT_EQ(test::awaitTask(s.inviteeShares.fetchShareLinkPreview(expired.token)), std::nullopt);

    test::awaitTask(s.ownerShares.deactivateShareLink(link.id));
    EXPECT_EQ(test::awaitTask(s.strangerShares.fetchShareLink(link.token)), std::nullopt);
    EXPECT_EQ(test::awaitTask(s.strangerShares.fetchShareLinkPreview(link.token)), std::nullopt);
    test::awaitTask(s.ownerShares.deleteShareLink(link.id));
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchShareLinks(s.deck.id)).size(), 1);
}

bool joinRefused(SharesRepository& shares, const QString& token) {
    try {
        test::awaitTask(shares.joinViaShareLink(token));
        return false;
    } catch (const BackendError&) {
        return true;
    }
}

TEST(SharingBackendTest, JoiningThroughALinkChecksItAndCountsEachNewPersonOnce) {
    SharedDeck s;
    const auto link = test::awaitTask(s.ownerShares.createShareLink(s.deck.id, ShareRole::coPresenter, std::nullopt, 1));
    const auto joined = test::awaitTask(s.inviteeShares.joinViaShareLink(link.token));
    EXPECT_EQ(joined.presentationId, s.deck.id);
    EXPECT_EQ(joined.presentationName, "Shared deck");
    EXPECT_EQ(joined.role, ShareRole::coPresenter);
    const auto items = test::awaitTask(s.inviteeShares.fetchSharedWithMe());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].shareId, joined.shareId);
    EXPECT_EQ(items[0].invitedBy, std::nullopt);  // shared through a link
    EXPECT_FALSE(items[0].isPending());

    // Joining again answers the same share and uses nothing up; the limit stops the next person.
    EXPECT_EQ(test::awaitTask(s.inviteeShares.joinViaShareLink(link.token)).shareId, joined.shareId);
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchShareLinks(s.deck.id))[0].useCount, 1);
    EXPECT_TRUE(joinRefused(s.strangerShares, link.token));
    EXPECT_TRUE(joinRefused(s.ownerShares, link.token));  // already the owner
    EXPECT_TRUE(joinRefused(s.strangerShares, link.token.left(8)));

    const auto expired = test::awaitTask(s.ownerShares.createShareLink(
        s.deck.id, ShareRole::viewer, QDateTime::currentDateTimeUtc().addSecs(-60), std::nullopt));
    EXPECT_TRUE(joinRefused(s.strangerShares, expired.token));
    const auto open = test::awaitTask(s.ownerShares.createShareLink(s.deck.id, ShareRole::viewer, std::nullopt, std::nullopt));
    test::awaitTask(s.ownerShares.deactivateShareLink(open.id));
    EXPECT_TRUE(joinRefused(s.strangerShares, open.token));
    EXPECT_TRUE(test::awaitTask(s.strangerShares.fetchSharedWithMe()).isEmpty());
}

TEST(SharingBackendTest, ConcurrentJoinsNeverPassTheLimit) {
    SharedDeck s;
    const auto link = test::awaitTask(s.ownerShares.createShareLink(s.deck.id, ShareRole::viewer, std::nullopt, 2));
    std::vector<test::TestUser> people;
    for (int i = 0; i < 5; ++i) people.push_back(test::makeSignedInUser("Joiner"));
    std::vector<std::unique_ptr<SharesRepository>> repositories;
    std::vector<QCoro::Task<JoinShareLinkResultDTO>> joins;
    for (auto& person : people) {
        repositories.push_back(std::make_unique<SharesRepository>(*person.client));
        joins.push_back(repositories.back()->joinViaShareLink(link.token));  // all in flight together
    }
    int succeeded = 0;
    for (auto& join : joins) {
        try {
            test::awaitTask(std::move(join));
            ++succeeded;
        } catch (const BackendError&) {
        }
    }
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchShareLinks(s.deck.id))[0].useCount, 2);
}

TEST(SharingBackendTest, RedeemingCountsOnlyForTheOwnerAndOnlyUpToTheLimit) {
    SharedDeck s;
    const auto link = test::awaitTask(s.ownerShares.createShareLink(s.deck.id, ShareRole::viewer, std::nullopt, 1));
    EXPECT_THROW(test::awaitTask(s.strangerShares.redeemShareLink(link.id)), BackendError);
    test::awaitTask(s.ownerShares.redeemShareLink(link.id));
    EXPECT_THROW(test::awaitTask(s.ownerShares.redeemShareLink(link.id)), BackendError);
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchShareLinks(s.deck.id))[0].useCount, 1);
}

TEST(SharingBackendTest, ContactsAreMutualAndAddressesStayHiddenUntilThen) {
    SharedDeck s;
    EXPECT_THROW(test::awaitTask(s.ownerShares.sendContactRequest(s.owner.id())), BackendError);
    test::awaitTask(s.ownerShares.sendContactRequest(s.stranger.id()));
    test::awaitTask(s.ownerShares.sendContactRequest(s.stranger.id()));  // still one request

    const auto sent = test::awaitTask(s.ownerShares.fetchSentContactRequests());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].contactUserId, s.stranger.id());
    EXPECT_EQ(sent[0].displayName, "Stranger Person");
    EXPECT_EQ(sent[0].email, std::nullopt);
    const auto received = test::awaitTask(s.strangerShares.fetchPendingContactRequests());
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].requesterUserId, s.owner.id());
    EXPECT_EQ(received[0].email, std::nullopt);
    EXPECT_TRUE(test::awaitTask(s.ownerShares.fetchContacts()).isEmpty());
    // Only the addressee answers a request.
    EXPECT_THROW(test::awaitTask(s.inviteeShares.acceptContactRequest(received[0].id)), BackendError);
    EXPECT_THROW(test::awaitTask(s.ownerShares.acceptContactRequest(received[0].id)), BackendError);

    test::awaitTask(s.strangerShares.acceptContactRequest(received[0].id));
    const auto ownerContacts = test::awaitTask(s.ownerShares.fetchContacts());
    ASSERT_EQ(ownerContacts.size(), 1);
    EXPECT_EQ(ownerContacts[0].contactUserId, s.stranger.id());
    EXPECT_EQ(ownerContacts[0].email, s.stranger.email);
    ASSERT_EQ(test::awaitTask(s.strangerShares.fetchContacts()).size(), 1);
    EXPECT_TRUE(test::awaitTask(s.ownerShares.fetchSentContactRequests()).isEmpty());

    // Removing by the contact's user id removes nothing; by the row's id it ends both sides.
    test::awaitTask(s.ownerShares.removeContact(ownerContacts[0].contactUserId));
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchContacts()).size(), 1);
    test::awaitTask(s.ownerShares.removeContact(ownerContacts[0].id));
    EXPECT_TRUE(test::awaitTask(s.ownerShares.fetchContacts()).isEmpty());
    EXPECT_TRUE(test::awaitTask(s.strangerShares.fetchContacts()).isEmpty());

    // Declined requests go; asking someone who asked first makes the pair at once.
    test::awaitTask(s.inviteeShares.sendContactRequest(s.owner.id()));
    const auto fromInvitee = test::awaitTask(s.ownerShares.fetchPendingContactRequests());
    ASSERT_EQ(fromInvitee.size(), 1);
    test::awaitTask(s.ownerShares.declineContactRequest(fromInvitee[0].id));
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.fetchSentContactRequests()).isEmpty());
    test::awaitTask(s.inviteeShares.sendContactRequest(s.owner.id()));
    test::awaitTask(s.ownerShares.sendContactRequest(s.invitee.id()));
    EXPECT_EQ(test::awaitTask(s.inviteeShares.fetchContacts()).size(), 1);
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchContacts()).size(), 1);
}

// An owner may invite any user id without that person's consent: the invitation alone shows
// no address, neither in the share details nor in a contact request. The address shows once
// the person accepts, or to an owner who found the person by typing it.
TEST(SharingBackendTest, AnInvitationAloneShowsNoAddress) {
    SharedDeck s;
    test::awaitTask(s.ownerShares.createShare(s.deck.id, s.invitee.id(), ShareRole::viewer));
    test::awaitTask(s.ownerShares.createShare(s.deck.id, s.stranger.id(), ShareRole::viewer));
    test::awaitTask(s.ownerShares.sendContactRequest(s.stranger.id()));
    const auto emailOf = [&](const QUuid& person) -> std::optional<QString> {
        for (const auto& detail : test::awaitTask(s.ownerShares.fetchShareDetails(s.deck.id)))
            if (detail.sharedWithUserId == person) return detail.userEmail;
        ADD_FAILURE() << "no share";
        return std::nullopt;
    };
    EXPECT_EQ(emailOf(s.invitee.id()), std::nullopt);
    EXPECT_EQ(emailOf(s.stranger.id()), std::nullopt);
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchSentContactRequests()).at(0).email, std::nullopt);

    const auto accepted = test::awaitTask(s.inviteeShares.fetchPendingInvitations());
    ASSERT_EQ(accepted.size(), 1);
    test::awaitTask(s.inviteeShares.acceptShare(accepted[0].id));
    EXPECT_EQ(emailOf(s.invitee.id()), s.invitee.email);

    ASSERT_TRUE(test::awaitTask(s.ownerShares.searchUserByEmail(s.stranger.email)));
    EXPECT_EQ(emailOf(s.stranger.id()), s.stranger.email);
    EXPECT_EQ(test::awaitTask(s.ownerShares.fetchSentContactRequests()).at(0).email, s.stranger.email);
}

TEST(SharingBackendTest, PeopleAreFoundByAddressOrByIdWithAMinimalProfile) {
    SharedDeck s;
    const auto byEmail = test::awaitTask(s.ownerShares.searchUserByEmail("  " + s.invitee.email.toUpper() + "\n"));
    ASSERT_TRUE(byEmail);
    EXPECT_EQ(byEmail->userId, s.invitee.id());
    EXPECT_EQ(byEmail->displayName, "Invited Person");
    EXPECT_EQ(byEmail->email, s.invitee.email.toLower());
    EXPECT_EQ(test::awaitTask(s.ownerShares.searchUserByEmail("nobody-" + s.invitee.email)), std::nullopt);
    EXPECT_EQ(test::awaitTask(s.ownerShares.searchUserByEmail("")), std::nullopt);

    const auto byId = test::awaitTask(s.strangerShares.searchUserById(s.owner.id()));
    ASSERT_TRUE(byId);
    EXPECT_EQ(*byId, (UserSearchResultDTO{s.owner.id(), "Owner Person", std::nullopt, std::nullopt}));
    EXPECT_EQ(test::awaitTask(s.strangerShares.searchUserById(QUuid::createUuid())), std::nullopt);
}

}  // namespace

namespace {

TEST(SharingBackendTest, AnAccountGoesWithItsSharesLinksAndContacts) {
    SharedDeck s;
    const auto share = test::awaitTask(s.ownerShares.createShare(s.deck.id, s.invitee.id(), ShareRole::viewer));
    test::awaitTask(s.inviteeShares.acceptShare(share.id));
    const auto link = test::awaitTask(s.ownerShares.createShareLink(s.deck.id, ShareRole::viewer, std::nullopt, std::nullopt));
    test::awaitTask(s.strangerShares.joinViaShareLink(link.token));
    test::awaitTask(s.inviteeShares.sendContactRequest(s.owner.id()));
    test::awaitTask(s.ownerShares.acceptContactRequest(test::awaitTask(s.ownerShares.fetchPendingContactRequests()).at(0).id));

    test::BackendStandIn::shared().database().exec("SELECT private.delete_user_data($1::uuid)",
                                                   {lowerUUIDString(s.owner.id()).toUtf8()});
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.fetchSharedWithMe()).isEmpty());
    EXPECT_TRUE(test::awaitTask(s.strangerShares.fetchSharedWithMe()).isEmpty());
    EXPECT_TRUE(test::awaitTask(s.inviteeShares.fetchContacts()).isEmpty());
    EXPECT_EQ(test::awaitTask(s.strangerShares.fetchShareLink(link.token)), std::nullopt);
}

}  // namespace
