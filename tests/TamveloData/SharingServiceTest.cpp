// The recipient's sharing service against the running stand-in: what a load publishes for a
// user with invitations, accepted shares, contacts and requests both ways, the person groups,
// each change and look-up with its refresh, failures (the backend refusing, one procedure
// broken), and clearing while loads and changes still run.
#include "TamveloData/RepositoryError.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/SharingService.h"

#include "BackendClient/BackendError.h"
#include "DataTestSupport.h"
#include "LibraryTestSupport.h"
#include "PgConnection.h"
#include "Platform/Log.h"
#include "TamveloCore/L10n.h"
#include "support/BackendStandIn.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tamvelo;

namespace {

using test::awaitTask;

// A person of the stand-in with the shares repository over their own client.
struct Person {
    explicit Person(const char* name) : user(test::makeSignedInUser(QString::fromLatin1(name))) {}
    test::TestUser user;
    SharesRepository shares{*user.client};
    QUuid id() const { return user.id(); }
    BackendClient& client() const { return *user.client; }
};

// `from` shares a new deck named `name` with `to`; the share's id.
QUuid shareNewDeck(Person& from, const Person& to, const QString& name) {
    const PresentationDTO deck = test::makeDeck(from.client(), from.id(), name);
    return awaitTask(from.shares.createShare(deck.id, to.id(), ShareRole::viewer)).id;
}

// `a` asks `b`, who accepts: contacts both ways.
void makeContacts(Person& a, Person& b) {
    awaitTask(a.shares.sendContactRequest(b.id()));
    for (const ContactRequestDTO& request : awaitTask(b.shares.fetchPendingContactRequests()))
        if (request.requesterUserId == a.id()) awaitTask(b.shares.acceptContactRequest(request.id));
}

template <typename Row, typename Key>
QList<QUuid> idsOf(const QList<Row>& rows, Key Row::*key) {
    QList<QUuid> ids;
    for (const Row& row : rows) ids.append(row.*key);
    return ids;
}

QStringList titlesOf(const QList<SharedWithMeItemDTO>& items) {
    QStringList names;
    for (const auto& item : items) names << item.displayTitle();
    return names;
}

// One of the backend's procedures fails (as on a broken server) while this lives.
class BrokenProcedure {
public:
    explicit BrokenProcedure(const char* name) : m_name(name) { rename(m_name, m_name + "_broken"); }
    ~BrokenProcedure() { rename(m_name + "_broken", m_name); }

private:
    static void rename(const QByteArray& from, const QByteArray& to) {
        test::BackendStandIn::shared().database().exec("ALTER FUNCTION public." + from + " RENAME TO " + to);
    }
    QByteArray m_name;
};

TEST(SharingServiceTest, ALoadSplitsInvitationsFromSharesAndGroupsThePeople) {
    Person me("Mia Recipient"), alice("Alice Inviter"), bob("Bob Asker"), carol("Carol Linker"), dave("Dave Asked");
    // Alice, a contact, shared two decks that Mia accepted (beta first).
    const QUuid beta = shareNewDeck(alice, me, "beta");
    const QUuid alpha = shareNewDeck(alice, me, "Alpha");
    awaitTask(me.shares.acceptShare(beta));
    awaitTask(me.shares.acceptShare(alpha));
    makeContacts(alice, me);
    // Bob's invitation waits, and so does his contact request.
    const QUuid gamma = shareNewDeck(bob, me, "Gamma");
    awaitTask(bob.shares.sendContactRequest(me.id()));
    // Carol, a contact too, shared only through a link; Mia asked Dave.
    const PresentationDTO delta = test::makeDeck(carol.client(), carol.id(), "Delta");
    const auto link = awaitTask(carol.shares.createShareLink(delta.id, ShareRole::viewer, std::nullopt, std::nullopt));
    const QUuid viaLink = awaitTask(me.shares.joinViaShareLink(link.token)).shareId;
    makeContacts(me, carol);
    awaitTask(me.shares.sendContactRequest(dave.id()));
    // Mia's own share with Alice is Alice's invitation, not Mia's.
    shareNewDeck(me, alice, "Mine");

    SharingService service(me.client(), DeviceType::macos);
    QSignalSpy loading(&service, &SharingService::isLoadingChanged);
    auto load = service.loadAll(true);
    EXPECT_TRUE(service.isLoading());
    awaitTask(std::move(load));
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(service.isLoading());
    EXPECT_FALSE(service.hasError());

    // Both item lists keep the backend's order.
    QList<QUuid> acceptedInOrder;
    for (const auto& item : awaitTask(me.shares.fetchSharedWithMe()))
        if (!item.isPending()) acceptedInOrder << item.shareId;
    EXPECT_EQ(idsOf(service.pendingInvitations(), &SharedWithMeItemDTO::shareId), QList<QUuid>{gamma});
    EXPECT_EQ(idsOf(service.acceptedShares(), &SharedWithMeItemDTO::shareId), acceptedInOrder);
    EXPECT_EQ(QSet<QUuid>(acceptedInOrder.cbegin(), acceptedInOrder.cend()), (QSet<QUuid>{beta, alpha, viaLink}));
    const QList<QUuid> contacts = idsOf(service.explicitContacts(), &UserContactDTO::contactUserId);
    EXPECT_EQ(QSet<QUuid>(contacts.cbegin(), contacts.cend()), (QSet<QUuid>{alice.id(), carol.id()}));
    EXPECT_EQ(idsOf(service.pendingContactRequests(), &ContactRequestDTO::requesterUserId), QList<QUuid>{bob.id()});
    EXPECT_EQ(idsOf(service.sentContactRequests(), &SentContactRequestDTO::contactUserId), QList<QUuid>{dave.id()});
    EXPECT_EQ(service.pendingCount(), 2);
    EXPECT_TRUE(service.hasPendingItems());
    EXPECT_TRUE(service.hasSharedContent());

    // Alice once, with the inviter's details and her decks by name; Carol with her contact
    // details and nothing; the link's deck under its own group; groups by name.
    const QList<PersonShareGroup> groups = service.personGroups();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].personId, alice.id());
    EXPECT_EQ(groups[0].displayName, "Alice Inviter");
    EXPECT_EQ(groups[0].email, alice.user.email);
    EXPECT_EQ(titlesOf(groups[0].presentations), (QStringList{"Alpha", "beta"}));
    EXPECT_EQ(groups[1].personId, carol.id());
    EXPECT_EQ(groups[1].displayName, "Carol Linker");
    EXPECT_EQ(groups[1].presentationCount(), 0);
    EXPECT_TRUE(groups[2].isUnknownPerson());
    EXPECT_EQ(groups[2].displayName, L10n::localizedNonisolated("settings.sharing.sharedViaLink"));
    EXPECT_EQ(groups[2].avatarUrl, std::nullopt);
    EXPECT_EQ(groups[2].email, std::nullopt);
    EXPECT_EQ(titlesOf(groups[2].presentations), QStringList{"Delta"});

    // The other way round: Alice sees Mia's deck as her invitation and Mia as her contact.
    SharingService alices(alice.client(), DeviceType::macos);
    awaitTask(alices.loadAll(false));
    EXPECT_EQ(titlesOf(alices.pendingInvitations()), QStringList{"Mine"});
    EXPECT_EQ(idsOf(alices.explicitContacts(), &UserContactDTO::contactUserId), QList<QUuid>{me.id()});
    EXPECT_EQ(alices.pendingCount(), 1);

    // Nobody's lists: no groups, nothing pending.
    SharingService daves(dave.client(), DeviceType::macos);
    awaitTask(daves.loadAll(false));
    EXPECT_TRUE(daves.personGroups().isEmpty());
    EXPECT_EQ(daves.pendingCount(), 1);  // Mia's request
    EXPECT_FALSE(daves.hasSharedContent());
}

