#pragma once
// Display texts of the Bluetooth model. The application's string tables are not wired in yet,
// so a lookup gives the key itself for now; every caller already goes through these two calls,
// so only their bodies change once the tables arrive. Safe to call from any thread.
#include <QString>
#include <QStringView>

namespace tamvelo {

QString bluetoothLocalizedText(QStringView key);
// The text of `key` as a format with one object argument ("%@"); the argument is inserted
// once, verbatim, and never re-expanded.
QString bluetoothLocalizedFormat(QStringView key, const QString& argument);

}  // namespace tamvelo
