#pragma once
// What raising a hand answers: the new hand's row and its place in the queue.
#include "Platform/JSONFields.h"

#include <QUuid>

namespace tamvelo {

struct RaiseHandResultDTO {
    QUuid handId;
    qint64 position = 0;
    TAMVELO_JSON_FIELDS(RaiseHandResultDTO, handId, position)
};

}  // namespace tamvelo
