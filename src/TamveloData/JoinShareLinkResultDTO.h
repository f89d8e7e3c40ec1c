#pragma once
// What joining a presentation through a share link gave ("join_presentation_via_share_link").
#include "Platform/JSONFields.h"
#include "TamveloData/ShareRole.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct JoinShareLinkResultDTO {
    QUuid shareId;
    QUuid presentationId;
    std::optional<QString> presentationName;
    std::optional<QString> sourceFormat;
    std::optional<qint64> slideCount;
    ShareRole role = ShareRole::viewer;
    TAMVELO_JSON_FIELDS(JoinShareLinkResultDTO, shareId, presentationId, presentationName, sourceFormat, slideCount, role)
};

}  // namespace tamvelo
