// The access matrix of sharing: an owner's deck with an accepted share, a pending share of
// another person, a usable link and a contact; the invited person and a stranger try every
// table and procedure. The stranger reaches nothing; the invited person their own share and the
// deck it opens (its preview included), and, like anyone holding it, the link named by its exact
// token and then its preview. What a share gives of the deck is the shared-deck matrix's.
#include "TamveloData/SharesRepository.h"
#include "TamveloData/UUIDString.h"
#include "RecordTestSupport.h"

#include "BackendClient/BackendClient.h"
#include "BackendClient/BackendError.h"

#include "LibraryTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

struct SharingRow {
    std::optional<QUuid> id;
    std::optional<QUuid> userId;
    std::optional<QString> email;
    TAMVELO_JSON_FIELDS(SharingRow, id, userId, email)
};

struct OwnersSharing {
    test::TestUser owner = test::makeSignedInUser("Owner");
    test::TestUser invitee = test::makeSignedInUser("Invitee");
    test::TestUser stranger = test::makeSignedInUser("Stranger");
    test::TestUser otherInvitee = test::makeSignedInUser("Other invitee");
    PresentationDTO deck = test::makeDeck(*owner.client, owner.id(), "Owner's deck", "secret description");
    SharesRepository shares{*owner.client};
    PresentationShareDTO accepted = test::awaitTask(shares.createShare(deck.id, invitee.id(), ShareRole::viewer));
    PresentationShareDTO pending = test::awaitTask(shares.createShare(deck.id, otherInvitee.id(), ShareRole::viewer));
    PresentationShareLinkDTO link = test::awaitTask(shares.createShareLink(deck.id, ShareRole::viewer, std::nullopt, 10));
    // Another deck with a usable link that the others never open.
    PresentationDTO otherDeck = test::makeDeck(*owner.client, owner.id(), "Owner's other deck", "other description");
    PresentationShareLinkDTO otherLink = test::awaitTask(shares.createShareLink(otherDeck.id, ShareRole::viewer, std::nullopt, 10));
    UserContactDTO contact;
    OwnersSharing() {
        test::awaitTask(SharesRepository(*invitee.client).acceptShare(accepted.id));
        test::awaitTask(shares.sendContactRequest(otherInvitee.id()));
        SharesRepository theirs(*otherInvitee.client);
        test::awaitTask(theirs.acceptContactRequest(test::awaitTask(theirs.fetchPendingContactRequests()).at(0).id));
        contact = test::awaitTask(shares.fetchContacts()).at(0);
    }
};

WriteOptions sharingRowsBack() { return {Returning::Representation, std::nullopt}; }

qsizetype readRows(BackendClient& c, QLatin1String table, const QString& select,
                   const std::function<void(FilterBuilder&)>& filter) {
    FilterBuilder query = c.from(table).select(select);
    filter(query);
    return test::rowsOutcome(query.value<QList<SharingRow>>());
}

qsizetype patchRows(BackendClient& c, QLatin1String table, const QUuid& id, const QJsonObject& change) {
    FilterBuilder write = c.from(table).updateJson(test::compactJson(change), sharingRowsBack());
    write.eq("id", id);
    return test::rowsOutcome(write.value<QList<SharingRow>>());
}

qsizetype deleteRows(BackendClient& c, QLatin1String table, const QUuid& id) {
    FilterBuilder write = c.from(table).remove(sharingRowsBack());
    write.eq("id", id);
    return test::rowsOutcome(write.value<QList<SharingRow>>());
}

qsizetype insertRow(BackendClient& c, QLatin1String table, const QJsonObject& row) {
    return test::rowsOutcome(c.from(table).insertJson(test::compactJson(row), sharingRowsBack()).value<QList<SharingRow>>());
}

qsizetype callRows(BackendClient& c, const QString& name, const QJsonObject& params) {
    return test::rowsOutcome(c.rpcJson(name, test::compactJson(params)).value<QList<SharingRow>>());
}

qsizetype preview(BackendClient& c, const QJsonValue& presentationId) {
    return callRows(c, "get_share_link_preview", {{"p_presentation_id", presentationId}});
}

qsizetype callVoid(BackendClient& c, const QString& name, const QJsonObject& params) {
    return test::rowsOutcome(c.rpcJson(name, test::compactJson(params)).execute());
}

const QLatin1String kShares("presentation_shares"), kLinks("presentation_share_links"), kDecks("presentations"),
    kContacts("user_contacts");
const QString kPreviewColumns = QStringLiteral("id,name,source_format,slide_count");

struct SharingAttempt {
    const char* name;
    std::function<qsizetype(BackendClient&, const test::TestUser& me, const OwnersSharing&)> run;
    qsizetype invitee;  // rows the invited person reaches
    qsizetype stranger;
};

