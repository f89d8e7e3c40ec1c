#include "TamveloCore/BluetoothText.h"

namespace tamvelo {

QString bluetoothLocalizedText(QStringView key) { return key.toString(); }

QString bluetoothLocalizedFormat(QStringView key, const QString& argument) {
    QString text = bluetoothLocalizedText(key);
    const qsizetype at = text.indexOf(QStringLiteral("%@"));
    if (at >= 0) text.replace(at, 2, argument);
    return text;
}

}  // namespace tamvelo
