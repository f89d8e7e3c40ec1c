#pragma once
// One grant as "get_control_grant_status" and "list_presentation_control_grants" answer it:
// what a host's list of controllers and a controller's own view need. Its keys are read
// exactly as listed, with no key conversion.
#include "TamveloData/PresentationControlPrincipalType.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct PresentationControlGrantStatusDTO {
    QUuid controlSessionId;
    QUuid controlGrantId;
    PresentationControlPrincipalType principalType = PresentationControlPrincipalType::host;
    std::optional<QUuid> userId;
    std::optional<QUuid> pairingId;
    std::optional<QString> displayName;
    std::optional<QString> deviceType;
    std::optional<QDateTime> requestedAt;
    std::optional<QDateTime> approvedAt;
    std::optional<QDateTime> revokedAt;
    std::optional<QDateTime> lastSeenAt;
    bool isActive = false;
    QString channelTopic;

    // The identity of the record in lists: the grant.
    QUuid id() const { return controlGrantId; }
    // A co-presenter asked for control and was neither approved nor revoked yet.
    bool isPendingRequest() const {
        return principalType == PresentationControlPrincipalType::coPresenter && requestedAt && !approvedAt &&
               !revokedAt;
    }

    TAMVELO_JSON_KEYED_FIELDS(PresentationControlGrantStatusDTO, (controlSessionId, "control_session_id"),
                              (controlGrantId, "control_grant_id"), (principalType, "principal_type"),
                              (userId, "user_id"), (pairingId, "pairing_id"), (displayName, "display_name"),
                              (deviceType, "device_type"), (requestedAt, "requested_at"),
                              (approvedAt, "approved_at"), (revokedAt, "revoked_at"), (lastSeenAt, "last_seen_at"),
                              (isActive, "is_active"), (channelTopic, "channel_topic"))
    friend size_t qHash(const PresentationControlGrantStatusDTO& grant, size_t seed = 0) {
        return ::qHash(grant.controlGrantId, seed);
    }
};

}  // namespace tamvelo
