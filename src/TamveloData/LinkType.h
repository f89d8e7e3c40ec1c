#pragma once
// The kind of a link attached to a presentation, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <array>

namespace tamvelo {

enum class LinkType { source, resource, reference, video, demo, other };
TAMVELO_JSON_RAW_ENUM(LinkType, (source, "source"), (resource, "resource"), (reference, "reference"), (video, "video"), (demo, "demo"), (other, "other"))

namespace LinkTypeInfo {
inline constexpr std::array allCases{LinkType::source, LinkType::resource, LinkType::reference, LinkType::video, LinkType::demo, LinkType::other};
}  // namespace LinkTypeInfo

}  // namespace tamvelo
