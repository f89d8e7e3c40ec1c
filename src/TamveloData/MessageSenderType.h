#pragma once
// Who wrote a support ticket message, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <array>

namespace tamvelo {

enum class MessageSenderType { user, admin };
TAMVELO_JSON_RAW_ENUM(MessageSenderType, (user, "user"), (admin, "admin"))

namespace MessageSenderTypeInfo {
inline constexpr std::array allCases{MessageSenderType::user, MessageSenderType::admin};
}  // namespace MessageSenderTypeInfo

}  // namespace tamvelo
