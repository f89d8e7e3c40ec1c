#pragma once
// One row of "presentation_control_grants": the right of one principal to control a session.
#include "TamveloData/PresentationControlPrincipalType.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct PresentationControlGrantDTO {
    QUuid id;
    QUuid controlSessionId;
    PresentationControlPrincipalType principalType = PresentationControlPrincipalType::host;
    std::optional<QUuid> userId;
    std::optional<QUuid> pairingId;
    std::optional<QUuid> grantedBy;
    std::optional<QString> deviceType;
    std::optional<QString> displayName;
    std::optional<QDateTime> requestedAt;
    std::optional<QDateTime> approvedAt;
    std::optional<QDateTime> revokedAt;
    std::optional<QDateTime> lastSeenAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    TAMVELO_JSON_FIELDS(PresentationControlGrantDTO, id, controlSessionId, principalType, userId, pairingId, grantedBy,
                        deviceType, displayName, requestedAt, approvedAt, revokedAt, lastSeenAt, createdAt, updatedAt)
    friend size_t qHash(const PresentationControlGrantDTO& row, size_t seed = 0) { return ::qHash(row.id, seed); }
};

}  // namespace tamvelo
