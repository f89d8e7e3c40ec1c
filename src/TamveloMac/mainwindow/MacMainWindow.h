#pragma once
// Puts the signed-in main window into the application: its state over the shell's services, the
// window's logic, the sidebar, the profile row, the folder management and who takes the window's
// keys, published to the views as "MainView", "Sidebar", "ProfileRow", "PresentationFolders",
// "SpeechFolders" and "WindowKeys". GUI thread; lives as long as the application's window.
#include "TamveloMac/account/SidebarProfileRow.h"
#include "TamveloMac/mainwindow/MacMainViewState.h"

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace tamvelo {

class AuthState;
class BackendClient;
class LibrarySidebar;
class MainWindowFrameProbe;
class MainWindowKeys;
class MacAppState;
class MacAuthState;
class MacMainView;
class MacPresentationFolderManagementModifier;
class MacSpeechFolderManagementModifier;
class SharingService;
class UserDefaults;

class MacMainWindow {
public:
    MacMainWindow(MacMainViewState::Services services, MacAppState& appState, AuthState& auth, UserDefaults& defaults,
                  SidebarProfileRow::SignOut signOut);
    ~MacMainWindow();

    // The application's sign-out: the user's services end (see MacAuthState::endUserServices),
    // then through `client`'s authentication, then `auth` is cleared.
    static SidebarProfileRow::SignOut signOutThrough(BackendClient& client, MacAuthState& auth);

    // The window's types, objects and images, for an engine.
    void registerWithEngine(QQmlEngine& engine);
    // The file-import panel is the desktop's file dialog.
    void useSystemFileImportPanel();
    // The window's sharing service: its changes are the window's, and the sidebar shows its
    // sharing section with the pending count. `sharing` outlives the window.
    void useSharing(SharingService& sharing);
    // Start-up diagnostics on the application's window (see MainWindowFrameProbe).
    void watchFrames(QQuickWindow& window);

    MacMainViewState& state() const { return *m_state; }
    MacMainView& view() const { return *m_view; }
    LibrarySidebar& sidebar() const { return *m_sidebar; }
    SidebarProfileRow& profileRow() const { return *m_profileRow; }
    MacPresentationFolderManagementModifier& presentationFolders() const { return *m_presentationFolders; }
    MacSpeechFolderManagementModifier& speechFolders() const { return *m_speechFolders; }
    MainWindowKeys& keys() const { return *m_keys; }

private:
    std::unique_ptr<MacMainViewState> m_state;
    std::unique_ptr<MacMainView> m_view;
    std::unique_ptr<LibrarySidebar> m_sidebar;
    std::unique_ptr<SidebarProfileRow> m_profileRow;
    std::unique_ptr<MacPresentationFolderManagementModifier> m_presentationFolders;
    std::unique_ptr<MacSpeechFolderManagementModifier> m_speechFolders;
    std::unique_ptr<MainWindowKeys> m_keys;
    std::unique_ptr<MainWindowFrameProbe> m_probe;
};

}  // namespace tamvelo
