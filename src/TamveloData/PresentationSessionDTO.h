#pragma once
// One practice or delivery run ("presentation_sessions"), and the payload that starts one.
#include "TamveloData/DeviceType.h"
#include "TamveloData/RowIdentity.h"
#include "TamveloData/SessionType.h"

#include <QDateTime>
#include <optional>

namespace tamvelo {

struct PresentationSessionDTO {
    QUuid id;
    QUuid userId;
    std::optional<QUuid> presentationId;
    std::optional<QUuid> scriptId;
    SessionType sessionType = SessionType::rehearsal;
    QDateTime startedAt;
    // The ended figures come from the backend; absent while the session runs.
    std::optional<QDateTime> endedAt;
    std::optional<qint64> durationSeconds;
    std::optional<qint64> slidesVisited;
    std::optional<qint64> averageTimePerSlideSeconds;
    std::optional<DeviceType> deviceType;
    TAMVELO_ROW_FIELDS(PresentationSessionDTO, id, userId, presentationId, scriptId, sessionType, startedAt, endedAt,
                       durationSeconds, slidesVisited, averageTimePerSlideSeconds, deviceType)

    struct Insert {
        QUuid userId;
        std::optional<QUuid> presentationId;
        std::optional<QUuid> scriptId;
        SessionType sessionType = SessionType::rehearsal;
        std::optional<DeviceType> deviceType;
        TAMVELO_JSON_FIELDS(Insert, userId, presentationId, scriptId, sessionType, deviceType)
    };
};

}  // namespace tamvelo
