#pragma once
// A state report from the presenting computer to a Bluetooth remote.
#include "TamveloDomain/LivePresentationInfo.h"

#include <QDateTime>

namespace tamvelo {

enum class ConnectionQuality { excellent, good, fair, poor };
TAMVELO_JSON_RAW_ENUM(ConnectionQuality, (excellent, "excellent"), (good, "good"), (fair, "fair"), (poor, "poor"))

struct StateUpdate {
    QDateTime timestamp;
    LivePresentationInfo presentationInfo;
    ConnectionQuality connectionQuality = ConnectionQuality::good;

    // Stamped with the current time.
    static StateUpdate make(LivePresentationInfo info, ConnectionQuality quality);

    TAMVELO_JSON_FIELDS(StateUpdate, timestamp, presentationInfo, connectionQuality)
};

}  // namespace tamvelo
