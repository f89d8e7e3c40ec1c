#pragma once
// One row of "support_tickets".
#include "TamveloData/DeviceType.h"
#include "TamveloData/RowIdentity.h"
#include "TamveloData/TicketCategory.h"
#include "TamveloData/TicketPriority.h"
#include "TamveloData/TicketStatus.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct SupportTicketDTO {
    QUuid id;
    QUuid userId;
    qint64 ticketNumber = 0;
    QString subject;
    TicketCategory category = TicketCategory::generalQuestion;
    TicketStatus status = TicketStatus::open;
    TicketPriority priority = TicketPriority::normal;
    std::optional<DeviceType> deviceType;
    std::optional<QString> appVersion;
    std::optional<QString> osVersion;
    std::optional<QUuid> assignedTo;
    std::optional<QDateTime> firstResponseAt;
    std::optional<QDateTime> resolvedAt;
    std::optional<QDateTime> closedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_ROW_FIELDS(SupportTicketDTO, id, userId, ticketNumber, subject, category, status, priority, deviceType,
                       appVersion, osVersion, assignedTo, firstResponseAt, resolvedAt, closedAt, createdAt, updatedAt)
};

}  // namespace tamvelo
