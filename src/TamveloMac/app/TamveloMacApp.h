#pragma once
// The application shell: prepares error reporting, creates the shared state objects, shows
// the main window and the menu-bar extra, and routes incoming links. GUI thread.
#include "TamveloMac/app/ShellActions.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <memory>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

namespace tamvelo {

class AccountSettingsViewModel;
class AppDeepLinkRouting;
class BluetoothPeripheralService;
class MacMainWindowWiring;
class AppCommands;
class MenuCommandSets;
class CloudSyncController;
class KeyEventPoster;
class NotesStorage;
class PresentViewerService;
class PresentationControlService;
class PresentingWidgets;
class MacMainViewOpeningWiring;
class QuickAlertPresenter;
class QuickViewerWindowHost;
class SystemClock;
class Workspace;
class AppearanceProvider;
class AuthState;
class DesignKit;
class FrameProbe;
class IncomingURLRouter;
class LibrarySession;
class MacAuthState;
class MacAuthViewModel;
class MacEditableAvatarView;
class MacAppState;
class MacMainWindow;
class MenuBarModel;
class MenuBarTray;
class UpdateController;
class Repositories;
class RootViewModel;
class SessionModeTracker;
class SupportService;
class SettingsModel;
class SystemPermissions;
class MacMainSharing;
class ThemeEnvironment;
class UserDefaults;
class UserSession;

class TamveloMacApp : public QObject, public ShellActions {
    Q_OBJECT
public:
    TamveloMacApp(UserDefaults& defaults, AppearanceProvider& appearance, QObject* parent = nullptr);
    ~TamveloMacApp() override;

    // Creates the presentation services, whose windows and alerts need the engine, and makes
    // the shell's objects known to the views ("AppState", "Auth", "Root", "Theme", "Kit",
    // "Commands", "Presentation", "Viewer", "Bluetooth" and the symbol images).
    void registerWithEngine(QQmlApplicationEngine& engine);

    PresentationControlService* presentationControl() const { return m_presentation.get(); }
    // The library's repositories over the shared backend client, for the screens that show
    // and change the user's presentations, scripts and folders.
    const Repositories& repositories() const { return *m_repositories; }
    PresentViewerService* viewer() const { return m_viewer; }
    // Takes the main window once the engine has made it.
    void attachMainWindow(QQuickWindow& window);

    void handleOpenURLs(const QList<QUrl>& urls);

    void bringMainWindowToFront() override;
    void showAbout() override;
    void quit() override;

private:
    void updateMenuBarExtra();
    void createPresentationServices(QQmlEngine& engine);
    std::unique_ptr<AuthState> makeAuthState();

    UserDefaults& m_defaults;
    AppearanceProvider& m_appearance;
    std::unique_ptr<MacAppState> m_appState;
    std::unique_ptr<AuthState> m_authState;
    std::unique_ptr<Repositories> m_repositories;
    std::unique_ptr<CloudSyncController> m_cloudSync;  // cache, queue and ingestion
    std::unique_ptr<LibrarySession> m_library;  // the signed-in user's library state
    std::unique_ptr<SupportService> m_support;  // the support screens' tickets, emptied when the user leaves
    std::unique_ptr<MacMainSharing> m_sharing;  // shares and contacts, emptied when the user leaves, loaded at sign-in
    MacAuthState* m_macAuthState = nullptr;  // m_authState, as the sign-in screens need it
    std::unique_ptr<MacAuthViewModel> m_signIn;
    std::unique_ptr<AccountSettingsViewModel> m_account;
    std::unique_ptr<MacEditableAvatarView> m_avatarText;
    std::unique_ptr<ThemeEnvironment> m_theme;
    std::unique_ptr<DesignKit> m_kit;
    std::unique_ptr<SessionModeTracker> m_sessionMode;  // ended when the signed-in user leaves
    std::unique_ptr<RootViewModel> m_root;
    std::unique_ptr<AppCommands> m_commands;
    std::unique_ptr<MenuCommandSets> m_menuCommands;  // browser and library commands
    std::unique_ptr<MenuBarModel> m_menuBar;
    std::unique_ptr<MenuBarTray> m_tray;
    std::unique_ptr<UpdateController> m_updates;
    std::unique_ptr<QObject> m_updateWindow;
    std::unique_ptr<AppDeepLinkRouting> m_deepLinks;  // the one deep-link router
    std::unique_ptr<IncomingURLRouter> m_router;
    std::unique_ptr<FrameProbe> m_probe;
    QQuickWindow* m_window = nullptr;

    // Presentation control and the built-in viewer, in the order they depend on each other.
    std::unique_ptr<SystemClock> m_clock;
    std::unique_ptr<KeyEventPoster> m_keys;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<NotesStorage> m_notes;
    std::unique_ptr<QuickViewerWindowHost> m_viewerWindows;
    std::unique_ptr<QuickAlertPresenter> m_alerts;
    std::unique_ptr<PresentationControlService> m_presentation;  // owns the viewer
    PresentViewerService* m_viewer = nullptr;
    // The floating control bubble, the navigator in the presenter window, annotations.
    std::unique_ptr<PresentingWidgets> m_presentingWidgets;
    // Opening decks, the ready state and the presenting panels of the main window.
    std::unique_ptr<MacMainViewOpeningWiring> m_opening;
    // The desktop's Bluetooth peripheral for remote controls, bound to the signed-in account.
    std::unique_ptr<BluetoothPeripheralService> m_bluetooth;
    // The main window's command handler, Bluetooth link and wiring of its state changes.
    std::unique_ptr<MacMainWindowWiring> m_mainWiring;
    void createBluetoothPeripheral();
    // The signed-in main window's state, view logic and sidebar.
    std::unique_ptr<MacMainWindow> m_mainWindow;
    // The settings screen and what the permission pages read of this computer.
    std::unique_ptr<SettingsModel> m_settings;
    std::unique_ptr<SystemPermissions> m_permissions;
    void createSettings();
    // The signed-in user's services, started and ended in order; goes first, before any of them.
    std::unique_ptr<UserSession> m_userSession;
    void createUserSession();
};

}  // namespace tamvelo