// In this order: the preview is tried before and after the link is read by its token.
const SharingAttempt kSharingAttempts[] = {
    {"SharesOfTheDeck", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kShares, "*", [&](FilterBuilder& q) { q.eq("presentation_id", o.deck.id); }); }, 1, 0},
    {"ShareDetailsProcedure", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return callRows(c, "get_presentation_shares_details", {{"p_presentation_id", upperUUIDString(o.deck.id)}}); }, 0, 0},
    {"DeckRowAsAWhole", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kDecks, "*", [&](FilterBuilder& q) { q.eq("id", o.deck.id); }); }, 1, 0},
    {"LinksOfTheDeck", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kLinks, "*", [&](FilterBuilder& q) { q.eq("presentation_id", o.deck.id); }); }, 0, 0},
    {"ActiveLinksWithoutAToken", [](BackendClient& c, auto&, const OwnersSharing&) {
         return readRows(c, kLinks, "*", [&](FilterBuilder& q) { q.eq("is_active", true); }); }, 0, 0},
    {"LinkByATokenPrefix", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kLinks, "*", [&](FilterBuilder& q) { q.like("token", o.link.token.left(6) + "*"); }); }, 0, 0},
    {"LinkByAnAlmostToken", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kLinks, "*", [&](FilterBuilder& q) { q.eq("token", o.link.token.chopped(1)); }); }, 0, 0},
    {"PreviewWithoutOpeningTheLink", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return preview(c, upperUUIDString(o.deck.id)); }, 1, 0},
    // What holding the token gives anyone: the link, then its presentation's preview columns.
    {"LinkByItsExactToken", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kLinks, "*", [&](FilterBuilder& q) { q.eq("token", o.link.token); }); }, 1, 1},
    {"PreviewAfterOpeningTheLink", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return preview(c, upperUUIDString(o.deck.id)); }, 1, 1},
    {"PreviewColumnsOfTheTableAfterOpeningTheLink", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kDecks, kPreviewColumns, [&](FilterBuilder& q) { q.eq("id", o.deck.id); }); }, 1, 0},
    {"PreviewOfADeckWhoseLinkWasNotOpened", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return preview(c, upperUUIDString(o.otherDeck.id)); }, 0, 0},
    {"WholeDeckAfterOpeningTheLink", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kDecks, "id,description", [&](FilterBuilder& q) { q.eq("id", o.deck.id); }); }, 1, 0},
    {"DecksWithUsableLinksWithoutAnId", [](BackendClient& c, auto&, const OwnersSharing&) {
         return readRows(c, kDecks, kPreviewColumns, [](FilterBuilder&) {}); }, 1, 0},
    {"PreviewWithoutAnId", [](BackendClient& c, auto&, const OwnersSharing&) { return preview(c, QJsonValue::Null); }, 0, 0},
    {"OwnersContactRows", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return readRows(c, kContacts, "*", [&](FilterBuilder& q) { q.eq("user_id", o.owner.id()); }); }, 0, 0},
    {"OwnersAddressById", [](BackendClient& c, auto&, const OwnersSharing& o) {
         const QByteArray p = test::compactJson({{"p_user_id", upperUUIDString(o.owner.id())}});
         try {
             return qsizetype(test::awaitTask(c.rpcJson("search_user_by_id", p).value<QList<SharingRow>>()).at(0).email.has_value());
         } catch (const BackendError&) { return qsizetype(0); } }, 0, 0},
    // Writes.
    {"InviteSomebodyToTheDeck", [](BackendClient& c, const test::TestUser& me, const OwnersSharing& o) {
         return insertRow(c, kShares, {{"presentation_id", upperUUIDString(o.deck.id)},
                                       {"shared_with_user_id", upperUUIDString(o.stranger.id())},
                                       {"role", "co_presenter"}, {"invited_by", upperUUIDString(me.id())}}); }, 0, 0},
    {"RaiseTheAcceptedShareRole", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return patchRows(c, kShares, o.accepted.id, {{"role", "co_presenter"}}); }, 0, 0},
    {"MoveTheAcceptedShare", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return patchRows(c, kShares, o.accepted.id, {{"presentation_id", upperUUIDString(QUuid::createUuid())}}); }, 0, 0},
    {"UnacceptTheAcceptedShare", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return patchRows(c, kShares, o.accepted.id, {{"accepted_at", QJsonValue::Null}}); }, 0, 0},
    {"AcceptSomebodyElsesShare", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return patchRows(c, kShares, o.pending.id, {{"accepted_at", "2026-01-01T00:00:00Z"}}); }, 0, 0},
    {"DeleteSomebodyElsesShare", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return deleteRows(c, kShares, o.pending.id); }, 0, 0},
    {"CreateALinkOnTheDeck", [](BackendClient& c, const test::TestUser& me, const OwnersSharing& o) {
         return insertRow(c, kLinks, {{"presentation_id", upperUUIDString(o.deck.id)}, {"role", "viewer"},
                                      {"created_by", upperUUIDString(me.id())}}); }, 0, 0},
    {"DeactivateTheLink", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return patchRows(c, kLinks, o.link.id, {{"is_active", false}}); }, 0, 0},
    {"RaiseTheLinkLimit", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return patchRows(c, kLinks, o.link.id, {{"max_uses", 1000}}); }, 0, 0},
    {"DeleteTheLink", [](BackendClient& c, auto&, const OwnersSharing& o) { return deleteRows(c, kLinks, o.link.id); }, 0, 0},
    {"CountAUseOfTheLink", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return callVoid(c, "increment_share_link_use_count", {{"p_link_id", upperUUIDString(o.link.id)}}); }, 0, 0},
    {"RemoveTheOwnersContact", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return deleteRows(c, kContacts, o.contact.id); }, 0, 0},
    {"AnswerTheOwnersRequest", [](BackendClient& c, auto&, const OwnersSharing& o) {
         return callVoid(c, "decline_contact_request", {{"p_contact_id", upperUUIDString(o.contact.id)}}); }, 0, 0},
    {"ContactRequestToOneself", [](BackendClient& c, const test::TestUser& me, const OwnersSharing&) {
         return callVoid(c, "send_contact_request", {{"p_contact_user_id", upperUUIDString(me.id())}}); }, 0, 0},
};

