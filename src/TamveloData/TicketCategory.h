#pragma once
// The category of a support ticket, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>

namespace tamvelo {

enum class TicketCategory { bugReport, featureRequest, accountBilling, generalQuestion };
TAMVELO_JSON_RAW_ENUM(TicketCategory, (bugReport, "bug_report"), (featureRequest, "feature_request"), (accountBilling, "account_billing"), (generalQuestion, "general_question"))

namespace TicketCategoryInfo {
inline constexpr std::array allCases{TicketCategory::bugReport, TicketCategory::featureRequest, TicketCategory::accountBilling, TicketCategory::generalQuestion};
// The localised name; GUI thread only.
QString displayName(TicketCategory value);
QString systemImageName(TicketCategory value);
}  // namespace TicketCategoryInfo

}  // namespace tamvelo
