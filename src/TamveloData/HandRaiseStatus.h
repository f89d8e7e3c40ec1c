#pragma once
// The state of a raised hand in a live session, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>

namespace tamvelo {

enum class HandRaiseStatus { raised, acknowledged, dismissed };
TAMVELO_JSON_RAW_ENUM(HandRaiseStatus, (raised, "raised"), (acknowledged, "acknowledged"), (dismissed, "dismissed"))

namespace HandRaiseStatusInfo {
inline constexpr std::array allCases{HandRaiseStatus::raised, HandRaiseStatus::acknowledged, HandRaiseStatus::dismissed};
// The localised name; GUI thread only.
QString displayName(HandRaiseStatus value);
QString systemImageName(HandRaiseStatus value);
}  // namespace HandRaiseStatusInfo

}  // namespace tamvelo
