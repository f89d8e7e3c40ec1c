#include "TamveloMac/app/MenuCommandSets.h"

#include <QQmlEngine>

namespace tamvelo {

void MenuCommandSets::registerWithQml() {
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "FocusedValues", &values);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "BrowserCommands", &browser);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "LibraryCommands", &library);
}

}  // namespace tamvelo
