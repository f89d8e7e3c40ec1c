#pragma once
// One raised hand in a live session's queue ("session_raised_hands"). Equal by id alone: a
// hand whose status or position changed is still the same hand.
#include "TamveloData/HandRaiseStatus.h"
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct RaisedHandDTO {
    QUuid id;
    QUuid sessionId;
    QUuid participantId;
    QUuid userId;
    std::optional<QString> question;
    qint64 position = 0;
    HandRaiseStatus status = HandRaiseStatus::raised;
    std::optional<QString> deviceType;
    std::optional<QString> displayName;
    QDateTime raisedAt;
    std::optional<QDateTime> acknowledgedAt;
    TAMVELO_ROW_FIELDS(RaisedHandDTO, id, sessionId, participantId, userId, question, position, status, deviceType,
                       displayName, raisedAt, acknowledgedAt)
};

}  // namespace tamvelo
