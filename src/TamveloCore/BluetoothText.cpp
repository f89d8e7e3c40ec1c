#include "TamveloCore/BluetoothText.h"

#include "TamveloCore/L10n.h"

namespace tamvelo {

QString bluetoothLocalizedText(QStringView key) { return L10n::localizedNonisolated(key.toString()); }

QString bluetoothLocalizedFormat(QStringView key, const QString& argument) {
    return L10n::localizedNonisolated(key.toString(), {FormatArgument(argument)});
}

}  // namespace tamvelo
