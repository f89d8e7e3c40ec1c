#include "TamveloData/SharingService.h"

#include "Platform/Error.h"
#include "Platform/FirstFailure.h"
#include "Platform/TaskHandle.h"
#include "TamveloCore/L10nAccessors.h"
#include "TamveloData/HandledErrorReporting.h"
#include "TamveloData/SharesRepository.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

namespace tamvelo {

namespace {

QString sharingLogSubsystem(DeviceType deviceType) {
    switch (deviceType) {
    case DeviceType::ios: return QStringLiteral("com.tamvelo.ios");
    case DeviceType::macos: return QStringLiteral("com.tamvelo.macos");
    case DeviceType::watchos: return QStringLiteral("com.tamvelo.watchos");
    case DeviceType::web: return QStringLiteral("com.tamvelo.web");
    }
    return QStringLiteral("com.tamvelo");
}

// Names compare the way the user's locale orders them, ignoring case.
QCollator nameCollator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace

SharingService::SharingService(BackendClient& client, DeviceType deviceType, QObject* parent)
    : QObject(parent),
      m_repository(std::make_shared<SharesRepository>(client, m_lifetime.token())),
      m_logger(sharingLogSubsystem(deviceType), QStringLiteral("SharingVM")) {}

SharingService::~SharingService() = default;

QString SharingService::errorText() const { return describeFailure(m_error); }

void SharingService::fail(std::exception_ptr failure, QStringView logFormat, const QString& operation) {
    if (!logHandledFailure(failure, m_logger, logFormat, QStringLiteral("sharing"), operation)) return;
    m_error = std::move(failure);
    emit errorChanged();
}

void SharingService::setLoading(bool value) {
    m_isLoading = value;
    emit isLoadingChanged();
}

void SharingService::setSentContactRequests(QList<SentContactRequestDTO> requests) {
    m_sentContactRequests = std::move(requests);
    emit sentContactRequestsChanged();
}

void SharingService::setExplicitContacts(QList<UserContactDTO> contacts) {
    m_explicitContacts = std::move(contacts);
    emit explicitContactsChanged();
}

QCoro::Task<> SharingService::loadAll(bool showLoading, bool showFailure) {
    const CancellationToken lifetime = m_lifetime.token();  // read once every request has ended
    const auto repository = m_repository;  // kept alive across the awaits
    const quint64 generation = m_generation;
    if (showLoading) setLoading(true);
    // The four requests are in flight together; their answers are taken in this order, and the
    // first failure met decides while the rest are still awaited and dropped.
    auto sharedRequest = repository->fetchSharedWithMe();
    auto contactsRequest = repository->fetchContacts();
    auto receivedRequest = repository->fetchPendingContactRequests();
    auto sentRequest = repository->fetchSentContactRequests();
    std::exception_ptr failure;
    QList<SharedWithMeItemDTO> shared;
    QList<UserContactDTO> contacts;
    QList<ContactRequestDTO> received;
    QList<SentContactRequestDTO> sent;
    co_await awaitKeepingFirstFailure(std::move(sharedRequest), shared, failure);
    co_await awaitKeepingFirstFailure(std::move(contactsRequest), contacts, failure);
    co_await awaitKeepingFirstFailure(std::move(receivedRequest), received, failure);
    co_await awaitKeepingFirstFailure(std::move(sentRequest), sent, failure);
    // Gone, or emptied for another user meanwhile: what came back belongs to nobody now.
    if (lifetime.isCancelled() || m_generation != generation) co_return;
    if (failure && !showFailure) {
        logHandledFailure(failure, m_logger, u"Failed to refresh shared-with-me: %@", QStringLiteral("sharing"), {});
    } else if (failure) {
        fail(failure, u"Failed to load shared-with-me: %@", {});
    } else {
        QList<SharedWithMeItemDTO> pending;
        QList<SharedWithMeItemDTO> accepted;
        for (SharedWithMeItemDTO& item : shared) (item.isPending() ? pending : accepted).append(std::move(item));
        m_pendingInvitations = std::move(pending);
        m_acceptedShares = std::move(accepted);
        m_explicitContacts = std::move(contacts);
        m_pendingContactRequests = std::move(received);
        m_sentContactRequests = std::move(sent);
        emitListsChanged();
    }
    if (showLoading) setLoading(false);
}

void SharingService::emitListsChanged() {
    emit pendingInvitationsChanged();
    emit acceptedSharesChanged();
    emit explicitContactsChanged();
    emit pendingContactRequestsChanged();
    emit sentContactRequestsChanged();
    emit pendingCountChanged();
    emit sharedContentChanged();
}

void SharingService::clearAll() {
    ++m_generation;
    m_pendingInvitations.clear();
    m_acceptedShares.clear();
    m_explicitContacts.clear();
    m_pendingContactRequests.clear();
    m_sentContactRequests.clear();
    emitListsChanged();
    setLoading(false);
    clearError();
}

void SharingService::reload() {
    startTask([this](CancellationToken) -> QCoro::Task<> {
        co_await loadAll(true);
    });
}

void SharingService::refresh() {
    startTask([this](CancellationToken) -> QCoro::Task<> {
        co_await loadAll(false, false);
    });
}

void SharingService::clearError() {
    m_error = nullptr;
    emit errorChanged();
}

QList<PersonShareGroup> SharingService::personGroups() const {
    const QCollator collator = nameCollator();
    QList<PersonShareGroup> groups;
    QHash<QUuid, qsizetype> indexOf;
    // Accepted shares by inviter, in list order; the first item of each names its group.
    for (const SharedWithMeItemDTO& item : m_acceptedShares) {
        const QUuid personId = item.invitedBy.value_or(PersonShareGroup::unknownPersonId());
        auto found = indexOf.constFind(personId);
        if (found == indexOf.cend()) {
            PersonShareGroup group;
            group.personId = personId;
            if (item.invitedBy) {
                group.displayName = item.inviterDisplayName;
                group.avatarUrl = item.inviterAvatarUrl;
                group.email = item.inviterEmail;
            } else {
                group.displayName = L10n::Sharing::sharedViaLink();
            }
            found = indexOf.insert(personId, groups.size());
            groups.append(std::move(group));
        }
        groups[*found].presentations.append(item);
    }
    for (PersonShareGroup& group : groups) {
        std::stable_sort(group.presentations.begin(), group.presentations.end(),
                         [&collator](const SharedWithMeItemDTO& a, const SharedWithMeItemDTO& b) {
                             return collator.compare(a.displayTitle(), b.displayTitle()) < 0;
                         });
    }
    // Contacts who shared nothing the user accepted join with their own details.
    for (const UserContactDTO& contact : m_explicitContacts) {
        if (indexOf.contains(contact.contactUserId)) continue;
        indexOf.insert(contact.contactUserId, groups.size());
        groups.append(PersonShareGroup{contact.contactUserId, contact.displayName, contact.avatarUrl, contact.email, {}});
    }
    std::stable_sort(groups.begin(), groups.end(), [&collator](const PersonShareGroup& a, const PersonShareGroup& b) {
        return collator.compare(a.displayName.value_or(QString()), b.displayName.value_or(QString())) < 0;
    });
    return groups;
}

bool SharingService::hasPendingContactRequest(const QUuid& userId) const {
    for (const SentContactRequestDTO& request : m_sentContactRequests)
        if (request.contactUserId == userId) return true;
    for (const ContactRequestDTO& request : m_pendingContactRequests)
        if (request.requesterUserId == userId) return true;
    return false;
}

std::optional<UserContactDTO> SharingService::contactForUser(const QUuid& userId) const {
    for (const UserContactDTO& contact : m_explicitContacts)
        if (contact.contactUserId == userId) return contact;
    return std::nullopt;
}

}  // namespace tamvelo
