#pragma once
// The application's browser and library command sets with the focused values they read, made
// once for the application scene and shown to QML as "FocusedValues", "BrowserCommands" and
// "LibraryCommands". GUI thread.
#include "TamveloMac/app/FocusedValues.h"
#include "TamveloMac/app/BrowserCommands.h"
#include "TamveloMac/app/LibraryCommands.h"

namespace tamvelo {

class MenuCommandSets {
public:
    FocusedValues values;
    BrowserCommands browser{values};
    LibraryCommands library{values};

    void registerWithQml();
};

}  // namespace tamvelo
