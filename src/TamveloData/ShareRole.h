#pragma once
// The role of a person a presentation is shared with, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>

namespace tamvelo {

enum class ShareRole { coPresenter, controller, viewer };
TAMVELO_JSON_RAW_ENUM(ShareRole, (coPresenter, "co_presenter"), (controller, "controller"), (viewer, "viewer"))

namespace ShareRoleInfo {
inline constexpr std::array allCases{ShareRole::coPresenter, ShareRole::controller, ShareRole::viewer};
// The localised name; GUI thread only.
QString displayName(ShareRole value);
QString systemImageName(ShareRole value);
bool canControl(ShareRole role);
// The roles offered when inviting a person, in the order shown.
inline constexpr std::array invitableRoles{ShareRole::viewer, ShareRole::coPresenter};
}  // namespace ShareRoleInfo

}  // namespace tamvelo
