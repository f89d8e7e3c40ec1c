#pragma once
// What joining a live session answers: what a viewer needs to follow the session.
#include "Platform/JSONFields.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct JoinSessionResultDTO {
    QUuid sessionId;
    QUuid participantId;
    QUuid presentationId;
    std::optional<QString> presentationName;
    qint64 currentSlide = 0;
    std::optional<qint64> totalSlides;
    bool isPlaying = false;
    bool handRaisingEnabled = false;
    bool questionsAllowed = false;
    bool handRaisingOpen = false;
    std::optional<QUuid> controlSessionId;
    std::optional<QString> controlChannelTopic;
    TAMVELO_JSON_FIELDS(JoinSessionResultDTO, sessionId, participantId, presentationId, presentationName, currentSlide,
                        totalSlides, isPlaying, handRaisingEnabled, questionsAllowed, handRaisingOpen,
                        controlSessionId, controlChannelTopic)
};

}  // namespace tamvelo
