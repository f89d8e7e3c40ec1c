// The main window's life and the handlers of its section toolbar and session bar.
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"

namespace tamvelo {

void MacMainView::appear() {
    if (m_appeared) return;
    m_appeared = true;
    configureServices();
    // The library loads now (and again for another user while the window is shown); the
    // recent list follows each load.
    if (LibrarySession* library = m_state.librarySession()) {
        auto followLoads = [this] {
            LibraryViewModel* model = m_state.libraryViewModel();
            if (!model) return;
            connect(model, &LibraryViewModel::isLoadingChanged, this, [this, model] {
                if (!model->isLoading()) updateRecentPresentations();
            });
        };
        connect(library, &LibrarySession::viewModelChanged, this, followLoads);
        followLoads();
        library->start();
    }
}

void MacMainView::disappear() {
    if (!m_appeared) return;
    m_appeared = false;
    stopBackgroundWork(!m_auth.isAuthenticated());
    endLiveSession();
}

void MacMainView::handleSessionTap() {
    if (appMode() == AppMode::presenting) setShowSessionCodeOverlay(!m_showSessionCodeOverlay);
    else setShowJoinSessionSheet(true);
}

void MacMainView::handlePairTap() {
    // Owner pairing needs the account's secret: fetch it first (the link runs one fetch per account).
    if (m_state.bluetooth().needsAccountSecret()) provisionBLESecret();
    setShowPairingSheet(true);
}

void MacMainView::showRemoteControl() { setShowRemoteControlPairing(true); }

void MacMainView::toggleSessionCode() { setShowSessionCodeOverlay(!m_showSessionCodeOverlay); }

void MacMainView::showHandRaiseQueuePanel() { setShowHandRaiseQueue(true); }

void MacMainView::showScriptDetail(const QString& scriptId) {
    setSelectedSection(MainNavigationSection::scripts);
    if (LibraryViewModel* library = m_state.libraryViewModel()) library->setSelectedScriptIdText(scriptId);
}

}  // namespace tamvelo