TEST(SharingServiceTest, AnsweringInvitationsChangesTheBackendAndReloadsQuietly) {
    Person me("Mia Recipient"), owner("Owen Owner");
    const QUuid first = shareNewDeck(owner, me, "First");
    const QUuid second = shareNewDeck(owner, me, "Second");
    const QUuid third = shareNewDeck(owner, me, "Third");
    SharingService service(me.client(), DeviceType::macos);
    awaitTask(service.loadAll(false));
    ASSERT_EQ(service.pendingInvitations().size(), 3);
    QSignalSpy loading(&service, &SharingService::isLoadingChanged);
    LogCapture log;

    awaitTask(service.acceptInvitation(first));
    EXPECT_EQ(idsOf(service.acceptedShares(), &SharedWithMeItemDTO::shareId), QList<QUuid>{first});
    EXPECT_FALSE(idsOf(service.pendingInvitations(), &SharedWithMeItemDTO::shareId).contains(first));
    awaitTask(service.declineInvitation(second));
    EXPECT_EQ(idsOf(service.pendingInvitations(), &SharedWithMeItemDTO::shareId), QList<QUuid>{third});
    awaitTask(service.leaveShare(first));
    EXPECT_TRUE(service.acceptedShares().isEmpty());

    // Declining and leaving both delete the row; only the third invitation is left anywhere.
    const auto details = awaitTask(SharesRepository(owner.client()).fetchSharedWithMe());
    EXPECT_TRUE(details.isEmpty());
    EXPECT_EQ(idsOf(awaitTask(me.shares.fetchSharedWithMe()), &SharedWithMeItemDTO::shareId), QList<QUuid>{third});
    EXPECT_EQ(loading.count(), 0);
    EXPECT_FALSE(service.hasError());
    // Share ids are private in the log.
    EXPECT_EQ(log.messages("SharingVM"), (QStringList{"Accepted share invitation <private>",
                                                      "Declined share invitation <private>",
                                                      "Left shared presentation <private>"}));
}

