#include "TamveloMac/MacMainWindow.h"

#include "BackendClient/BackendClient.h"
#include "TamveloCore/L10n.h"
#include "TamveloMac/LibrarySidebar.h"
#include "TamveloMac/MacAuthState.h"
#include "TamveloMac/MacMainView.h"
#include "TamveloMac/MacPresentationFolderManagementModifier.h"
#include "TamveloMac/MacSpeechFolderManagementModifier.h"
#include "TamveloMac/MainWindowFrameProbe.h"
#include "TamveloMac/TemplateImageProvider.h"

#include <QFileDialog>
#include <QQmlEngine>

namespace tamvelo {

MacMainWindow::MacMainWindow(MacMainViewState::Services services, MacAppState& appState, AuthState& auth,
                             UserDefaults& defaults, SidebarProfileRow::SignOut signOut)
    : m_state(std::make_unique<MacMainViewState>(services)),
      m_view(std::make_unique<MacMainView>(*m_state, appState, auth, defaults)),
      m_sidebar(std::make_unique<LibrarySidebar>(*m_view)),
      m_profileRow(std::make_unique<SidebarProfileRow>(appState, defaults, std::move(signOut))),
      m_presentationFolders(std::make_unique<MacPresentationFolderManagementModifier>(*m_view)),
      m_speechFolders(std::make_unique<MacSpeechFolderManagementModifier>(*m_view)) {}

MacMainWindow::~MacMainWindow() = default;

SidebarProfileRow::SignOut MacMainWindow::signOutThrough(BackendClient& client, MacAuthState& auth) {
    return {
        [&client]() -> QCoro::Task<> { co_await client.auth().signOut(SignOutScope::Global); },
        [&client] { client.auth().forgetSession(); },
        [&auth] { auth.clearUser(); },
    };
}

void MacMainWindow::registerWithEngine(QQmlEngine& engine) {
    qmlRegisterUncreatableType<MacMainViewState>("Tamvelo", 1, 0, "MacMainViewState", QStringLiteral("made by the window"));
    qmlRegisterUncreatableType<MacMainView>("Tamvelo", 1, 0, "MacMainViewLogic", QStringLiteral("made by the window"));
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "MainView", m_view.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sidebar", m_sidebar.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "ProfileRow", m_profileRow.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "PresentationFolders", m_presentationFolders.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "SpeechFolders", m_speechFolders.get());
    engine.addImageProvider(QStringLiteral("template"), new TemplateImageProvider);
}

void MacMainWindow::watchFrames(QQuickWindow& window) {
    m_probe = std::make_unique<MainWindowFrameProbe>(window, *m_state);
}

void MacMainWindow::useSystemFileImportPanel() {
    m_view->setFileImportPanel([] {
        return QFileDialog::getOpenFileUrls(nullptr, L10n::localized(QStringLiteral("import.title")), QUrl(),
                                            L10n::localized(QStringLiteral("import.openPresentation")) +
                                                QStringLiteral(" (*.pdf *.pptx *.ppt *.key)"));
    });
}

}  // namespace tamvelo
