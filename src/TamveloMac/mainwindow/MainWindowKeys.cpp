#include "TamveloMac/mainwindow/MainWindowKeys.h"

#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/mainwindow/MacMainView.h"

namespace tamvelo {

MainWindowKeys::MainWindowKeys(MacMainView& view, MacAppState& appState, QObject* parent)
    : QObject(parent), m_view(view), m_appState(appState) {
    connect(&m_view, &MacMainView::flagsChanged, this, &MainWindowKeys::update);
    connect(&m_view, &MacMainView::contentPaneChanged, this, &MainWindowKeys::update);
    connect(&m_appState, &MacAppState::isShowingSettingsChanged, this, &MainWindowKeys::update);
    m_holder = holderFor(openSheet(), m_appState.isShowingSettings(), m_view.contentPane());
}

QString MainWindowKeys::holderFor(const QString& openSheet, bool settingsShown, const QString& pane) {
    if (!openSheet.isEmpty()) return openSheet;
    return settingsShown ? QStringLiteral("settings") : pane;
}

QString MainWindowKeys::openSheet() const {
    if (m_view.showPairingSheet()) return QStringLiteral("pairingSheet");
    if (m_view.showJoinSessionSheet()) return QStringLiteral("joinSessionSheet");
    if (m_view.showSessionCodeOverlay()) return QStringLiteral("sessionCodeSheet");
    if (m_view.showHandRaiseQueue()) return QStringLiteral("handRaiseQueueSheet");
    if (m_view.showRemoteControlPairing()) return QStringLiteral("remoteControlSheet");
    if (!m_view.rehearsalSheet().isEmpty()) return QStringLiteral("rehearsalSheet");
    if (!m_view.sessionHistorySheet().isEmpty()) return QStringLiteral("sessionHistorySheet");
    return {};
}

void MainWindowKeys::update() {
    const QString holder = holderFor(openSheet(), m_appState.isShowingSettings(), m_view.contentPane());
    if (holder == m_holder) return;
    m_holder = holder;
    emit holderChanged();
}

}  // namespace tamvelo
