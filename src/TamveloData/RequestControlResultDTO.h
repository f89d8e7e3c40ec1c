#pragma once
// The reply of "request_control": the request a grant made.
#include "Platform/JSONFields.h"

#include <QDateTime>
#include <QUuid>

namespace tamvelo {

struct RequestControlResultDTO {
    QUuid controlSessionId;
    QUuid controlGrantId;
    QDateTime requestedAt;
    TAMVELO_JSON_FIELDS(RequestControlResultDTO, controlSessionId, controlGrantId, requestedAt)
};

}  // namespace tamvelo
