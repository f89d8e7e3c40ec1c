#pragma once
// The kind of a recorded practice or presentation session, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <array>

namespace tamvelo {

enum class SessionType { rehearsal, live, recording, speech };
TAMVELO_JSON_RAW_ENUM(SessionType, (rehearsal, "rehearsal"), (live, "live"), (recording, "recording"), (speech, "speech"))

namespace SessionTypeInfo {
inline constexpr std::array allCases{SessionType::rehearsal, SessionType::live, SessionType::recording, SessionType::speech};
}  // namespace SessionTypeInfo

}  // namespace tamvelo
