#pragma once
// The main window's operations and wiring in one place: the remote command handler and the
// Bluetooth link of the signed-in account, the mirror into the application state, the
// reactions to the window's state changes, the menu bar's pairing request, the session link
// and the connect menu. The views reach it as "MainWiring" and report their own changes
// (sheet shown, section chosen, mode entered) through its invokables. GUI thread.
#include "TamveloMac/mainwindow/modifiers/MacMainSheetModifier.h"
#include "TamveloMac/mainwindow/ToolbarConnectMenuModel.h"
#include "TamveloMac/remote/MacBluetoothLink.h"
#include "TamveloMac/sessions/MacViewerSessionModel.h"
#include "TamveloMac/sessions/SessionControlBarModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace tamvelo {

class AuthState;
class BackendClient;
class HandRaisingService;
class LiveSessionRepository;
class MacMainLiveSession;
class MacMainRemoteControl;
class ViewerSessionService;
class BluetoothPeripheralService;
class Clock;
class LibrarySession;
class MacAppState;
class MacMainAppStateSyncModifier;
class MacMainDeepLinkModifier;
class MacMainSessionModifier;
class MacMainStateChangeModifier;
class MacRemoteCommandHandler;
class PresentViewerService;
class PresentationControlService;
class ShellActions;
class SharingService;

class MacMainWindowWiring : public QObject {
    Q_OBJECT
    Q_PROPERTY(tamvelo::ToolbarConnectMenuModel* connectMenu READ connectMenu CONSTANT)
    Q_PROPERTY(tamvelo::MacMainSheetModifier* sheets READ sheets CONSTANT)
    Q_PROPERTY(bool hasRemoteControl READ hasRemoteControl CONSTANT)
    // The presenter's live-session bar; null without the backend.
    Q_PROPERTY(tamvelo::SessionControlBarModel* sessionBar READ sessionBar CONSTANT)
    // The pane of a viewer who follows someone else's live session; null without the backend.
    Q_PROPERTY(tamvelo::MacViewerSessionModel* viewerSession READ viewerSession CONSTANT)
public:
    struct Services {
        BluetoothPeripheralService& bluetooth;
        PresentationControlService& presentation;
        PresentViewerService* viewer;
        MacAppState& appState;
        AuthState& auth;
        Clock& clock;
        ShellActions& shell;
        LibrarySession* library;
        BackendClient* backend;  // the live audience session needs it; none without
    };

    MacMainWindowWiring(Services services, MacBluetoothLink::ProvisionerFactory provisioners, QObject* parent = nullptr);
    ~MacMainWindowWiring() override;

    // At quit, before the viewer's presentation ends and the services go: the window's
    // reactions start nothing more.
    void end();

    // The window's sharing service: its contacts are the Bluetooth link's "my friends" (none
    // once the service is gone), and it reloads after a join through a share link.
    void useSharing(SharingService& sharing);

    MacRemoteCommandHandler& commands() const { return *m_commands; }
    MacBluetoothLink& bluetoothLink() const { return *m_link; }
    MacMainStateChangeModifier& stateChanges() const { return *m_stateChanges; }
    MacMainSessionModifier& sessions() const { return *m_sessions; }
    MacMainDeepLinkModifier* deepLinks() const { return m_deepLinks.get(); }
    // Null without a backend.
    MacMainLiveSession* liveSession() const { return m_liveSession.get(); }
    MacMainRemoteControl* remoteControl() const { return m_remoteControl.get(); }
    ViewerSessionService* viewerSessions() const { return m_viewerSessions.get(); }
    HandRaisingService* handRaising() const { return m_handRaising.get(); }
    ToolbarConnectMenuModel* connectMenu() const { return m_connectMenu.get(); }
    MacMainSheetModifier* sheets() const { return m_sheets.get(); }
    bool hasRemoteControl() const { return m_remoteControl != nullptr; }
    SessionControlBarModel* sessionBar() const { return m_sessionBar.get(); }
    MacViewerSessionModel* viewerSession() const { return m_viewerSession.get(); }

    // The window was shown: the Bluetooth link is configured, the application state copied and
    // the window's mode taken as the one seen last.
    Q_INVOKABLE void windowAppeared(const QString& appMode);
    Q_INVOKABLE void syncAppState();
    Q_INVOKABLE void stateChangesAppeared(const QString& appMode);
    Q_INVOKABLE void appModeChanged(const QString& appMode);
    Q_INVOKABLE void pairingSheetChanged(bool shown);
    Q_INVOKABLE void sectionChanged(const QString& section);
    // Before the pairing sheet opens.
    Q_INVOKABLE void preparePairing();

signals:
    void pairingSheetRequested();
    void joinSessionRequested(const QString& code);
    void sectionRequested(const QString& section);

private:
    void createLiveSession(BackendClient& backend);
    void createLiveSheets();

    Services m_services;
    QPointer<SharingService> m_sharing;
    std::unique_ptr<LiveSessionRepository> m_liveSessionRepo;
    std::unique_ptr<ViewerSessionService> m_viewerSessions;
    std::unique_ptr<HandRaisingService> m_handRaising;
    std::unique_ptr<MacMainLiveSession> m_liveSession;
    // The remote-control coordinators, made on first use (needs the backend).
    std::unique_ptr<MacMainRemoteControl> m_remoteControl;
    bool m_viewerJoined = false;
    std::unique_ptr<MacRemoteCommandHandler> m_commands;
    std::unique_ptr<MacBluetoothLink> m_link;
    std::unique_ptr<MacMainAppStateSyncModifier> m_appStateSync;
    std::unique_ptr<MacMainStateChangeModifier> m_stateChanges;
    std::unique_ptr<MacMainSessionModifier> m_sessions;
    std::unique_ptr<MacMainDeepLinkModifier> m_deepLinks;
    std::unique_ptr<MacMainSheetModifier> m_sheets;
    std::unique_ptr<ToolbarConnectMenuModel> m_connectMenu;
    std::unique_ptr<SessionControlBarModel> m_sessionBar;
    std::unique_ptr<MacViewerSessionModel> m_viewerSession;
};

}  // namespace tamvelo
