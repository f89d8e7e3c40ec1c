#pragma once
// The power and permission state of a Bluetooth radio role, with the raw values the
// platform's managers report (0 to 5).
#include <QString>

namespace tamvelo {

enum class BluetoothManagerState : int { unknown = 0, resetting = 1, unsupported = 2, unauthorized = 3, poweredOff = 4, poweredOn = 5 };

// "unknown", "resetting", ..., "poweredOn"; any other raw value as "unknown(<n>)".
QString bluetoothManagerStateName(int rawValue);
inline QString bluetoothManagerStateName(BluetoothManagerState state) { return bluetoothManagerStateName(int(state)); }

}  // namespace tamvelo