TEST(SharingAccessTest, TheInvitedPersonAndAStrangerReachOnlyWhatSharingGivesThem) {
    OwnersSharing o;
    for (const auto* who : {&o.invitee, &o.stranger}) {
        const bool invited = who == &o.invitee;
        for (const SharingAttempt& attempt : kSharingAttempts)
            EXPECT_EQ(attempt.run(*who->client, *who, o), invited ? attempt.invitee : attempt.stranger)
                << attempt.name << (invited ? " by the invited person" : " by the stranger");
    }

    // Nothing of the owner's changed.
    SharesRepository shares(*o.owner.client);
    const auto current = test::awaitTask(shares.fetchSharesForPresentation(o.deck.id));
    ASSERT_EQ(current.size(), 2);
    for (const auto& share : current) {
        EXPECT_EQ(share.role, ShareRole::viewer);
        EXPECT_EQ(share.isPending(), share.id == o.pending.id);
    }
    const auto links = test::awaitTask(shares.fetchShareLinks(o.deck.id));
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(links[0].isActive);
    EXPECT_EQ(links[0].useCount, 0);
    EXPECT_EQ(links[0].maxUses, 10);
    EXPECT_EQ(test::awaitTask(shares.fetchContacts()).size(), 1);
}

TEST(SharingAccessTest, EachSideOfAShareChangesOnlyItsOwnColumn) {
    OwnersSharing o;
    // The owner cannot accept for the recipient; the recipient cannot change the role.
    EXPECT_EQ(patchRows(*o.owner.client, kShares, o.pending.id, {{"accepted_at", "2026-01-01T00:00:00Z"}}), 0);
    EXPECT_EQ(patchRows(*o.otherInvitee.client, kShares, o.pending.id,
                        {{"accepted_at", "2026-01-01T00:00:00Z"}, {"role", "co_presenter"}}), 0);
    EXPECT_EQ(patchRows(*o.owner.client, kShares, o.pending.id, {{"role", "co_presenter"}}), 1);
    // A made-up acceptance time is replaced by the server's.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    EXPECT_EQ(patchRows(*o.otherInvitee.client, kShares, o.pending.id, {{"accepted_at", "2001-01-01T00:00:00Z"}}), 1);
    const auto mine = test::awaitTask(SharesRepository(*o.otherInvitee.client).fetchAcceptedShares());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].role, ShareRole::coPresenter);
    EXPECT_GE(*mine[0].acceptedAt, before);
    // The owner cannot share with themselves or pick a link's token.
    EXPECT_EQ(insertRow(*o.owner.client, kShares, {{"presentation_id", upperUUIDString(o.deck.id)},
                                                  {"shared_with_user_id", upperUUIDString(o.owner.id())},
                                                  {"role", "viewer"}, {"invited_by", upperUUIDString(o.owner.id())}}), 0);
    EXPECT_EQ(insertRow(*o.owner.client, kLinks, {{"presentation_id", upperUUIDString(o.deck.id)}, {"role", "viewer"},
                                                 {"created_by", upperUUIDString(o.owner.id())}, {"token", "chosen"}}), 0);
}

}  // namespace
