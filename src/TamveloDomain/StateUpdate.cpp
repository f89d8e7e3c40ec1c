#include "TamveloDomain/StateUpdate.h"

namespace tamvelo {

StateUpdate StateUpdate::make(LivePresentationInfo info, ConnectionQuality quality) {
    return StateUpdate{QDateTime::currentDateTimeUtc(), std::move(info), quality};
}

}  // namespace tamvelo
