#include "TamveloMac/mainwindow/MacMainWindow.h"
#include "TamveloMac/kit/QRCodeImageProvider.h"

#include "BackendClient/BackendClient.h"
#include "Platform/OpenPanelFolder.h"
#include "TamveloCore/L10n.h"
#include "TamveloData/SharingService.h"
#include "TamveloMac/account/MacAuthState.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/kit/TemplateImageProvider.h"
#include "TamveloMac/mainwindow/modifiers/MacPresentationFolderManagementModifier.h"
#include "TamveloMac/mainwindow/modifiers/MacSpeechFolderManagementModifier.h"
#include "TamveloMac/mainwindow/LibrarySidebar.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MainWindowFrameProbe.h"
#include "TamveloMac/mainwindow/MainWindowKeys.h"

#include <QFileDialog>
#include <QQmlEngine>

namespace tamvelo {

MacMainWindow::MacMainWindow(MacMainViewState::Services services, MacAppState& appState, AuthState& auth,
                             UserDefaults& defaults, SidebarProfileRow::SignOut signOut)
    : m_state(std::make_unique<MacMainViewState>(services)),
      m_view(std::make_unique<MacMainView>(*m_state, appState, auth, defaults)),
      m_sidebar(std::make_unique<LibrarySidebar>(*m_view)),
      m_profileRow(std::make_unique<SidebarProfileRow>(
          [&appState] { appState.setIsShowingSettings(true); }, defaults, std::move(signOut))),
      m_presentationFolders(std::make_unique<MacPresentationFolderManagementModifier>(*m_view)),
      m_speechFolders(std::make_unique<MacSpeechFolderManagementModifier>(*m_view)),
      m_keys(std::make_unique<MainWindowKeys>(*m_view, appState)) {}

MacMainWindow::~MacMainWindow() = default;

SidebarProfileRow::SignOut MacMainWindow::signOutThrough(BackendClient& client, MacAuthState& auth) {
    return {
        // The user's services end while the session's token still holds.
        [&client, &auth]() -> QCoro::Task<> {
            co_await auth.endUserServices();
            co_await client.auth().signOut(SignOutScope::Global);
        },
        [&client] { client.auth().forgetSession(); },
        [&auth] { auth.clearUser(); },
    };
}

void MacMainWindow::registerWithEngine(QQmlEngine& engine) {
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "MainView", m_view.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sidebar", m_sidebar.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "ProfileRow", m_profileRow.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "PresentationFolders", m_presentationFolders.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "SpeechFolders", m_speechFolders.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "WindowKeys", m_keys.get());
    engine.addImageProvider(QStringLiteral("template"), new TemplateImageProvider);
    engine.addImageProvider(QStringLiteral("qrcode"), new QRCodeImageProvider);
}

void MacMainWindow::useSharing(SharingService& sharing) {
    m_state->forwardObjectWillChange(&sharing);
    m_sidebar->setPendingSharingCount([&sharing]() -> std::optional<int> { return sharing.pendingCount(); });
}

void MacMainWindow::watchFrames(QQuickWindow& window) {
    m_probe = std::make_unique<MainWindowFrameProbe>(window, *m_state);
}

void MacMainWindow::useSystemFileImportPanel() {
    m_view->setFileImportPanel([] {
        return QFileDialog::getOpenFileUrls(nullptr, L10n::localized(QStringLiteral("import.title")),
                                            QUrl::fromLocalFile(openPanelFolder()),
                                            L10n::localized(QStringLiteral("import.openPresentation")) +
                                                QStringLiteral(" (*.pdf *.pptx *.ppt *.key)"));
    });
}

}  // namespace tamvelo
