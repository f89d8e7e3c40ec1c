// The sharing service's changes (answering invitations, leaving shares, contact requests and
// contacts) and its look-ups.
#include "TamveloData/SharingService.h"

#include "TamveloCore/PrivacyLogger.h"
#include "TamveloData/SharesRepository.h"
#include "TamveloData/UUIDString.h"

namespace tamvelo {

// What one change operation asks of the backend and writes to the log.
struct SharingService::Change {
    QCoro::Task<> (SharesRepository::*request)(QUuid);
    QStringView successFormat;
    bool shortenedId;  // the success line shows only the id's end
    Refresh refresh;
    QStringView failureFormat;
    QString operation;  // the report's operation name
};

namespace {

// Called outside the coroutine: g++ 12 with the vptr check miscompiles a call through a
// pointer to member inside one.
template <typename Change>
QCoro::Task<> sendChange(SharesRepository& repository, const Change& change, QUuid id) {
    return (repository.*change.request)(id);
}

}  // namespace

QCoro::Task<> SharingService::runChange(Change change, QUuid id) {
    const auto repository = m_repository;  // kept alive across the awaits
    const quint64 generation = m_generation;
    const auto stillCurrent = [this, generation] { return m_generation == generation; };
    auto request = sendChange(*repository, change, id);
    const TaskOutcome<void> sent = co_await m_lifetime.attempt(std::move(request));
    if (!stillCurrent()) co_return;
    if (!sent.succeeded()) {
        fail(sent.failure, change.failureFormat, change.operation);
        co_return;
    }
    m_logger.info(change.successFormat, change.shortenedId ? PrivacyLogger::redactUuid(id) : upperUUIDString(id));
    switch (change.refresh) {
    case Refresh::all:
        co_await loadAll(false);
        break;
    case Refresh::sentRequests: {
        // A failed refresh keeps the list as it was (announced again) and is no failure of the send.
        auto fetch = repository->fetchSentContactRequests();
        TaskOutcome<QList<SentContactRequestDTO>> fetched = co_await m_lifetime.attempt(std::move(fetch));
        if (!stillCurrent()) co_return;
        setSentContactRequests(fetched.value ? std::move(*fetched.value) : m_sentContactRequests);
        break;
    }
    case Refresh::contacts: {
        auto fetch = repository->fetchContacts();
        TaskOutcome<QList<UserContactDTO>> contacts = co_await m_lifetime.attempt(std::move(fetch));
        if (!stillCurrent()) co_return;
        if (!contacts.succeeded()) fail(contacts.failure, change.failureFormat, change.operation);
        else setExplicitContacts(std::move(*contacts.value));
        break;
    }
    }
}

QCoro::Task<> SharingService::acceptInvitation(QUuid shareId) {
    return runChange({&SharesRepository::acceptShare, u"Accepted share invitation %s", false, Refresh::all,
                      u"Failed to accept invitation: %@", QStringLiteral("accept-invitation")},
                     shareId);
}

QCoro::Task<> SharingService::declineInvitation(QUuid shareId) {
    return runChange({&SharesRepository::deleteShare, u"Declined share invitation %s", false, Refresh::all,
                      u"Failed to decline invitation: %@", QStringLiteral("decline-invitation")},
                     shareId);
}

QCoro::Task<> SharingService::leaveShare(QUuid shareId) {
    return runChange({&SharesRepository::deleteShare, u"Left shared presentation %s", false, Refresh::all,
                      u"Failed to leave share: %@", QStringLiteral("leave-share")},
                     shareId);
}

QCoro::Task<> SharingService::sendContactRequest(QUuid contactUserId) {
    return runChange({&SharesRepository::sendContactRequest, u"Sent contact request to %s", true, Refresh::sentRequests,
                      u"Failed to send contact request: %@", QStringLiteral("send-contact-request")},
                     contactUserId);
}

QCoro::Task<> SharingService::acceptContactRequest(QUuid requestId) {
    return runChange({&SharesRepository::acceptContactRequest, u"Accepted contact request %s", false, Refresh::all,
                      u"Failed to accept contact request: %@", QStringLiteral("accept-contact-request")},
                     requestId);
}

QCoro::Task<> SharingService::declineContactRequest(QUuid requestId) {
    return runChange({&SharesRepository::declineContactRequest, u"Declined contact request %s", false, Refresh::all,
                      u"Failed to decline contact request: %@", QStringLiteral("decline-contact-request")},
                     requestId);
}

QCoro::Task<> SharingService::removeContact(QUuid contactId) {
    return runChange({&SharesRepository::removeContact, u"Removed contact %s", true, Refresh::contacts,
                      u"Failed to remove contact: %@", QStringLiteral("remove-contact")},
                     contactId);
}

QCoro::Task<std::optional<UserSearchResultDTO>> SharingService::searchUserByEmail(QString email) {
    const auto repository = m_repository;
    co_return co_await repository->searchUserByEmail(std::move(email));
}

QCoro::Task<std::optional<UserSearchResultDTO>> SharingService::searchUserById(QUuid userId) {
    const auto repository = m_repository;
    co_return co_await repository->searchUserById(userId);
}

QCoro::Task<QUuid> SharingService::currentUserId() {
    const auto repository = m_repository;
    co_return co_await repository->requireUserId();
}

}  // namespace tamvelo
