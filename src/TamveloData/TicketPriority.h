#pragma once
// The priority of a support ticket, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>

namespace tamvelo {

enum class TicketPriority { low, normal, high, urgent };
TAMVELO_JSON_RAW_ENUM(TicketPriority, (low, "low"), (normal, "normal"), (high, "high"), (urgent, "urgent"))

namespace TicketPriorityInfo {
inline constexpr std::array allCases{TicketPriority::low, TicketPriority::normal, TicketPriority::high, TicketPriority::urgent};
// The localised name; GUI thread only.
QString displayName(TicketPriority value);
QString systemImageName(TicketPriority value);
}  // namespace TicketPriorityInfo

}  // namespace tamvelo
