#pragma once
// One live audience session ("presentation_live_sessions"): the presenter's current state and
// the switches for joining and hand raising; the payload that creates one and a partial change.
#include "TamveloData/RowIdentity.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tamvelo {

struct LiveSessionDTO {
    QUuid id;
    QUuid presentationId;
    QUuid startedBy;
    qint64 currentSlide = 0;
    bool isPlaying = false;
    std::optional<QDateTime> startedAt;
    // Absent while the session runs.
    std::optional<QDateTime> endedAt;
    QDateTime updatedAt;
    // Absent until the backend has given the session its code.
    std::optional<QString> sessionCode;
    bool joiningAllowed = false;
    std::optional<QString> presentationName;
    qint64 totalSlides = 0;
    bool handRaisingEnabled = false;
    bool questionsAllowed = false;
    bool handRaisingOpen = false;
    TAMVELO_ROW_FIELDS(LiveSessionDTO, id, presentationId, startedBy, currentSlide, isPlaying, startedAt, endedAt,
                       updatedAt, sessionCode, joiningAllowed, presentationName, totalSlides, handRaisingEnabled,
                       questionsAllowed, handRaisingOpen)

    struct Insert {
        QUuid presentationId;
        QUuid startedBy;
        std::optional<QString> presentationName;
        std::optional<qint64> totalSlides;
        bool handRaisingEnabled = false;
        bool questionsAllowed = false;
        TAMVELO_JSON_FIELDS(Insert, presentationId, startedBy, presentationName, totalSlides, handRaisingEnabled,
                            questionsAllowed)
    };

    // Only the fields that are set are written, so an update never clears a column.
    struct Update {
        std::optional<qint64> currentSlide;
        std::optional<bool> isPlaying;
        std::optional<qint64> totalSlides;
        std::optional<QString> presentationName;
        std::optional<bool> joiningAllowed;
        std::optional<bool> handRaisingEnabled;
        std::optional<bool> questionsAllowed;
        std::optional<bool> handRaisingOpen;
        std::optional<QDateTime> endedAt;
        TAMVELO_JSON_KEYED_FIELDS(Update, (currentSlide, "current_slide"), (isPlaying, "is_playing"),
                                  (totalSlides, "total_slides"), (presentationName, "presentation_name"),
                                  (joiningAllowed, "joining_allowed"), (handRaisingEnabled, "hand_raising_enabled"),
                                  (questionsAllowed, "questions_allowed"), (handRaisingOpen, "hand_raising_open"),
                                  (endedAt, "ended_at"))
    };
};

}  // namespace tamvelo
