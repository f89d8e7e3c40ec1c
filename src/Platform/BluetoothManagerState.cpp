#include "Platform/BluetoothManagerState.h"

namespace tamvelo {

QString bluetoothManagerStateName(int rawValue) {
    switch (rawValue) {
    case 0: return QStringLiteral("unknown");
    case 1: return QStringLiteral("resetting");
    case 2: return QStringLiteral("unsupported");
    case 3: return QStringLiteral("unauthorized");
    case 4: return QStringLiteral("poweredOff");
    case 5: return QStringLiteral("poweredOn");
    default: return QStringLiteral("unknown(%1)").arg(rawValue);
    }
}

}  // namespace tamvelo
