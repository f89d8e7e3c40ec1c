#pragma once
// The recipient's side of sharing for the signed-in user: invitations not yet answered, the
// presentations other people shared and the user accepted, the user's contacts and the contact
// requests received and sent, with a loading flag and the last failure; the person groups are
// derived from them on every read. The change operations never throw: failures end in `error`,
// the log and the error reporter, and every success is followed by a reload from the backend.
// Every published field announces every assignment. `clearAll()` forgets the user's data and
// drops whatever the loads and operations still running bring back, so one user's lists never
// reach the next. Main thread.
#include "TamveloData/ContactRequestDTO.h"
#include "TamveloData/DeviceType.h"
#include "TamveloData/PersonShareGroup.h"
#include "TamveloData/SentContactRequestDTO.h"
#include "TamveloData/SharedWithMeItemDTO.h"
#include "TamveloData/UserContactDTO.h"
#include "TamveloData/UserSearchResultDTO.h"

#include "Platform/Lifetime.h"
#include "Platform/Log.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>

namespace tamvelo {

class BackendClient;
class SharesRepository;

class SharingService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(bool hasPendingItems READ hasPendingItems NOTIFY pendingCountChanged)
    Q_PROPERTY(bool hasSharedContent READ hasSharedContent NOTIFY sharedContentChanged)
    Q_PROPERTY(int contactCount READ contactCount NOTIFY explicitContactsChanged)

public:
    // `client` is the process's backend client and outlives the service; `deviceType` picks the
    // log's subsystem.
    SharingService(BackendClient& client, DeviceType deviceType, QObject* parent = nullptr);
    ~SharingService() override;

    const QList<SharedWithMeItemDTO>& pendingInvitations() const { return m_pendingInvitations; }
    const QList<SharedWithMeItemDTO>& acceptedShares() const { return m_acceptedShares; }
    const QList<UserContactDTO>& explicitContacts() const { return m_explicitContacts; }
    const QList<ContactRequestDTO>& pendingContactRequests() const { return m_pendingContactRequests; }
    const QList<SentContactRequestDTO>& sentContactRequests() const { return m_sentContactRequests; }
    bool isLoading() const { return m_isLoading; }
    std::exception_ptr error() const { return m_error; }
    bool hasError() const { return bool(m_error); }
    QString errorText() const;

    // One group per person who shared something the user accepted or who is a contact, with
    // that person's accepted presentations sorted by name; sorted by name. Computed anew.
    QList<PersonShareGroup> personGroups() const;
    int pendingCount() const { return int(m_pendingInvitations.size() + m_pendingContactRequests.size()); }
    bool hasPendingItems() const { return pendingCount() > 0; }
    bool hasSharedContent() const { return !m_pendingInvitations.isEmpty() || !m_acceptedShares.isEmpty(); }
    int contactCount() const { return int(m_explicitContacts.size()); }

    // Reloads all five lists in parallel and publishes them together once all have arrived; on
    // a failure keeps them and publishes the error (only logs it without `showFailure`: a
    // refresh nobody asked for says nothing). `showLoading` raises `isLoading` meanwhile.
    QCoro::Task<> loadAll(bool showLoading, bool showFailure = true);
    // Empties the lists, the flag and the error; loads and operations still running end unseen.
    Q_INVOKABLE void clearAll();

    // The changes (each followed by a reload of what it affects).
    QCoro::Task<> acceptInvitation(QUuid shareId);
    QCoro::Task<> declineInvitation(QUuid shareId);
    QCoro::Task<> leaveShare(QUuid shareId);
    QCoro::Task<> sendContactRequest(QUuid contactUserId);
    QCoro::Task<> acceptContactRequest(QUuid requestId);
    QCoro::Task<> declineContactRequest(QUuid requestId);
    // `contactId` is the contact row's own id, not the person's user id.
    QCoro::Task<> removeContact(QUuid contactId);

    // Look-ups straight from the backend; they throw what the repository throws.
    QCoro::Task<std::optional<UserSearchResultDTO>> searchUserByEmail(QString email);
    QCoro::Task<std::optional<UserSearchResultDTO>> searchUserById(QUuid userId);
    // Throws RepositoryError::notAuthenticated with nobody signed in.
    QCoro::Task<QUuid> currentUserId();

    // Answered from the lists as last loaded.
    bool hasPendingContactRequest(const QUuid& userId) const;
    std::optional<UserContactDTO> contactForUser(const QUuid& userId) const;

    // For the views: load with loading shown; load quietly (a screen that opens); forget the
    // shown failure.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void clearError();

signals:
    void pendingInvitationsChanged();
    void acceptedSharesChanged();
    void explicitContactsChanged();
    void pendingContactRequestsChanged();
    void sentContactRequestsChanged();
    void isLoadingChanged();
    void errorChanged();
    // Derived: announced with the lists they are computed from.
    void pendingCountChanged();
    void sharedContentChanged();

private:
    enum class Refresh { all, sentRequests, contacts };
    struct Change;
    // Runs one change operation: its request, the success line, the refresh, the failure path.
    QCoro::Task<> runChange(Change change, QUuid id);
    // Logs, reports (unless `operation` is empty) and keeps the failure; nothing for a cancellation.
    void fail(std::exception_ptr failure, QStringView logFormat, const QString& operation);
    void setLoading(bool value);
    void emitListsChanged();
    void setSentContactRequests(QList<SentContactRequestDTO> requests);
    void setExplicitContacts(QList<UserContactDTO> contacts);

    Lifetime m_lifetime;  // every request of the service is tied to it
    std::shared_ptr<SharesRepository> m_repository;  // shared with running requests
    Logger m_logger;
    quint64 m_generation = 0;  // grows with every clearAll()
    QList<SharedWithMeItemDTO> m_pendingInvitations;
    QList<SharedWithMeItemDTO> m_acceptedShares;
    QList<UserContactDTO> m_explicitContacts;
    QList<ContactRequestDTO> m_pendingContactRequests;
    QList<SentContactRequestDTO> m_sentContactRequests;
    bool m_isLoading = false;
    std::exception_ptr m_error;
};

}  // namespace tamvelo
