// The main window's Bluetooth link, remote commands and live sessions: each operation runs on
// the window's wiring (MacMainWindowWiring), which does nothing until it is set.
#include "Platform/Log.h"
#include "Platform/TaskHandle.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/mainwindow/modifiers/MacMainSheetModifier.h"
#include "TamveloMac/remote/MacBluetoothLink.h"
#include "TamveloMac/remote/MacRemoteCommandHandler.h"
#include "TamveloMac/sessions/MacMainLiveSession.h"

#include <utility>

namespace tamvelo {

namespace {

const Logger& sheetsLogger() {
    static const Logger logger(QStringLiteral("com.tamvelo.macos"), QStringLiteral("MainWindow"));
    return logger;
}

}  // namespace

bool MacMainView::hasModel(LiveSheet sheet) const {
    const MacMainSheetModifier* sheets = m_wiring ? m_wiring->sheets() : nullptr;
    if (!sheets) return false;
    switch (sheet) {
    case LiveSheet::joinSession: return sheets->joinSession();
    case LiveSheet::sessionCode: return sheets->sessionCodeOverlay();
    case LiveSheet::handRaiseQueue: return sheets->handRaiseQueue() && sheets->handRaiseQueue()->hasSession();
    case LiveSheet::remoteControlPairing: return sheets->remoteControlPairing();
    }
    return false;
}

QString MacMainView::withoutModel(LiveSheet sheet) {
    const QString backend = QStringLiteral("there is no backend to serve it");
    switch (sheet) {
    case LiveSheet::joinSession: return QStringLiteral("join-session sheet: ") + backend;
    case LiveSheet::sessionCode: return QStringLiteral("session-code popover: ") + backend;
    case LiveSheet::handRaiseQueue:
        return QStringLiteral("hand-raise queue: no live session of the presenter is open, or there is no backend");
    case LiveSheet::remoteControlPairing: return QStringLiteral("remote-control pairing sheet: ") + backend;
    }
    return {};
}

bool MacMainView::opensWithModel(LiveSheet sheet) const {
    if (hasModel(sheet)) return true;
    sheetsLogger().info(u"Not opening the %{public}s", withoutModel(sheet));
    return false;
}

void MacMainView::closeLiveSheets() {
    bool closed = false;
    for (bool* flag : {&m_showJoinSessionSheet, &m_showSessionCodeOverlay, &m_showHandRaiseQueue, &m_showRemoteControlPairing})
        closed = std::exchange(*flag, false) || closed;
    if (!closed) return;
    sheetsLogger().info(u"Closing the live-session sheets: their models are being replaced");
    emit flagsChanged();
}

void MacMainView::closeSheetsWithoutModel() {
    const std::pair<bool*, LiveSheet> shown[] = {{&m_showJoinSessionSheet, LiveSheet::joinSession},
                                                 {&m_showSessionCodeOverlay, LiveSheet::sessionCode},
                                                 {&m_showHandRaiseQueue, LiveSheet::handRaiseQueue},
                                                 {&m_showRemoteControlPairing, LiveSheet::remoteControlPairing}};
    bool closed = false;
    for (const auto& [flag, sheet] : shown) {
        if (!*flag || hasModel(sheet)) continue;
        sheetsLogger().info(u"Closing the %{public}s", withoutModel(sheet));
        *flag = false;
        closed = true;
    }
    if (closed) emit flagsChanged();
}

void MacMainView::setWiring(MacMainWindowWiring* wiring) {
    m_wiring = wiring;
    if (MacMainSheetModifier* sheets = wiring ? wiring->sheets() : nullptr) {
        const auto follow = [this, sheets] {
            if (HandRaiseQueueModel* queue = sheets->handRaiseQueue())
                connect(queue, &HandRaiseQueueModel::changed, this, &MacMainView::closeSheetsWithoutModel, Qt::UniqueConnection);
            closeSheetsWithoutModel();
        };
        connect(sheets, &MacMainSheetModifier::liveSheetsReplacing, this, &MacMainView::closeLiveSheets);
        connect(sheets, &MacMainSheetModifier::sheetsChanged, this, follow);
        follow();
    }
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
