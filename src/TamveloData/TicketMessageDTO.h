#pragma once
// One row of "ticket_messages", and the payload of a user's reply (always sent as the user's).
#include "TamveloData/MessageSenderType.h"
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>

namespace tamvelo {

struct TicketMessageDTO {
    QUuid id;
    QUuid ticketId;
    QUuid senderId;
    MessageSenderType senderType = MessageSenderType::user;
    QString body;
    bool isInternal = false;
    QDateTime createdAt;
    TAMVELO_ROW_FIELDS(TicketMessageDTO, id, ticketId, senderId, senderType, body, isInternal, createdAt)

    bool isFromUser() const { return senderType == MessageSenderType::user; }
    bool isFromAdmin() const { return senderType == MessageSenderType::admin; }

    class Insert {
    public:
        // No other sender type can be built.
        Insert(QUuid ticketId, QUuid senderId, QString body)
            : ticketId(ticketId), senderId(senderId), body(std::move(body)) {}
        QUuid ticketId;
        QUuid senderId;
        MessageSenderType senderType = MessageSenderType::user;
        QString body;
        TAMVELO_JSON_FIELDS(Insert, ticketId, senderId, senderType, body)
    };
};

}  // namespace tamvelo
