#pragma once
// What the Keynote and PowerPoint pages' detection card says: searching, connected, the last
// detection's failure, or nothing found yet (then a new detection is offered). The first state
// that applies wins, in that order.
#include "TamveloDomain/PresentationSoftware.h"

#include <QString>
#include <optional>

namespace tamvelo::ExternalAppDetectionCard {

enum class Status { searching, connected, failed, notFound };

Status statusFor(bool isDetecting, bool isConnected, const std::optional<QString>& detectionError);
// "searching", "connected", "failed" or "notFound".
QString statusName(Status status);
// The status line's text; a failure shows the detection's own message unchanged.
QString statusText(Status status, PresentationSoftware software, const std::optional<QString>& detectionError);
// The Retry button is offered until the app is connected.
inline bool offersRetry(bool isConnected) { return !isConnected; }

}  // namespace tamvelo::ExternalAppDetectionCard