TEST(SharingServiceTest, ContactRequestsAndContactsReloadWhatTheyChange) {
    Person me("Mia Recipient"), ann("Ann Asked"), ben("Ben Asking"), cal("Cal Declined");
    SharingService service(me.client(), DeviceType::macos);
    awaitTask(service.loadAll(false));
    EXPECT_FALSE(service.hasPendingContactRequest(ann.id()));
    LogCapture log;

    // Sending reloads only the sent requests.
    QSignalSpy contactsChanged(&service, &SharingService::explicitContactsChanged);
    QSignalSpy invitationsChanged(&service, &SharingService::pendingInvitationsChanged);
    awaitTask(service.sendContactRequest(ann.id()));
    EXPECT_EQ(idsOf(service.sentContactRequests(), &SentContactRequestDTO::contactUserId), QList<QUuid>{ann.id()});
    EXPECT_EQ(contactsChanged.count(), 0);
    EXPECT_EQ(invitationsChanged.count(), 0);
    EXPECT_TRUE(service.hasPendingContactRequest(ann.id()));
    EXPECT_FALSE(service.hasPendingContactRequest(ben.id()));
    EXPECT_FALSE(log.messages("SharingVM").join('\n').contains(ann.id().toString(QUuid::WithoutBraces), Qt::CaseInsensitive));

    // Ben asks; accepting makes him a contact and his request leaves the list.
    awaitTask(ben.shares.sendContactRequest(me.id()));
    awaitTask(cal.shares.sendContactRequest(me.id()));
    awaitTask(service.loadAll(false));
    EXPECT_TRUE(service.hasPendingContactRequest(ben.id()));
    QUuid bensRequest, calsRequest;
    for (const auto& request : service.pendingContactRequests())
        (request.requesterUserId == ben.id() ? bensRequest : calsRequest) = request.id;
    awaitTask(service.acceptContactRequest(bensRequest));
    EXPECT_EQ(idsOf(service.explicitContacts(), &UserContactDTO::contactUserId), QList<QUuid>{ben.id()});
    EXPECT_EQ(idsOf(service.pendingContactRequests(), &ContactRequestDTO::requesterUserId), QList<QUuid>{cal.id()});
    ASSERT_TRUE(service.contactForUser(ben.id()));
    EXPECT_EQ(service.contactForUser(ben.id())->displayName, "Ben Asking");
    EXPECT_EQ(service.contactForUser(ann.id()), std::nullopt);

    awaitTask(service.declineContactRequest(calsRequest));
    EXPECT_TRUE(service.pendingContactRequests().isEmpty());
    EXPECT_TRUE(awaitTask(cal.shares.fetchSentContactRequests()).isEmpty());

    // Removing takes the contact row's id and reloads only the contacts.
    invitationsChanged.clear();
    awaitTask(service.removeContact(service.contactForUser(ben.id())->id));
    EXPECT_TRUE(service.explicitContacts().isEmpty());
    EXPECT_TRUE(awaitTask(ben.shares.fetchContacts()).isEmpty());
    EXPECT_EQ(invitationsChanged.count(), 0);
    EXPECT_FALSE(service.hasError());
    EXPECT_EQ(log.messages("SharingVM"), (QStringList{"Sent contact request to <private>", "Accepted contact request <private>",
                                                      "Declined contact request <private>", "Removed contact <private>"}));

    // Look-ups go straight to the backend.
    const auto found = awaitTask(service.searchUserByEmail("  " + ann.user.email.toUpper()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->userId, ann.id());
    EXPECT_EQ(awaitTask(service.searchUserById(ben.id()))->displayName, "Ben Asking");
    EXPECT_EQ(awaitTask(service.currentUserId()), me.id());
}

struct FailureCase {
    const char* name;
    std::function<QCoro::Task<>(SharingService&)> run;
    QString logLine;
    QString operation;  // empty: not reported
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SharingServiceFailure : public testing::TestWithParam<FailureCase> {};

// A client whose session the stand-in refuses: every request fails at the backend.
TEST_P(SharingServiceFailure, IsLoggedReportedAndKeptWithNothingReloaded) {
    const FailureCase& c = GetParam();
    auto refused = test::ScriptedBackend::clientWithSession(QUrl(test::BackendStandIn::shared().url()));
    SharingService service(*refused, DeviceType::macos);
    test::ReporterScope reporting;
    LogCapture log;
    QSignalSpy loading(&service, &SharingService::isLoadingChanged);
    QSignalSpy invitations(&service, &SharingService::pendingInvitationsChanged);
    awaitTask(c.run(service));
    ASSERT_TRUE(service.hasError());
    try {
        std::rethrow_exception(service.error());
    } catch (const BackendError& error) {
        EXPECT_EQ(error.kind(), BackendError::Kind::HttpStatus);  // the stand-in's answer
    } catch (...) {
        ADD_FAILURE() << "not the backend's refusal";
    }
    EXPECT_EQ(log.messages("SharingVM"), QStringList{c.logLine});
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(invitations.count(), 0);  // no refresh after a failed change
    if (c.operation.isEmpty()) {
        EXPECT_TRUE(reporting.reporter->received.isEmpty());
    } else {
        ASSERT_EQ(reporting.reporter->received.size(), 1);
        EXPECT_EQ(reporting.reporter->received[0].value("feature"), "sharing");
        EXPECT_EQ(reporting.reporter->received[0].value("operation"), c.operation);
    }
}

const QUuid kSomeId = QUuid::createUuid();

INSTANTIATE_TEST_SUITE_P(
    Table, SharingServiceFailure,
    testing::Values(
        FailureCase{"load", [](SharingService& s) { return s.loadAll(false); }, "Failed to load shared-with-me: <private>", {}},
        FailureCase{"acceptInvitation", [](SharingService& s) { return s.acceptInvitation(kSomeId); },
                    "Failed to accept invitation: <private>", "accept-invitation"},
        FailureCase{"declineInvitation", [](SharingService& s) { return s.declineInvitation(kSomeId); },
                    "Failed to decline invitation: <private>", "decline-invitation"},
        FailureCase{"leaveShare", [](SharingService& s) { return s.leaveShare(kSomeId); }, "Failed to leave share: <private>",
                    "leave-share"},
        FailureCase{"sendContactRequest", [](SharingService& s) { return s.sendContactRequest(kSomeId); },
                    "Failed to send contact request: <private>", "send-contact-request"},
        FailureCase{"acceptContactRequest", [](SharingService& s) { return s.acceptContactRequest(kSomeId); },
                    "Failed to accept contact request: <private>", "accept-contact-request"},
        FailureCase{"declineContactRequest", [](SharingService& s) { return s.declineContactRequest(kSomeId); },
                    "Failed to decline contact request: <private>", "decline-contact-request"},
        FailureCase{"removeContact", [](SharingService& s) { return s.removeContact(kSomeId); },
                    "Failed to remove contact: <private>", "remove-contact"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(SharingServiceTest, LookUpsThrowToTheCallerAndLeaveTheServiceAlone) {
    auto refused = test::ScriptedBackend::clientWithSession(QUrl(test::BackendStandIn::shared().url()));
    SharingService service(*refused, DeviceType::macos);
    test::ReporterScope reporting;
    EXPECT_THROW(awaitTask(service.searchUserByEmail("someone@example.com")), BackendError);
    EXPECT_THROW(awaitTask(service.searchUserById(kSomeId)), BackendError);
    EXPECT_FALSE(service.hasError());
    EXPECT_TRUE(reporting.reporter->received.isEmpty());

    auto signedOut = test::makeStandInClient();
    SharingService nobody(*signedOut, DeviceType::macos);
    try {
        awaitTask(nobody.currentUserId());
        ADD_FAILURE() << "no user, yet an id";
    } catch (const RepositoryError& error) {
        EXPECT_EQ(error.kind(), RepositoryError::Kind::notAuthenticated);
    }
    EXPECT_FALSE(nobody.hasError());
}

TEST(SharingServiceTest, AFailedReloadKeepsWhatWasShown) {
    Person me("Mia Recipient"), friendly("Fay Friend"), owner("Owen Owner"), asked("Ada Asked");
    makeContacts(friendly, me);
    shareNewDeck(owner, me, "Waiting");
    SharingService service(me.client(), DeviceType::macos);
    awaitTask(service.loadAll(false));
    const auto contacts = service.explicitContacts();
    const auto invitations = service.pendingInvitations();
    ASSERT_EQ(contacts.size(), 1);
    ASSERT_EQ(invitations.size(), 1);
    test::ReporterScope reporting;
    LogCapture log;
    {
        // One of the four requests fails: nothing changes but the error.
        BrokenProcedure broken("get_my_contacts");
        awaitTask(service.loadAll(true));
        EXPECT_TRUE(service.hasError());
        EXPECT_FALSE(service.isLoading());
        EXPECT_EQ(service.explicitContacts(), contacts);
        EXPECT_EQ(service.pendingInvitations(), invitations);
        EXPECT_TRUE(reporting.reporter->received.isEmpty());  // a failed load is not reported

        // The contact goes at the backend, but the contacts cannot be fetched again: the
        // removal counts as failed and the contact is still listed.
        service.clearError();
        awaitTask(service.removeContact(contacts[0].id));
        EXPECT_TRUE(service.hasError());
        EXPECT_EQ(service.explicitContacts(), contacts);
        ASSERT_EQ(reporting.reporter->received.size(), 1);
        EXPECT_EQ(reporting.reporter->received[0].value("operation"), "remove-contact");
    }
    EXPECT_TRUE(awaitTask(me.shares.fetchContacts()).isEmpty());
    {
        // The request goes out; its list cannot be fetched again and stays as it was, announced.
        BrokenProcedure broken("get_sent_contact_requests");
        service.clearError();
        QSignalSpy sentChanged(&service, &SharingService::sentContactRequestsChanged);
        awaitTask(service.sendContactRequest(asked.id()));
        EXPECT_EQ(sentChanged.count(), 1);
        EXPECT_TRUE(service.sentContactRequests().isEmpty());
        EXPECT_FALSE(service.hasError());
        EXPECT_EQ(reporting.reporter->received.size(), 1);
    }
    EXPECT_EQ(awaitTask(asked.shares.fetchPendingContactRequests()).size(), 1);
    EXPECT_EQ(log.messages("SharingVM"),
              (QStringList{"Failed to load shared-with-me: <private>", "Removed contact <private>",
                           "Failed to remove contact: <private>", "Sent contact request to <private>"}));

    service.clearAll();
    EXPECT_TRUE(service.explicitContacts().isEmpty());
    EXPECT_TRUE(service.pendingInvitations().isEmpty());
    EXPECT_FALSE(service.isLoading());
    EXPECT_FALSE(service.hasError());
}

TEST(SharingServiceTest, ClearingDropsWhatRunningLoadsAndChangesBringBack) {
    Person me("Mia Recipient"), owner("Owen Owner"), friendly("Fay Friend");
    const QUuid waiting = shareNewDeck(owner, me, "Waiting");
    makeContacts(friendly, me);
    auto service = std::make_unique<SharingService>(me.client(), DeviceType::macos);
    LogCapture log;
    auto load = service->loadAll(true);
    auto accept = service->acceptInvitation(waiting);
    service->clearAll();  // the user changed while both were in flight
    awaitTask(std::move(load));
    awaitTask(std::move(accept));
    EXPECT_TRUE(service->pendingInvitations().isEmpty());
    EXPECT_TRUE(service->acceptedShares().isEmpty());
    EXPECT_TRUE(service->explicitContacts().isEmpty());
    EXPECT_FALSE(service->isLoading());
    EXPECT_FALSE(service->hasError());
    EXPECT_TRUE(log.messages("SharingVM").isEmpty());

    // A service that goes while it loads ends its load quietly.
    auto again = service->loadAll(true);
    service.reset();
    awaitTask(std::move(again));
}

}  // namespace
