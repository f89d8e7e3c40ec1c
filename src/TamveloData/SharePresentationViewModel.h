#pragma once
// The owner's sharing state of one presentation, behind its share sheet: the people it is
// shared with, its share links, the invite-by-e-mail search, one busy flag per kind of work and
// the last failure. It keeps no presentation id: every operation takes it. Nothing throws:
// failures end in `error` with `showError` raised (changes are also reported); every change is
// followed by a reload of the list it touched, never by a local edit. `changed` announces every
// write. One per opened sheet; main thread.
#include "Platform/Lifetime.h"
#include "Platform/Log.h"
#include "TamveloData/PresentationShareDetailDTO.h"
#include "TamveloData/PresentationShareLinkDTO.h"
#include "TamveloData/ShareRole.h"
#include "TamveloData/UserSearchResultDTO.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>

namespace tamvelo {

class BackendClient;
class SharesRepository;

class SharePresentationViewModel : public QObject {
    Q_OBJECT

public:
    // `client` is the process's backend client and outlives the model.
    explicit SharePresentationViewModel(BackendClient& client, QObject* parent = nullptr);
    ~SharePresentationViewModel() override;

    const QList<PresentationShareDetailDTO>& shares() const { return m_shares; }
    const QList<PresentationShareLinkDTO>& shareLinks() const { return m_shareLinks; }
    const std::optional<UserSearchResultDTO>& searchResult() const { return m_searchResult; }
    bool isLoadingShares() const { return m_isLoadingShares; }
    bool isLoadingLinks() const { return m_isLoadingLinks; }
    bool isSearching() const { return m_isSearching; }
    bool isInviting() const { return m_isInviting; }
    bool isCreatingLink() const { return m_isCreatingLink; }
    const QString& searchEmail() const { return m_searchEmail; }
    ShareRole selectedRole() const { return m_selectedRole; }
    std::exception_ptr error() const { return m_error; }
    QString errorText() const;
    bool showError() const { return m_showError; }
    bool searchNotFound() const { return m_searchNotFound; }
    bool alreadyShared() const { return m_alreadyShared; }
    bool isCurrentUser() const { return m_isCurrentUser; }

    // Written by the sheet's field, role choice and error alert.
    void setSearchEmail(const QString& email);
    void setSelectedRole(ShareRole role);
    void setShowError(bool show);

    // Both lists at once; each is published as its own request ends.
    QCoro::Task<> load(QUuid presentationId);
    QCoro::Task<> loadShares(QUuid presentationId);
    QCoro::Task<> loadShareLinks(QUuid presentationId);
    template <typename Item>
    QCoro::Task<> loadList(QCoro::Task<QList<Item>> request, QList<Item>& list, bool& isLoading, QStringView logFormat);
    // Looks up the person whose address is in `searchEmail` (trimmed); nothing for a blank one.
    QCoro::Task<> searchUser();
    void clearSearch();
    void selectUser(const UserSearchResultDTO& user);
    bool isAlreadyShared(const QUuid& userId) const;

    // Invites `searchResult` with `selectedRole`; true only when the backend took the invitation.
    QCoro::Task<bool> inviteUser(QUuid presentationId);
    QCoro::Task<> updateRole(QUuid shareId, ShareRole role, QUuid presentationId);
    QCoro::Task<> removeShare(QUuid shareId, QUuid presentationId);
    // A link without expiry and without use limit.
    QCoro::Task<> createShareLink(QUuid presentationId, ShareRole role);
    QCoro::Task<> deactivateShareLink(QUuid linkId, QUuid presentationId);
    QCoro::Task<> deleteShareLink(QUuid linkId, QUuid presentationId);

signals:
    void changed();

private:
    // Awaits one change's request; on a failure logs, reports and publishes it. Whether it succeeded
    // (CancellationError once the model has ended).
    template <typename T>
    QCoro::Task<bool> awaitChange(QCoro::Task<T> request, QStringView failureFormat, QString operation);
    // Logs and, when `operation` is given, reports; publishes unless it ends a cancelled task.
    void fail(const std::exception_ptr& failure, QStringView logFormat, const QString& operation);

    Lifetime m_lifetime;  // every request of the model is tied to it
    std::shared_ptr<SharesRepository> m_repository;  // shared with running requests
    Logger m_logger;
    QList<PresentationShareDetailDTO> m_shares;
    QList<PresentationShareLinkDTO> m_shareLinks;
    std::optional<UserSearchResultDTO> m_searchResult;
    bool m_isLoadingShares = false;
    bool m_isLoadingLinks = false;
    bool m_isSearching = false;
    bool m_isInviting = false;
    bool m_isCreatingLink = false;
    QString m_searchEmail;
    ShareRole m_selectedRole = ShareRole::viewer;
    std::exception_ptr m_error;
    bool m_showError = false;
    bool m_searchNotFound = false;
    bool m_alreadyShared = false;
    bool m_isCurrentUser = false;
};

}  // namespace tamvelo
