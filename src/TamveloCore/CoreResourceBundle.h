#pragma once
// The core's resource bundle "Tamvelo_TamveloCore.bundle": the folder with one
// <language>.lproj folder per language. Located on first use and the same for the rest of
// the process; when no copy can be found the process stops, since no text could be shown.
#include <QString>

namespace tamvelo {

QString coreResourceBundle();

}  // namespace tamvelo
