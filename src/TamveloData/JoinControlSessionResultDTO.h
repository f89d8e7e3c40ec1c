#pragma once
// The reply of "join_control_session" and "approve_control_request": one grant as the join
// gave it, or as the approval left it.
#include "TamveloData/PresentationControlPrincipalType.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct JoinControlSessionResultDTO {
    QUuid controlSessionId;
    QUuid controlGrantId;
    PresentationControlPrincipalType principalType = PresentationControlPrincipalType::host;
    std::optional<QDateTime> requestedAt;
    std::optional<QDateTime> approvedAt;
    std::optional<QDateTime> revokedAt;
    bool isActive = false;
    QString channelTopic;
    TAMVELO_JSON_FIELDS(JoinControlSessionResultDTO, controlSessionId, controlGrantId, principalType, requestedAt,
                        approvedAt, revokedAt, isActive, channelTopic)
};

}  // namespace tamvelo
