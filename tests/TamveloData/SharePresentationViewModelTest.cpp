// The owner's share-sheet state against the running stand-in: loading both lists, every outcome
// of the e-mail search, inviting (and refusing a second invitation of the same person), role
// changes, removals and the share links, and each failure with what it logs, reports and shows.
#include "TamveloData/SharePresentationViewModel.h"
#include "TamveloData/SharesRepository.h"

#include "BackendClient/BackendError.h"
#include "DataTestSupport.h"
#include "LibraryTestSupport.h"
#include "Platform/Log.h"
#include "support/BackendStandIn.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using namespace tamvelo;

namespace {

using test::awaitTask;

struct Owner {
    explicit Owner(const char* name) : user(test::makeSignedInUser(QString::fromLatin1(name))) {}
    test::TestUser user;
    SharesRepository shares{*user.client};
    QUuid id() const { return user.id(); }
    BackendClient& client() const { return *user.client; }
};

QList<QUuid> sharedWith(const SharePresentationViewModel& model) {
    QList<QUuid> ids;
    for (const auto& share : model.shares()) ids << share.sharedWithUserId;
    return ids;
}

TEST(SharePresentationViewModelTest, LoadsBothListsAndClearsEachFlagAsItsListArrives) {
    Owner owner("Olga Owner"), guest("Gus Guest"), other("Oda Other");
    const PresentationDTO deck = test::makeDeck(owner.client(), owner.id(), "Shared deck");
    const QUuid accepted = awaitTask(owner.shares.createShare(deck.id, guest.id(), ShareRole::coPresenter)).id;
    awaitTask(guest.shares.acceptShare(accepted));
    awaitTask(owner.shares.createShare(deck.id, other.id(), ShareRole::viewer));
    awaitTask(owner.shares.createShareLink(deck.id, ShareRole::viewer, std::nullopt, std::nullopt));

    SharePresentationViewModel model(owner.client());
    auto load = model.load(deck.id);
    EXPECT_TRUE(model.isLoadingShares());
    EXPECT_TRUE(model.isLoadingLinks());
    awaitTask(std::move(load));
    EXPECT_FALSE(model.isLoadingShares());
    EXPECT_FALSE(model.isLoadingLinks());
    const QList<QUuid> people = sharedWith(model);
    EXPECT_EQ(QSet<QUuid>(people.cbegin(), people.cend()), (QSet<QUuid>{guest.id(), other.id()}));
    for (const auto& share : model.shares()) {
        EXPECT_EQ(share.isPending(), share.sharedWithUserId == other.id());
        EXPECT_EQ(share.displayName(), share.sharedWithUserId == guest.id() ? "Gus Guest" : "Oda Other");
    }
    ASSERT_EQ(model.shareLinks().size(), 1);
    EXPECT_TRUE(model.isAlreadyShared(guest.id()));
    EXPECT_FALSE(model.isAlreadyShared(owner.id()));
    EXPECT_EQ(model.error(), nullptr);
}

struct SearchCase {
    const char* name;
    // What the owner types: "{guest}" and "{owner}" stand for the addresses of these users.
    QString typed;
    bool found, notFound, currentUser;
    bool requests;  // whether a search ran at all (a blank address leaves the last outcome)
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// The two users are shared by the cases, and go with the suite: were they to outlive the
// application, their clients' background tasks would be cancelled with nothing left to wake them.
class SharePresentationSearch : public testing::TestWithParam<SearchCase> {
protected:
    static void SetUpTestSuite() {
        searcher = std::make_unique<Owner>("Sam Searcher");
        found = std::make_unique<Owner>("Gil Found");
    }
    static void TearDownTestSuite() {
        searcher.reset();
        found.reset();
    }
    static inline std::unique_ptr<Owner> searcher, found;
};

TEST_P(SharePresentationSearch, EndsInExactlyOneOutcome) {
    const SearchCase& c = GetParam();
    const Owner& owner = *searcher;
    const Owner& guest = *found;
    SharePresentationViewModel model(owner.client());
    // An earlier search's outcome, which a new search replaces and a blank one leaves.
    model.setSearchEmail(QStringLiteral("nobody-at-all@example.com"));
    awaitTask(model.searchUser());
    ASSERT_TRUE(model.searchNotFound());

    QString typed = c.typed;
    typed.replace("{guest}", guest.user.email).replace("{owner}", owner.user.email);
    model.setSearchEmail(typed);
    awaitTask(model.searchUser());
    EXPECT_EQ(model.searchEmail(), typed);  // kept as typed
    EXPECT_FALSE(model.isSearching());
    EXPECT_EQ(model.searchResult().has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(model.searchResult()->userId, guest.id());
    }
    EXPECT_EQ(model.searchNotFound(), c.requests ? c.notFound : true);
    EXPECT_EQ(model.isCurrentUser(), c.currentUser);
    EXPECT_FALSE(model.alreadyShared());
    EXPECT_EQ(model.error(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharePresentationSearch,
    testing::Values(SearchCase{"someone", "{guest}", true, false, false, true},
                    SearchCase{"paddedAndUpperCase", "  {guest}\t", true, false, false, true},
                    SearchCase{"nobody", "no-such-person@example.com", false, true, false, true},
                    SearchCase{"oneself", "{owner}", false, false, true, true},
                    SearchCase{"blank", " \t\n ", false, true, false, false}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(SharePresentationViewModelTest, InvitesOnceChangesRolesRemovesAndManagesLinks) {
    Owner owner("Ines Inviter"), guest("Gabe Guest");
    const PresentationDTO deck = test::makeDeck(owner.client(), owner.id(), "Team deck");
    SharePresentationViewModel model(owner.client());
    awaitTask(model.load(deck.id));
    EXPECT_FALSE(awaitTask(model.inviteUser(deck.id)));  // nobody found yet

    model.setSearchEmail(guest.user.email);
    awaitTask(model.searchUser());
    model.setSelectedRole(ShareRole::coPresenter);
    LogCapture log;
    auto invite = model.inviteUser(deck.id);
    EXPECT_TRUE(model.isInviting());
    EXPECT_TRUE(awaitTask(std::move(invite)));
    EXPECT_FALSE(model.isInviting());
    EXPECT_EQ(sharedWith(model), QList<QUuid>{guest.id()});
    EXPECT_EQ(model.shares()[0].role, ShareRole::coPresenter);
    EXPECT_TRUE(model.shares()[0].isPending());
    EXPECT_EQ(model.searchEmail(), QString());
    EXPECT_FALSE(model.searchResult());
    EXPECT_EQ(model.selectedRole(), ShareRole::coPresenter);  // stays for the next invitation
    // Ids are private in the log.
    EXPECT_EQ(log.messages("SharePresVM"), QStringList{"Invited user <private> to presentation <private>"});

    // The same person again: refused here, without a request.
    model.selectUser(UserSearchResultDTO{guest.id(), QStringLiteral("Gabe Guest"), std::nullopt, std::nullopt});
    EXPECT_EQ(model.searchEmail(), QString());  // the user has no address
    EXPECT_FALSE(awaitTask(model.inviteUser(deck.id)));
    EXPECT_TRUE(model.alreadyShared());
    EXPECT_FALSE(model.searchResult());
    EXPECT_EQ(awaitTask(owner.shares.fetchSharesForPresentation(deck.id)).size(), 1);

    // Roles: viewer is taken; controller is never given, and the list keeps the old role.
    const QUuid shareId = model.shares()[0].shareId;
    awaitTask(model.updateRole(shareId, ShareRole::viewer, deck.id));
    EXPECT_EQ(model.shares()[0].role, ShareRole::viewer);
    {
        test::ReporterScope reporting;
        awaitTask(model.updateRole(shareId, ShareRole::controller, deck.id));
        EXPECT_TRUE(model.showError());
        EXPECT_EQ(model.shares()[0].role, ShareRole::viewer);
        ASSERT_EQ(reporting.reporter->received.size(), 1);
        EXPECT_EQ(reporting.reporter->received[0].value("operation"), "update-role");
    }
    model.setShowError(false);

    // Links: made with the given role and no limits; deactivated stays listed; deleted goes.
    awaitTask(model.createShareLink(deck.id, ShareRole::coPresenter));
    EXPECT_FALSE(model.isCreatingLink());
    ASSERT_EQ(model.shareLinks().size(), 1);
    const PresentationShareLinkDTO link = model.shareLinks()[0];
    EXPECT_EQ(link.role, ShareRole::coPresenter);
    EXPECT_EQ(link.expiresAt, std::nullopt);
    EXPECT_EQ(link.maxUses, std::nullopt);
    EXPECT_TRUE(link.isActive);
    awaitTask(model.deactivateShareLink(link.id, deck.id));
    ASSERT_EQ(model.shareLinks().size(), 1);
    EXPECT_FALSE(model.shareLinks()[0].isActive);
    awaitTask(model.deleteShareLink(link.id, deck.id));
    EXPECT_TRUE(model.shareLinks().isEmpty());

    awaitTask(model.removeShare(shareId, deck.id));
    EXPECT_TRUE(model.shares().isEmpty());
    EXPECT_FALSE(model.showError());
}

struct ShareSheetFailureCase {
    const char* name;
    std::function<QCoro::Task<>(SharePresentationViewModel&)> run;
    QStringList logLines;
    QString operation;  // empty: not reported
};

void PrintTo(const ShareSheetFailureCase& c, std::ostream* os) { *os << c.name; }

class SharePresentationFailure : public testing::TestWithParam<ShareSheetFailureCase> {};

const QUuid kSomeShareId = QUuid::createUuid();

// A client whose session the stand-in refuses: every request fails at the backend.
TEST_P(SharePresentationFailure, IsShownLoggedAndReportedOnlyForChanges) {
    const ShareSheetFailureCase& c = GetParam();
    auto refused = test::ScriptedBackend::clientWithSession(QUrl(test::BackendStandIn::shared().url()));
    SharePresentationViewModel model(*refused);
    model.setSearchEmail(QStringLiteral("someone@example.com"));
    model.selectUser(UserSearchResultDTO{kSomeShareId, std::nullopt, std::nullopt, QStringLiteral("someone@example.com")});
    test::ReporterScope reporting;
    LogCapture log;
    awaitTask(c.run(model));
    EXPECT_TRUE(model.showError());
    try {
        std::rethrow_exception(model.error());
    } catch (const BackendError& error) {
        EXPECT_EQ(error.kind(), BackendError::Kind::HttpStatus);
    } catch (...) {
        ADD_FAILURE() << "not the backend's refusal";
    }
    EXPECT_FALSE(model.errorText().isEmpty());
    // The two loads of one `load` end in either order.
    QStringList lines = log.messages("SharePresVM");
    lines.sort();
    QStringList expected = c.logLines;
    expected.sort();
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(model.isLoadingShares() || model.isLoadingLinks() || model.isSearching() || model.isInviting() ||
                 model.isCreatingLink());
    EXPECT_TRUE(model.shares().isEmpty());
    EXPECT_TRUE(model.shareLinks().isEmpty());
    if (c.operation.isEmpty()) {
        EXPECT_TRUE(reporting.reporter->received.isEmpty());
    } else {
        ASSERT_EQ(reporting.reporter->received.size(), 1);
        EXPECT_EQ(reporting.reporter->received[0].value("feature"), "sharing");
        EXPECT_EQ(reporting.reporter->received[0].value("operation"), c.operation);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SharePresentationFailure,
    testing::Values(
        ShareSheetFailureCase{"load", [](auto& m) { return m.load(kSomeShareId); },
                    {"Failed to load shares: <private>", "Failed to load share links: <private>"}, {}},
        ShareSheetFailureCase{"search", [](auto& m) { return m.searchUser(); }, {"User search failed: <private>"}, {}},
        ShareSheetFailureCase{"invite",
                    [](auto& m) -> QCoro::Task<> {
                        const bool invited = co_await m.inviteUser(kSomeShareId);
                        EXPECT_FALSE(invited);
                        EXPECT_TRUE(m.searchResult());  // kept, to try again
                    },
                    {"Failed to invite user: <private>"}, "invite-user"},
        ShareSheetFailureCase{"updateRole", [](auto& m) { return m.updateRole(kSomeShareId, ShareRole::viewer, kSomeShareId); },
                    {"Failed to update share role: <private>"}, "update-role"},
        ShareSheetFailureCase{"removeShare", [](auto& m) { return m.removeShare(kSomeShareId, kSomeShareId); },
                    {"Failed to remove share: <private>"}, "remove-share"},
        ShareSheetFailureCase{"createLink", [](auto& m) { return m.createShareLink(kSomeShareId, ShareRole::viewer); },
                    {"Failed to create share link: <private>"}, "create-link"},
        ShareSheetFailureCase{"deactivateLink", [](auto& m) { return m.deactivateShareLink(kSomeShareId, kSomeShareId); },
                    {"Failed to deactivate share link: <private>"}, "deactivate-link"},
        ShareSheetFailureCase{"deleteLink", [](auto& m) { return m.deleteShareLink(kSomeShareId, kSomeShareId); },
                    {"Failed to delete share link: <private>"}, "delete-link"}),
    [](const testing::TestParamInfo<ShareSheetFailureCase>& info) { return std::string(info.param.name); });

}  // namespace
