#pragma once
// The support tickets in the backend: the user's ticket list, one ticket with its public
// thread and files, new tickets, replies, attachment uploads and download addresses. Only
// sendMessage and uploadAttachment check the signed-in session first. Failures are thrown
// unchanged; the reads stop at once, with CancellationError, when their token is cancelled.
// Stateless; main thread. Logger "com.tamvelo" / "SupportRepo".
#include "Platform/CancellationToken.h"
#include "TamveloData/DeviceType.h"
#include "TamveloData/RepositoryBase.h"
#include "TamveloData/SupportTicketDTO.h"
#include "TamveloData/SupportTicketListItemDTO.h"
#include "TamveloData/TicketAttachmentDTO.h"
#include "TamveloData/TicketMessageDTO.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <optional>

namespace tamvelo {

class SupportRepository final : public RepositoryBase {
public:
    // With `owner`, its requests are tied to the owner's lifetime (RepositoryBase).
    explicit SupportRepository(BackendClient& client, std::optional<CancellationToken> owner = std::nullopt);

    QCoro::Task<QList<SupportTicketListItemDTO>> fetchMyTickets();
    QCoro::Task<SupportTicketDTO> fetchTicket(QUuid ticketId, CancellationToken token = {});
    // The new ticket's id.
    QCoro::Task<QUuid> createTicket(QString subject, TicketCategory category, QString body, DeviceType deviceType,
                                    std::optional<QString> appVersion, std::optional<QString> osVersion);
    // Public messages only, oldest first.
    QCoro::Task<QList<TicketMessageDTO>> fetchMessages(QUuid ticketId, CancellationToken token = {});
    QCoro::Task<TicketMessageDTO> sendMessage(QUuid ticketId, QString body);
    QCoro::Task<QList<TicketAttachmentDTO>> fetchAttachments(QUuid ticketId, CancellationToken token = {});
    // Stores the bytes at "<user id>/<ticket id>/<file name>" (never replacing a file) and
    // records them. Throws RepositoryError::invalidData, sending nothing, for a file name that
    // is not a bare name.
    QCoro::Task<TicketAttachmentDTO> uploadAttachment(QUuid ticketId, std::optional<QUuid> messageId, QByteArray data,
                                                      QString fileName, QString contentType);
    // A download address valid for one hour.
    QCoro::Task<QUrl> attachmentSignedURL(QString storagePath);

    // A name without folders, "..", or control characters, 1 to 255 characters long.
    static bool isBareFileName(const QString& fileName);
};

}  // namespace tamvelo
