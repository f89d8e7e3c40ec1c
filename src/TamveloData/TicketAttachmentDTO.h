#pragma once
// One row of "ticket_attachments": a file of a ticket stored in the "ticket-attachments"
// bucket; and the payload that records one after its upload.
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct TicketAttachmentDTO {
    QUuid id;
    QUuid ticketId;
    std::optional<QUuid> messageId;
    QUuid uploadedBy;
    QString fileName;
    qint64 fileSize = 0;
    QString contentType;
    QString storagePath;
    QDateTime createdAt;
    TAMVELO_ROW_FIELDS(TicketAttachmentDTO, id, ticketId, messageId, uploadedBy, fileName, fileSize, contentType,
                       storagePath, createdAt)

    struct Insert {
        QUuid ticketId;
        std::optional<QUuid> messageId;
        QUuid uploadedBy;
        QString fileName;
        qint64 fileSize = 0;
        QString contentType;
        QString storagePath;
        TAMVELO_JSON_FIELDS(Insert, ticketId, messageId, uploadedBy, fileName, fileSize, contentType, storagePath)
    };
};

}  // namespace tamvelo
