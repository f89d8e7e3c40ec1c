#pragma once
// One user taking part in a live session ("session_participants"), presenter or viewer. Rows
// are made by the join procedures; the insert shape is declared but never sent.
#include "TamveloData/RowIdentity.h"
#include "TamveloData/SessionRole.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct SessionParticipantDTO {
    QUuid id;
    QUuid sessionId;
    QUuid userId;
    // A raw device type as stored; other texts are kept unchanged.
    std::optional<QString> deviceType;
    std::optional<QDateTime> joinedAt;
    std::optional<QDateTime> lastHeartbeat;
    SessionRole role = SessionRole::viewer;
    TAMVELO_ROW_FIELDS(SessionParticipantDTO, id, sessionId, userId, deviceType, joinedAt, lastHeartbeat, role)

    struct Insert {
        QUuid sessionId;
        QUuid userId;
        std::optional<QString> deviceType;
        SessionRole role = SessionRole::viewer;
        TAMVELO_JSON_FIELDS(Insert, sessionId, userId, deviceType, role)
    };
};

}  // namespace tamvelo
