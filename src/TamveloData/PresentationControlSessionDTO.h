#pragma once
// One row of "presentation_control_sessions": a presenter's control session.
#include "TamveloData/PresentationControlEngine.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QUuid>
#include <optional>

namespace tamvelo {

struct PresentationControlSessionDTO {
    QUuid id;
    QUuid hostUserId;
    std::optional<QUuid> presentationId;
    std::optional<QUuid> liveSessionId;
    PresentationControlEngine engine = PresentationControlEngine::unknown;
    std::optional<QUuid> activeGrantId;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt;
    QDateTime updatedAt;
    TAMVELO_JSON_FIELDS(PresentationControlSessionDTO, id, hostUserId, presentationId, liveSessionId, engine,
                        activeGrantId, startedAt, endedAt, updatedAt)
    // Equal records hash alike: the hash reads the id, which equality compares too.
    friend size_t qHash(const PresentationControlSessionDTO& row, size_t seed = 0) { return ::qHash(row.id, seed); }
};

}  // namespace tamvelo
