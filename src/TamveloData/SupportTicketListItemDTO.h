#pragma once
// One of the signed-in user's tickets with the figures of its public thread, as
// "get_my_support_tickets" lists them.
#include "TamveloData/MessageSenderType.h"
#include "TamveloData/RowIdentity.h"
#include "TamveloData/TicketCategory.h"
#include "TamveloData/TicketPriority.h"
#include "TamveloData/TicketStatus.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct SupportTicketListItemDTO {
    QUuid id;
    qint64 ticketNumber = 0;
    QString subject;
    TicketCategory category = TicketCategory::generalQuestion;
    TicketStatus status = TicketStatus::open;
    TicketPriority priority = TicketPriority::normal;
    QDateTime createdAt;
    QDateTime updatedAt;
    qint64 messageCount = 0;
    std::optional<QDateTime> lastMessageAt;
    std::optional<QString> lastMessagePreview;
    std::optional<MessageSenderType> lastMessageSenderType;
    qint64 attachmentCount = 0;
    TAMVELO_ROW_FIELDS(SupportTicketListItemDTO, id, ticketNumber, subject, category, status, priority, createdAt,
                       updatedAt, messageCount, lastMessageAt, lastMessagePreview, lastMessageSenderType, attachmentCount)

    bool isLastMessageFromAdmin() const { return lastMessageSenderType == MessageSenderType::admin; }
};

}  // namespace tamvelo
