#include "TamveloMac/app/AppDelegate.h"

#include "Platform/UserDefaults.h"

namespace tamvelo {

bool AppDelegate::showMenuBarIcon(const UserDefaults& defaults) {
    return defaults.boolValue(QString::fromLatin1(kShowMenuBarIconKey), true);
}

bool AppDelegate::shouldTerminateAfterLastWindowClosed(const UserDefaults& defaults, bool trayAvailable) {
    return !showMenuBarIcon(defaults) || !trayAvailable;
}

}  // namespace tamvelo
