#include "TamveloMac/app/AppCommands.h"

#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/ShellActions.h"

namespace tamvelo {

AppCommands::AppCommands(MacAppState& appState, ShellActions& shell, QObject* parent)
    : QObject(parent), m_appState(appState), m_shell(shell) {}

void AppCommands::showSettings() { m_appState.setIsShowingSettings(true); }
void AppCommands::showApp() { m_shell.bringMainWindowToFront(); }
void AppCommands::quit() { m_shell.quit(); }

}  // namespace tamvelo
