#include "TamveloMac/mainwindow/MacMainWindowWiring.h"

#include "Platform/TaskHandle.h"
#include "TamveloCore/SecureConfiguration.h"
#include "TamveloData/HandRaisingService.h"
#include "TamveloData/LiveSessionRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/ViewerSessionService.h"
#include "TamveloMac/app/ShellActions.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/mainwindow/modifiers/MacMainAppStateSyncModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainDeepLinkModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainSessionModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainSheetModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacMainStateChangeModifier.h"
#include "TamveloMac/mainwindow/ToolbarConnectMenuModel.h"
#include "TamveloMac/remote/MacMainRemoteControl.h"
#include "TamveloMac/remote/MacRemoteCommandHandler.h"
#include "TamveloMac/sessions/MacMainLiveSession.h"
#include "TamveloMac/sharing/MacMainSharing.h"
#include "TamveloMac/viewer/PresenterContentCoordinator.h"

#include <QPointer>
#include <QQmlEngine>

namespace tamvelo {

namespace {

QCoro::Task<> reloadWindowSharing(QPointer<SharingService> sharing) {
    if (sharing) co_await sharing->loadAll(true);
}

// A viewer leaves: the hands channel goes first, then the session itself.
QCoro::Task<> leaveViewerSession(QPointer<HandRaisingService> hands, QPointer<ViewerSessionService> viewer) {
    if (hands) co_await hands->unsubscribe();
    if (viewer) co_await viewer->leave();
}

}  // namespace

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
            if (library && library->viewModel()) co_await library->viewModel()->lists().loadLibrary();
        };
    }
    reloads.sharing = [this] { return reloadWindowSharing(m_sharing); };
    m_deepLinks = std::make_unique<MacMainDeepLinkModifier>(MacMainDeepLinkModifier::Router{}, std::move(reloads));
    connect(m_deepLinks.get(), &MacMainDeepLinkModifier::joinSessionRequested, this, &MacMainWindowWiring::joinSessionRequested);
    connect(m_deepLinks.get(), &MacMainDeepLinkModifier::sectionRequested, this, &MacMainWindowWiring::sectionRequested);

    m_sheets = std::make_unique<MacMainSheetModifier>([this] {
        return m_liveSession ? m_liveSession->presenterSessionCode() : std::nullopt;
    });
    m_sheets->setPairing(std::make_unique<BluetoothPairingModel>(services.bluetooth, services.clock));
    m_connectMenu = std::make_unique<ToolbarConnectMenuModel>(&services.bluetooth);
    if (services.backend) createLiveSession(*services.backend);
}

void MacMainWindowWiring::createLiveSession(BackendClient& backend) {
    // The window's own repository; each service makes its own, tied to its lifetime.
    m_liveSessionRepo = std::make_unique<LiveSessionRepository>(backend, &m_services.clock);
    m_viewerSessions = std::make_unique<ViewerSessionService>(backend, nullptr, &m_services.clock);
    m_handRaising = std::make_unique<HandRaisingService>(backend, nullptr, &m_services.clock);
    m_liveSession = std::make_unique<MacMainLiveSession>(m_services.presentation, m_services.viewer, m_services.auth,
                                                         *m_liveSessionRepo, *m_viewerSessions, *m_handRaising);
    connect(m_liveSession.get(), &MacMainLiveSession::sessionChanged, m_sheets.get(), &MacMainSheetModifier::sessionCodeChanged);

    MacMainLiveSession* live = m_liveSession.get();
    LiveSessionRepository* repo = m_liveSessionRepo.get();
    m_stateChanges->setLiveSession({[live] { return live->startLiveSession(); }, [live] { return live->endLiveSession(); },
                                    [live] { return live->presenterSessionId(); },
                                    [repo](QUuid id, qint64 slide, bool playing, std::optional<qint64> total) {
                                        return repo->updatePresenterState(id, slide, playing, total, std::nullopt);
                                    }});
    m_remoteControl = std::make_unique<MacMainRemoteControl>(backend, m_services.presentation);
    MacMainRemoteControl* remote = m_remoteControl.get();
    connect(remote, &MacMainRemoteControl::changed, this, [this, remote] { m_connectMenu->setGlassesConnected(remote->isPaired()); });
    MacRemoteCommandHandler::Hooks hooks;
    hooks.presenterSessionId = [live] { return live->presenterSessionId(); };
    hooks.contentInfo = [remote] { return remote->presenterContent().livePresentationInfo(); };
    hooks.slideText = [remote](qint64 slide) { return remote->presenterContent().contentSnapshot(slide).currentText; };
    hooks.liveControl = [remote](bool create) -> LiveControlSessionHost* {
        if (create) remote->coordinator();
        return remote->existingCoordinator() ? remote : nullptr;
    };
    m_commands->setHooks(std::move(hooks));
    createLiveSheets();

    HandRaisingService* hands = m_handRaising.get();
    m_sessions->setHandRaising({[hands](QUuid id) { return hands->subscribe(id); }, [hands] { hands->reset(); }});
    connect(m_viewerSessions.get(), &ViewerSessionService::stateChanged, this, [this] {
        m_connectMenu->setViewerCount(int(m_viewerSessions->participantCount()));
        if (m_viewerSessions->isJoined() == m_viewerJoined) return;
        m_viewerJoined = m_viewerSessions->isJoined();
        m_sessions->viewerJoinedChanged(m_viewerJoined, m_viewerSessions->sessionId());
    });
}

