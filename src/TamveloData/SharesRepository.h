#pragma once
// The sharing subsystem's one way to the backend: shares of presentations with people, share
// links, contacts and contact requests, user search, the owner's share details and access
// checks. Only createShare, createShareLink, fetchAcceptedShares, fetchPendingInvitations,
// hasAccess and fetchEffectiveRole check the signed-in session first; every other request goes
// out with the client's session and the backend's rules decide. Failures are thrown unchanged
// and not logged here. Stateless; main thread. Logger "com.tamvelo" / "SharesRepo".
#include "TamveloData/ContactRequestDTO.h"
#include "TamveloData/JoinShareLinkResultDTO.h"
#include "TamveloData/PresentationShareDTO.h"
#include "TamveloData/PresentationShareDetailDTO.h"
#include "TamveloData/PresentationShareLinkDTO.h"
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/SentContactRequestDTO.h"
#include "TamveloData/ShareLinkPreviewDTO.h"
#include "TamveloData/SharedWithMeItemDTO.h"
#include "TamveloData/UserContactDTO.h"
#include "TamveloData/UserSearchResultDTO.h"

#include <QList>
#include <optional>

namespace tamvelo {

class SharesRepository final : public RepositoryBase {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit SharesRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    // Shares and share links. createShare, updateShareRole and createShareLink throw
    // RepositoryError::invalidData for a role that cannot be given (controller), sending nothing.
    QCoro::Task<QList<SharedWithMeItemDTO>> fetchSharedWithMe();
    QCoro::Task<QList<PresentationShareDTO>> fetchSharesForPresentation(QUuid presentationId);
    QCoro::Task<QList<PresentationShareDTO>> fetchAcceptedShares();
    QCoro::Task<QList<PresentationShareDTO>> fetchPendingInvitations();
    QCoro::Task<PresentationShareDTO> createShare(QUuid presentationId, QUuid userId, ShareRole role);
    QCoro::Task<> acceptShare(QUuid shareId);
    QCoro::Task<> deleteShare(QUuid shareId);
    QCoro::Task<> updateShareRole(QUuid shareId, ShareRole role);
    QCoro::Task<QList<PresentationShareLinkDTO>> fetchShareLinks(QUuid presentationId);
    // The active link with exactly this token, usable or not.
    QCoro::Task<std::optional<PresentationShareLinkDTO>> fetchShareLink(QString token);
    // What a usable link grants; none for a missing or unusable link.
    QCoro::Task<std::optional<ShareLinkPreviewDTO>> fetchShareLinkPreview(QString token);
    QCoro::Task<PresentationShareLinkDTO> createShareLink(QUuid presentationId, ShareRole role,
                                                          std::optional<QDateTime> expiresAt,
                                                          std::optional<qint64> maxUses);
    QCoro::Task<> redeemShareLink(QUuid linkId);
    QCoro::Task<JoinShareLinkResultDTO> joinViaShareLink(QString token);
    QCoro::Task<> deactivateShareLink(QUuid linkId);
    QCoro::Task<> deleteShareLink(QUuid linkId);

    // Contacts, contact requests, user search, share details and access.
    QCoro::Task<QList<UserContactDTO>> fetchContacts();
    QCoro::Task<> sendContactRequest(QUuid contactUserId);
    // `contactId` is the contact row's own id, not the contact's user id.
    QCoro::Task<> removeContact(QUuid contactId);
    QCoro::Task<QList<ContactRequestDTO>> fetchPendingContactRequests();
    QCoro::Task<QList<SentContactRequestDTO>> fetchSentContactRequests();
    QCoro::Task<> acceptContactRequest(QUuid requestId);
    QCoro::Task<> declineContactRequest(QUuid requestId);
    // The address is trimmed of white space at both ends and lower-cased; the first match.
    QCoro::Task<std::optional<UserSearchResultDTO>> searchUserByEmail(QString email);
    QCoro::Task<std::optional<UserSearchResultDTO>> searchUserById(QUuid userId);
    QCoro::Task<QList<PresentationShareDetailDTO>> fetchShareDetails(QUuid presentationId);
    // Owner, or an accepted share.
    QCoro::Task<bool> hasAccess(QUuid presentationId);
    // controller for the owner, the accepted share's role, or none.
    QCoro::Task<std::optional<ShareRole>> fetchEffectiveRole(QUuid presentationId);

    // The address as searchUserByEmail sends it.
    static QString normalizedEmail(const QString& email);

private:
    // Throws invalidData unless `role` may be given to a person or a link.
    static void requireInvitable(ShareRole role);
    QCoro::Task<qint64> countOwned(QUuid presentationId, QUuid userId);
};

}  // namespace tamvelo
