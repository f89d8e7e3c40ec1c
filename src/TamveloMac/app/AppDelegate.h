#pragma once
// What the process does when its last window closes and when it is started again.
namespace tamvelo {

class UserDefaults;

class AppDelegate {
public:
    static constexpr auto kShowMenuBarIconKey = "showMenuBarIcon";

    // The menu-bar item is on unless the user turned it off (a missing value counts as on).
    static bool showMenuBarIcon(const UserDefaults& defaults);
    // The process ends with its last window while the menu-bar item is off, and also while it
    // is on but no tray can show it: otherwise nothing would be left to bring the window back.
    static bool shouldTerminateAfterLastWindowClosed(const UserDefaults& defaults, bool trayAvailable);
};

}  // namespace tamvelo
