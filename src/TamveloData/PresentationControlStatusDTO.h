#pragma once
// The reply of "get_presentation_control_status": remote control over one presentation as the
// calling user sees it. Its keys are read exactly as listed, with no key conversion.
#include "TamveloData/PresentationControlEngine.h"
#include "TamveloData/PresentationControlPrincipalType.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct PresentationControlStatusDTO {
    QUuid presentationId;
    std::optional<QUuid> liveSessionId;
    std::optional<QString> livePresentationName;
    std::optional<qint64> liveCurrentSlide;
    std::optional<qint64> liveTotalSlides;
    std::optional<bool> liveIsPlaying;
    std::optional<QUuid> controlSessionId;
    std::optional<QString> controlChannelTopic;
    std::optional<PresentationControlEngine> engine;
    std::optional<QUuid> activeGrantId;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> updatedAt;
    bool canControl = false;
    std::optional<QUuid> myGrantId;
    std::optional<PresentationControlPrincipalType> myGrantPrincipalType;
    std::optional<QDateTime> myRequestedAt;
    std::optional<QDateTime> myApprovedAt;
    std::optional<QDateTime> myRevokedAt;
    bool myIsActive = false;
    TAMVELO_JSON_KEYED_FIELDS(PresentationControlStatusDTO, (presentationId, "presentation_id"),
                              (liveSessionId, "live_session_id"), (livePresentationName, "live_presentation_name"),
                              (liveCurrentSlide, "live_current_slide"), (liveTotalSlides, "live_total_slides"),
                              (liveIsPlaying, "live_is_playing"), (controlSessionId, "control_session_id"),
                              (controlChannelTopic, "control_channel_topic"), (engine, "engine"),
                              (activeGrantId, "active_grant_id"), (startedAt, "started_at"), (updatedAt, "updated_at"),
                              (canControl, "can_control"), (myGrantId, "my_grant_id"),
                              (myGrantPrincipalType, "my_grant_principal_type"), (myRequestedAt, "my_requested_at"),
                              (myApprovedAt, "my_approved_at"), (myRevokedAt, "my_revoked_at"),
                              (myIsActive, "my_is_active"))
    friend size_t qHash(const PresentationControlStatusDTO& status, size_t seed = 0) {
        return ::qHash(status.presentationId, seed);
    }
};

}  // namespace tamvelo
