#include "TamveloData/DeviceType.h"

#include "TamveloCore/L10n.h"

namespace tamvelo::DeviceTypeInfo {

QString displayName(DeviceType value) {
    switch (value) {
    case DeviceType::ios: return L10n::Device::iphone();
    case DeviceType::macos: return L10n::Device::mac();
    case DeviceType::watchos: return L10n::Device::appleWatch();
    case DeviceType::web: return L10n::Device::web();
    }
    return {};
}

QString displayName(QStringView rawValue) {
    if (const auto type = json::fromRawValue<DeviceType>(rawValue)) return displayName(*type);
    return L10n::Device::unknown();
}

}  // namespace tamvelo::DeviceTypeInfo
