#pragma once
// The reply of "create_presentation_control_session": the session a host opened.
#include "Platform/JSONFields.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct CreatePresentationControlSessionResultDTO {
    QUuid controlSessionId;
    std::optional<QUuid> hostGrantId;
    std::optional<QUuid> activeGrantId;
    QString channelTopic;
    TAMVELO_JSON_FIELDS(CreatePresentationControlSessionResultDTO, controlSessionId, hostGrantId, activeGrantId,
                        channelTopic)
};

}  // namespace tamvelo
