#include "TamveloDomain/WatchStatusBanner.h"

#include <algorithm>

namespace tamvelo {

WatchStatusBanner WatchStatusBanner::resolve(bool isStale, bool hasEverReceived,
                                             const std::optional<QDateTime>& lastUpdate, const QDateTime& now) {
    if (!isStale) return {Live{}};
    // An update stamped in the future reads as just now.
    if (lastUpdate) return {LastSeen{std::max(0.0, double(lastUpdate->msecsTo(now)) / 1000.0)}};
    if (hasEverReceived) return {LastSeen{std::nullopt}};
    return {Loading{}};
}

}  // namespace tamvelo
