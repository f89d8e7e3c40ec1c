#pragma once
// The status of a support ticket, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>

namespace tamvelo {

enum class TicketStatus { open, inProgress, waitingOnUser, resolved, closed };
TAMVELO_JSON_RAW_ENUM(TicketStatus, (open, "open"), (inProgress, "in_progress"), (waitingOnUser, "waiting_on_user"), (resolved, "resolved"), (closed, "closed"))

namespace TicketStatusInfo {
inline constexpr std::array allCases{TicketStatus::open, TicketStatus::inProgress, TicketStatus::waitingOnUser, TicketStatus::resolved, TicketStatus::closed};
// The localised name; GUI thread only.
QString displayName(TicketStatus value);
QString systemImageName(TicketStatus value);
bool isActive(TicketStatus status);
}  // namespace TicketStatusInfo

}  // namespace tamvelo
