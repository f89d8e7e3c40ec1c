#pragma once
// Display texts of the Bluetooth model, through the thread-agnostic lookup: safe on any thread.
#include <QString>
#include <QStringView>

namespace tamvelo {

QString bluetoothLocalizedText(QStringView key);
// The text of `key` as a format with one object argument ("%@"); the argument is inserted
// once, verbatim, and never re-expanded.
QString bluetoothLocalizedFormat(QStringView key, const QString& argument);

}  // namespace tamvelo