void MacMainWindowWiring::createLiveSheets() {
    MacMainLiveSession* live = m_liveSession.get();
    ViewerSessionService* viewers = m_viewerSessions.get();
    auto sessionId = [live] { return live->presenterSessionId(); };
    MacMainSheetModifier::LiveSheets sheets;
    sheets.joinSession = std::make_unique<MacJoinSessionSheetModel>(*viewers);
    sheets.sessionCodeOverlay = std::make_unique<SessionCodeOverlayModel>(
        SessionCodeOverlayModel::Sources{[live] { return live->presenterSessionCode(); },
                                         [viewers] { return viewers->participantCount(); }},
        m_services.clock);
    connect(viewers, &ViewerSessionService::stateChanged, sheets.sessionCodeOverlay.get(), &SessionCodeOverlayModel::refresh);
    sheets.handRaiseQueue = std::make_unique<HandRaiseQueueModel>(*m_handRaising, sessionId, m_services.clock);
    connect(live, &MacMainLiveSession::sessionChanged, sheets.handRaiseQueue.get(), &HandRaiseQueueModel::refresh);
    sheets.remoteControlPairing = std::make_unique<RemoteControlPairingModel>(
        RemoteControlPairingModel::Sources{*m_remoteControl, SecureConfiguration::evenGlassesAppURL(), sessionId},
        m_services.clock);
    m_sheets->setLiveSheets(std::move(sheets));
    QPointer<HandRaisingService> hands(m_handRaising.get());
    QPointer<ViewerSessionService> following(viewers);
    m_viewerSession = std::make_unique<MacViewerSessionModel>(*viewers, *m_handRaising, [hands, following] {
        startTask([hands, following](CancellationToken) { return leaveViewerSession(hands, following); });
    });
    m_sessionBar = std::make_unique<SessionControlBarModel>(
        SessionControlBarModel::Services{*viewers, *m_handRaising, *m_liveSessionRepo, sessionId});
    connect(live, &MacMainLiveSession::sessionChanged, m_sessionBar.get(), &SessionControlBarModel::refresh);
}

MacMainWindowWiring::~MacMainWindowWiring() {
    // The handler and the state-change reactions call into the live session: they go first.
    m_stateChanges.reset();
    m_commands.reset();
}

void MacMainWindowWiring::end() { m_stateChanges->end(); }

void MacMainWindowWiring::useSharing(SharingService& sharing) {
    m_sharing = &sharing;
    if (BluetoothPairingModel* pairing = m_sheets->pairing()) pairing->accessPicker()->setSharing(&sharing);
    m_link->setContactUserIds([sharing = QPointer<SharingService>(&sharing)] { return MacMainSharing::contactUserIds(sharing); });
}

void MacMainWindowWiring::windowAppeared(const QString& appMode) {
    m_link->configureBluetooth();
    syncAppState();
    stateChangesAppeared(appMode);
}

void MacMainWindowWiring::syncAppState() { m_appStateSync->syncAll(); }

void MacMainWindowWiring::stateChangesAppeared(const QString& appMode) {
    m_connectMenu->setIsPresenting(appMode == QLatin1String("presenting"));
    if (const auto mode = MacMainStateChangeModifier::appModeFromName(appMode)) m_stateChanges->appeared(*mode);
}

void MacMainWindowWiring::appModeChanged(const QString& appMode) {
    m_connectMenu->setIsPresenting(appMode == QLatin1String("presenting"));
    if (const auto mode = MacMainStateChangeModifier::appModeFromName(appMode)) m_stateChanges->appModeChanged(*mode);
}

void MacMainWindowWiring::pairingSheetChanged(bool shown) { m_stateChanges->showPairingSheetChanged(shown); }

void MacMainWindowWiring::sectionChanged(const QString& section) { m_stateChanges->selectedSectionChanged(section); }

void MacMainWindowWiring::preparePairing() { m_link->prepareForPairing(); }

}  // namespace tamvelo
