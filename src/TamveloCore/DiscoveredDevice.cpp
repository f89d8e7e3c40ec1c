#include "TamveloCore/DiscoveredDevice.h"

namespace tamvelo {

DiscoveredDevice::SignalStrength DiscoveredDevice::signalStrength() const {
    if (rssi >= -50 && rssi <= 0) return SignalStrength::excellent;
    if (rssi >= -65 && rssi <= -51) return SignalStrength::good;
    if (rssi >= -80 && rssi <= -66) return SignalStrength::fair;
    return SignalStrength::poor;
}

QString icon(DiscoveredDevice::SignalStrength strength) {
    switch (strength) {
    case DiscoveredDevice::SignalStrength::excellent:
    case DiscoveredDevice::SignalStrength::good: return QStringLiteral("wifi");
    case DiscoveredDevice::SignalStrength::fair: return QStringLiteral("wifi.exclamationmark");
    case DiscoveredDevice::SignalStrength::poor: return QStringLiteral("wifi.slash");
    }
    return {};
}

int bars(DiscoveredDevice::SignalStrength strength) {
    switch (strength) {
    case DiscoveredDevice::SignalStrength::excellent: return 4;
    case DiscoveredDevice::SignalStrength::good: return 3;
    case DiscoveredDevice::SignalStrength::fair: return 2;
    case DiscoveredDevice::SignalStrength::poor: return 1;
    }
    return 0;
}

}  // namespace tamvelo
