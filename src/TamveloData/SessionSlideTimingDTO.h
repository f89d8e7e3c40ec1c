#pragma once
// One visit of one slide within a session ("session_slide_timings"), and the payload that
// opens one.
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <optional>

namespace tamvelo {

struct SessionSlideTimingDTO {
    QUuid id;
    QUuid sessionId;
    qint64 slideNumber = 0;
    QDateTime enteredAt;
    std::optional<QDateTime> exitedAt;       // absent while the slide is on screen
    std::optional<qint64> durationSeconds;  // the backend's, once exited
    qint64 visitNumber = 0;                 // the backend's
    TAMVELO_ROW_FIELDS(SessionSlideTimingDTO, id, sessionId, slideNumber, enteredAt, exitedAt, durationSeconds,
                       visitNumber)

    struct Insert {
        QUuid sessionId;
        qint64 slideNumber = 0;
        QDateTime enteredAt;  // sent in whole seconds
        TAMVELO_JSON_FIELDS(Insert, sessionId, slideNumber, enteredAt)
    };
};

}  // namespace tamvelo
