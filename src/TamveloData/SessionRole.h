#pragma once
// The role of a live-session participant, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <array>

namespace tamvelo {

enum class SessionRole { presenter, viewer };
TAMVELO_JSON_RAW_ENUM(SessionRole, (presenter, "presenter"), (viewer, "viewer"))

namespace SessionRoleInfo {
inline constexpr std::array allCases{SessionRole::presenter, SessionRole::viewer};
}  // namespace SessionRoleInfo

}  // namespace tamvelo
