#pragma once
// The file type of a slide image or thumbnail in storage.
#include "Platform/JSONFields.h"

#include <QString>
#include <array>

namespace tamvelo {

enum class SlideImageExtension { jpg, webp };
TAMVELO_JSON_RAW_ENUM(SlideImageExtension, (jpg, "jpg"), (webp, "webp"))

namespace SlideImageExtensionInfo {
// Searches over file types go in this order.
inline constexpr std::array allCases{SlideImageExtension::jpg, SlideImageExtension::webp};
inline QString contentType(SlideImageExtension extension) {
    return extension == SlideImageExtension::jpg ? QStringLiteral("image/jpeg") : QStringLiteral("image/webp");
}
}  // namespace SlideImageExtensionInfo

}  // namespace tamvelo
