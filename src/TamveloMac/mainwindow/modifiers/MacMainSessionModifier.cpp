#include "TamveloMac/mainwindow/modifiers/MacMainSessionModifier.h"

#include "Platform/TaskHandle.h"
#include "TamveloMac/app/MacAppState.h"

namespace tamvelo {

MacMainSessionModifier::MacMainSessionModifier(MacAppState& appState, std::function<void()> onShowMainWindow, QObject* parent)
    : QObject(parent), m_appState(appState), m_showMainWindow(std::move(onShowMainWindow)) {
    connect(&m_appState, &MacAppState::showPairingFromMenuBarChanged, this, &MacMainSessionModifier::takePairingRequest);
}

void MacMainSessionModifier::takePairingRequest() {
    if (!m_appState.showPairingFromMenuBar()) return;
    m_appState.setShowPairingFromMenuBar(false);
    if (m_showMainWindow) m_showMainWindow();
    emit pairingSheetRequested();
}

void MacMainSessionModifier::viewerJoinedChanged(bool isJoined, std::optional<QUuid> sessionId) {
    if (isJoined && sessionId) {
        if (m_hands.subscribe)
            startTask([subscribe = m_hands.subscribe, id = *sessionId](CancellationToken) -> QCoro::Task<> { co_await subscribe(id); });
        return;
    }
    if (m_hands.reset) m_hands.reset();
}

}  // namespace tamvelo
