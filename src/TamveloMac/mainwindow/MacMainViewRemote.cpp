// The main window's Bluetooth link, remote commands and live sessions: each operation runs on
// the window's wiring (MacMainWindowWiring), which does nothing until it is set.
#include "Platform/TaskHandle.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/remote/MacBluetoothLink.h"
#include "TamveloMac/remote/MacRemoteCommandHandler.h"
#include "TamveloMac/sessions/MacMainLiveSession.h"

namespace tamvelo {

void MacMainView::setWiring(MacMainWindowWiring* wiring) {
    m_wiring = wiring;
    // Joining or leaving someone else's session swaps the content pane.
    if (ViewerSessionService* following = wiring ? wiring->viewerSessions() : nullptr)
        connect(following, &ViewerSessionService::stateChanged, this, &MacMainView::refresh);
    MacMainLiveSession* live = wiring ? wiring->liveSession() : nullptr;
    if (!live) return;
    // The window's state publishes the presenter's session for the views that show it.
    connect(live, &MacMainLiveSession::sessionChanged, this, [this, live] {
        m_state.setPresenterSessionId(live->presenterSessionId());
        m_state.setPresenterSessionCode(live->presenterSessionCode());
    });
}

void MacMainView::configureServices() {
    if (m_wiring) m_wiring->bluetoothLink().configureBluetooth();
}

void MacMainView::provisionBLESecret() {
    if (m_wiring) m_wiring->bluetoothLink().prepareForPairing();
}

void MacMainView::startPresentationChangeMonitor() {
    if (m_wiring) m_wiring->commands().startPresentationChangeTask();
}

void MacMainView::stopBackgroundWork(bool resetBluetooth) {
    if (m_wiring) m_wiring->bluetoothLink().resetBluetoothSession(resetBluetooth);
}

void MacMainView::startLiveSession() {
    MacMainLiveSession* live = m_wiring ? m_wiring->liveSession() : nullptr;
    if (!live) return;
    startTask([live = QPointer<MacMainLiveSession>(live)](CancellationToken) -> QCoro::Task<> {
        if (live) co_await live->startLiveSession();
    });
}

void MacMainView::endLiveSession() {
    MacMainLiveSession* live = m_wiring ? m_wiring->liveSession() : nullptr;
    if (!live) return;
    startTask([live = QPointer<MacMainLiveSession>(live)](CancellationToken) -> QCoro::Task<> {
        if (live) co_await live->endLiveSession();
    });
}

}  // namespace tamvelo
