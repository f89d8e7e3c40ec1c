#include "TamveloMac/MacMainWindowWiring.h"

#include "TamveloMac/LibrarySession.h"
#include "TamveloMac/MacMainAppStateSyncModifier.h"
#include "TamveloMac/MacMainDeepLinkModifier.h"
#include "TamveloMac/MacMainSessionModifier.h"
#include "TamveloMac/MacMainSheetModifier.h"
#include "TamveloMac/MacMainStateChangeModifier.h"
#include "TamveloMac/MacRemoteCommandHandler.h"
#include "TamveloMac/ShellActions.h"
#include "TamveloMac/ToolbarConnectMenuModel.h"

#include <QPointer>
#include <QQmlEngine>

namespace tamvelo {

MacMainWindowWiring::MacMainWindowWiring(Services services, MacBluetoothLink::ProvisionerFactory provisioners, QObject* parent)
    : QObject(parent), m_services(services) {
    m_commands = std::make_unique<MacRemoteCommandHandler>(services.presentation, services.bluetooth, services.clock);
    m_link = std::make_unique<MacBluetoothLink>(services.bluetooth, *m_commands, services.auth, std::move(provisioners));
    m_appStateSync = std::make_unique<MacMainAppStateSyncModifier>(services.presentation, services.bluetooth, services.appState);
    m_stateChanges = std::make_unique<MacMainStateChangeModifier>(services.bluetooth, services.presentation, services.viewer);
    m_sessions = std::make_unique<MacMainSessionModifier>(services.appState, [shell = &services.shell] { shell->bringMainWindowToFront(); });
    connect(m_sessions.get(), &MacMainSessionModifier::pairingSheetRequested, this, &MacMainWindowWiring::preparePairing);
    connect(m_sessions.get(), &MacMainSessionModifier::pairingSheetRequested, this, &MacMainWindowWiring::pairingSheetRequested);

    MacMainDeepLinkModifier::Reloads reloads;
    if (LibrarySession* library = services.library) {
        reloads.library = [library = QPointer<LibrarySession>(library)]() -> QCoro::Task<> {
            if (library && library->viewModel()) co_await library->viewModel()->loadLibrary();
        };
    }
    m_deepLinks = std::make_unique<MacMainDeepLinkModifier>(MacMainDeepLinkModifier::Router{}, std::move(reloads));
    connect(m_deepLinks.get(), &MacMainDeepLinkModifier::joinSessionRequested, this, &MacMainWindowWiring::joinSessionRequested);
    connect(m_deepLinks.get(), &MacMainDeepLinkModifier::sectionRequested, this, &MacMainWindowWiring::sectionRequested);

    m_sheets = std::make_unique<MacMainSheetModifier>([] { return std::optional<QString>(); });
    m_connectMenu = std::make_unique<ToolbarConnectMenuModel>(&services.bluetooth);
}

MacMainWindowWiring::~MacMainWindowWiring() = default;

void MacMainWindowWiring::registerTypes() {
    qmlRegisterUncreatableType<ToolbarConnectMenuModel>("Tamvelo", 1, 0, "ToolbarConnectMenuModel",
                                                        QStringLiteral("made by the main window's wiring"));
    qmlRegisterUncreatableType<MacMainSheetModifier>("Tamvelo", 1, 0, "MacMainSheetModel",
                                                     QStringLiteral("made by the main window's wiring"));
}

void MacMainWindowWiring::windowAppeared(const QString& appMode) {
    m_link->configureBluetooth();
    syncAppState();
    stateChangesAppeared(appMode);
}

void MacMainWindowWiring::syncAppState() { m_appStateSync->syncAll(); }

void MacMainWindowWiring::stateChangesAppeared(const QString& appMode) {
    if (const auto mode = MacMainStateChangeModifier::appModeFromName(appMode)) m_stateChanges->appeared(*mode);
}

void MacMainWindowWiring::appModeChanged(const QString& appMode) {
    if (const auto mode = MacMainStateChangeModifier::appModeFromName(appMode)) m_stateChanges->appModeChanged(*mode);
}

void MacMainWindowWiring::pairingSheetChanged(bool shown) { m_stateChanges->showPairingSheetChanged(shown); }

void MacMainWindowWiring::sectionChanged(const QString& section) { m_stateChanges->selectedSectionChanged(section); }

void MacMainWindowWiring::preparePairing() { m_link->prepareForPairing(); }

}  // namespace tamvelo
