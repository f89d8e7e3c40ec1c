#pragma once
// The failed-authentication book of one central (or of all guest attempts together).
#include <QDateTime>
#include <optional>

namespace tamvelo {

struct BLEAuthenticationRateLimitState {
    int failedAttempts = 0;
    std::optional<QDateTime> blockedUntil;
    QDateTime lastUpdated;
};

}  // namespace tamvelo
