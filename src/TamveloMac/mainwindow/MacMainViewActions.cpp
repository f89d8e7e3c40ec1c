// The main window's life and the handlers of its section toolbar and session bar.
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloMac/account/AuthState.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"
#include "TamveloData/UUIDString.h"
#include "TamveloServices/PresentationControlService.h"

#include <algorithm>

namespace tamvelo {

namespace {

// Replaces a sheet's value; true when it changed.
bool replaceSheet(QVariantMap& field, QVariantMap value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

QVariantMap practiceSheet(const QString& presentationId, const QString& name, int slideCount) {
    return {{QStringLiteral("presentationId"), presentationId},
            {QStringLiteral("name"), name},
            {QStringLiteral("slideCount"), slideCount}};
}

}  // namespace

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
            connect(&model->lists(), &LibraryLists::isLoadingChanged, this, [this, model] {
                if (!model->lists().isLoading()) updateRecentPresentations();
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
    if (LibraryViewModel* library = m_state.libraryViewModel()) library->lists().setSelectedScriptIdText(scriptId);
}

void MacMainView::showRehearsal(const QString& presentationId, const QString& name, int slideCount) {
    if (replaceSheet(m_rehearsalSheet, practiceSheet(presentationId, name, slideCount))) emit flagsChanged();
}

void MacMainView::showSessionHistory(const QString& presentationId, const QString& name, int slideCount) {
    if (replaceSheet(m_sessionHistorySheet, practiceSheet(presentationId, name, slideCount))) emit flagsChanged();
}

// The library id of the deck the control service holds; empty for a deck the library does not
// list (a file just imported is shown under a local id until it is opened from the library).
QString MacMainView::openDeckLibraryId() const {
    const std::optional<QUuid> id = m_state.presentation().livePresentationInfo().presentationId;
    const LibraryViewModel* library = m_state.libraryViewModel();
    if (!id || !library) return {};
    const QList<PresentationDTO>& decks = library->lists().presentations();
    const bool listed = std::any_of(decks.cbegin(), decks.cend(), [&id](const PresentationDTO& deck) { return deck.id == *id; });
    return listed ? upperUUIDString(*id) : QString();
}

void MacMainView::rehearseOpenDeck() {
    const LivePresentationInfo deck = m_state.presentation().livePresentationInfo();
    showRehearsal(openDeckLibraryId(), deck.presentationName, int(deck.totalSlides));
}

void MacMainView::showOpenDeckHistory() {
    const LivePresentationInfo deck = m_state.presentation().livePresentationInfo();
    showSessionHistory(openDeckLibraryId(), deck.presentationName, int(deck.totalSlides));
}

void MacMainView::closeRehearsal() {
    if (replaceSheet(m_rehearsalSheet, {})) emit flagsChanged();
}

void MacMainView::closeSessionHistory() {
    if (replaceSheet(m_sessionHistorySheet, {})) emit flagsChanged();
}

}  // namespace tamvelo
