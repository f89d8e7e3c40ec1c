#pragma once
// The kind of device that created a session, joined a live session or filed a ticket, stored in the backend as its raw value.
#include "Platform/JSONFields.h"

#include <QString>
#include <QStringView>
#include <array>

namespace tamvelo {

enum class DeviceType { ios, macos, watchos, web };
TAMVELO_JSON_RAW_ENUM(DeviceType, (ios, "ios"), (macos, "macos"), (watchos, "watchos"), (web, "web"))

namespace DeviceTypeInfo {
inline constexpr std::array allCases{DeviceType::ios, DeviceType::macos, DeviceType::watchos, DeviceType::web};
// The localised name; GUI thread only.
QString displayName(DeviceType value);
// The display text of a raw value as stored in a record; "unknown" for any other text.
QString displayName(QStringView rawValue);
}  // namespace DeviceTypeInfo

}  // namespace tamvelo
