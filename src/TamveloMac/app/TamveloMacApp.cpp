#include "TamveloMac/app/TamveloMacApp.h"

#include "BackendClient/BackendClient.h"
#include "Platform/BlueZPeripheralManager.h"
#include "Platform/OpenPanelFolder.h"
#include "Platform/SystemClock.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11Connection.h"
#include "Platform/X11KeyEventPoster.h"
#include "Platform/X11Workspace.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloBrowser/FaviconCache.h"
#include "TamveloCore/AppearanceProvider.h"
#include "TamveloCore/SecureConfiguration.h"
#include "TamveloData/BLEAccountSecretService.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/SessionModeTracker.h"
#include "TamveloData/SessionsRepository.h"
#include "TamveloData/SharingService.h"
#include "TamveloData/SupportService.h"
#include "TamveloDomain/PresentationCommand.h"
#include "TamveloMac/account/AccountSettingsViewModel.h"
#include "TamveloMac/account/MacAuthState.h"
#include "TamveloMac/account/MacAuthViewModel.h"
#include "TamveloMac/account/MacDeleteAccountSheetModel.h"
#include "TamveloMac/account/MacEditProfileSheetModel.h"
#include "TamveloMac/account/MacEditableAvatarView.h"
#include "TamveloMac/app/AppCommands.h"
#include "TamveloMac/app/links/AppDeepLinkRouting.h"
#include "TamveloMac/app/AppDelegate.h"
#include "TamveloMac/app/ErrorReportingStartup.h"
#include "TamveloData/UserSettingsRepository.h"
#include "TamveloMac/app/FrameProbe.h"
#include "TamveloMac/app/links/IncomingURLRouter.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/MenuBarModel.h"
#include "TamveloMac/app/MenuBarTray.h"
#include "TamveloMac/app/MenuCommandSets.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/app/RootViewModel.h"
#include "TamveloMac/app/SharedBackendClient.h"
#include "TamveloMac/app/UserSession.h"
#include "TamveloMac/browser/BrowserScreenModel.h"
#include "TamveloMac/browser/WebLinksPageModel.h"
#include "TamveloMac/kit/DesignKit.h"
#include "TamveloMac/kit/QuickAlertPresenter.h"
#include "TamveloMac/kit/SFSymbolPicker.h"
#include "TamveloMac/kit/SymbolImageProvider.h"
#include "TamveloMac/library/deckpage/SlideThumbnailProvider.h"
#include "TamveloMac/kit/ThemeEnvironment.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/library/LibraryViewModel.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainWindow.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/opening/MacMainViewOpeningWiring.h"
#include "TamveloMac/presenting/PresentingWidgets.h"
#include "TamveloMac/rehearsal/RehearsalSessions.h"
#include "TamveloMac/scripts/MacTeleprompterState.h"
#include "TamveloMac/settings/SettingsModel.h"
#include "TamveloMac/settings/SystemPermissions.h"
#include "TamveloMac/sharing/CoPresenterControls.h"
#include "TamveloMac/sharing/MacMainSharing.h"
#include "TamveloMac/sharing/ShareSheet.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "TamveloMac/updates/UpdateController.h"
#include "TamveloMac/sync/CloudSyncController.h"
#include "TamveloMac/viewer/QuickViewerWindowHost.h"
#include "TamveloServices/NotesStorage.h"
#include "TamveloServices/PresentViewerAdapter.h"
#include "TamveloServices/PresentViewerService.h"
#include "TamveloServices/PresentationControlService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QFileDialog>
#include <QQmlComponent>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace tamvelo {

TamveloMacApp::TamveloMacApp(UserDefaults& defaults, AppearanceProvider& appearance, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_appearance(appearance) {
    // Error reporting first, so that it exists before any state object or window.
    ErrorReportingStartup::startFromConfiguration();

    m_appState = std::make_unique<MacAppState>();
    m_authState = makeAuthState();
    m_repositories = std::make_unique<Repositories>(sharedBackendClient());
    m_library = LibrarySession::forApplication(*m_repositories, sharedBackendClient(), m_defaults);
    m_support = std::make_unique<SupportService>(sharedBackendClient(), DeviceType::macos);
    m_sharing = std::make_unique<MacMainSharing>(sharedBackendClient());
    m_theme = std::make_unique<ThemeEnvironment>(m_appearance);
    m_kit = std::make_unique<DesignKit>();
    m_cloudSync = std::make_unique<CloudSyncController>(sharedBackendClient());
    // A deck that reaches the backend shows in the library at once, not at the next sign-in.
    connect(m_cloudSync.get(), &CloudSyncController::libraryChanged, this, [this] {
        if (LibraryViewModel* library = m_library->viewModel()) library->lists().startLoadLibrary();
    });
    connect(m_cloudSync.get(), &CloudSyncController::uploadProgress, this, [this](const QUuid& id, double fraction) {
        if (LibraryViewModel* library = m_library->viewModel()) library->lists().setUploadProgress(id, fraction);
    });
    connect(m_cloudSync.get(), &CloudSyncController::uploadEnded, this, [this](const QUuid& id) {
        if (LibraryViewModel* library = m_library->viewModel()) library->lists().uploadEnded(id);
    });
    m_sessionMode = std::make_unique<SessionModeTracker>();
    m_root = std::make_unique<RootViewModel>(*m_authState, m_defaults);
    m_commands = std::make_unique<AppCommands>(*m_appState, *this);
    m_menuBar = std::make_unique<MenuBarModel>(*m_appState, *m_authState, *this);
    m_deepLinks = std::make_unique<AppDeepLinkRouting>(sharedBackendClient());
    m_router = std::make_unique<IncomingURLRouter>(*this, m_deepLinks.get(), [](const QUrl& url) {
        return sharedBackendClient().auth().handleCallbackURL(url);
    });

    m_tray = std::make_unique<MenuBarTray>(*m_menuBar);
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(AppDelegate::kShowMenuBarIconKey)) updateMenuBarExtra();
    });
    updateMenuBarExtra();    // Last, so that whether updates are offered is decided and scheduled checks run from launch.
    m_updates = std::make_unique<UpdateController>(UpdateController::Setup::fromBundle(), Clock::shared(), m_defaults);
    m_menuBar->useUpdates(*m_updates);
}

TamveloMacApp::~TamveloMacApp() {
    if (m_macAuthState) m_macAuthState->setUserServices({});  // the user's session goes first
    // The window's reactions end first: closing the presentation pushes nothing to a live session.
    if (m_mainWiring) m_mainWiring->end();
    // The viewer's windows close with the presentation, before the services they show go.
    if (m_viewer && m_viewer->isPresentationMode()) m_viewer->endPresentation();
}

void TamveloMacApp::createPresentationServices(QQmlEngine& engine) {
    const QUrl qmlDirectory = QmlTypes::viewsRoot();
    m_clock = std::make_unique<SystemClock>();
    // One display connection for key events and the window list; none off X11.
    const std::shared_ptr<X11Connection> display = X11Connection::open();
    m_keys = std::make_unique<X11KeyEventPoster>(display);
    m_workspace = std::make_unique<X11Workspace>(display);
    m_notes = std::make_unique<NotesStorage>();
    m_viewerWindows = std::make_unique<QuickViewerWindowHost>(engine, qmlDirectory);
    m_alerts = std::make_unique<QuickAlertPresenter>(engine, qmlDirectory);

    auto viewer = std::make_unique<PresentViewerService>(m_notes.get(), m_viewerWindows.get(), m_clock.get());
    m_viewer = viewer.get();
    PresentationControlService::Environment environment{*m_keys, *m_workspace, *m_clock, {}, m_alerts.get(), {}, {}};
    m_presentation = std::make_unique<PresentationControlService>(
        std::move(environment), std::make_unique<PresentViewerAdapter>(std::move(viewer)));
    m_presentingWidgets = std::make_unique<PresentingWidgets>(engine, qmlDirectory, *m_presentation, m_viewer, *m_clock);
    m_opening = std::make_unique<MacMainViewOpeningWiring>(MacMainViewOpeningWiring::Parts{
        *m_presentation, m_viewer, *m_clock, *m_cloudSync, *m_library, *m_appState,
        m_presentingWidgets->floatingControl(), [this] { bringMainWindowToFront(); }});
    createBluetoothPeripheral();
    createUserSession();
    createSettings();
}

void TamveloMacApp::createSettings() {
    // A restart waits for this process to end first, so the new one does not find it still
    // holding the single-instance socket and hand itself over to it.
    const auto restart = []() -> std::optional<QString> {
        const QString script = QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.1; done; exec \"$0\"");
        const bool started = QProcess::startDetached(
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QCoreApplication::applicationFilePath(),
                                        QString::number(QCoreApplication::applicationPid())});
        if (!started) return QStringLiteral("/bin/sh could not be started");
        QCoreApplication::quit();
        return std::nullopt;
    };
    MacAppState* appState = m_appState.get();
    m_settings = std::make_unique<SettingsModel>(
        m_defaults, SettingsModel::Environment{LoginItem(), restart, [](const QUrl& url) { QDesktopServices::openUrl(url); },
                                               SettingsModel::configuredWebsite(),
                                               [appState] { appState->setIsShowingSettings(false); }, [this] { quit(); }});
    BluetoothPeripheralService* bluetooth = m_bluetooth.get();
    KeyEventPoster* keys = m_keys.get();
    m_permissions = std::make_unique<SystemPermissions>(
        SystemPermissions::Sources{[keys] { return keys->isTrusted(); },
                                   [bluetooth] { return bluetooth->radioState() == QLatin1String("poweredOn"); },
                                   [bluetooth] { bluetooth->checkRadio(); }},
        *m_clock);
}

void TamveloMacApp::createBluetoothPeripheral() {
    m_bluetooth = std::make_unique<BluetoothPeripheralService>(
        [] { return std::make_unique<BlueZPeripheralManager>(); }, *m_clock, m_defaults);
    m_bluetooth->setKeychain(&SharedBackend::keychain());
    m_mainWiring = std::make_unique<MacMainWindowWiring>(
        MacMainWindowWiring::Services{*m_bluetooth, *m_presentation, m_viewer, *m_appState, *m_authState, *m_clock, *this, m_library.get(),
                                      &sharedBackendClient()},
        [](const CancellationToken& lifetime) {
            auto secrets = std::make_shared<BLEAccountSecretService>(sharedBackendClient(), lifetime);
            return std::make_shared<BLEAccountSecretProvisioner>(secrets->fetcher(), SharedBackend::keychain());
        });
    m_deepLinks->connectWindow(*m_mainWiring->deepLinks());
    m_mainWiring->useSharing(m_sharing->service());
    m_mainWiring->windowAppeared(QStringLiteral("idle"));
    m_bluetooth->checkRadio();  // no adapter or no BlueZ: "unsupported", with the reason
}

void TamveloMacApp::createUserSession() {
    m_userSession = std::make_unique<UserSession>(
        *m_authState, UserSession::Services{m_library.get(), m_cloudSync.get(), m_sharing.get(), m_mainWiring.get(),
                                            m_presentation.get(), m_viewer, m_support.get(), m_sessionMode.get(),
                                            &CloudSyncController::clearLocalCache});
    UserSession* session = m_userSession.get();
    m_macAuthState->setUserServices({[session] { return session->end(); }, [session] { session->resume(); }});
}

std::unique_ptr<AuthState> TamveloMacApp::makeAuthState() {
    BackendClient& client = sharedBackendClient();
    auto state = std::make_unique<MacAuthState>(client, MacAuthState::applicationDeletion(client, SharedBackend::keychain()));
    m_macAuthState = state.get();
    m_signIn = std::make_unique<MacAuthViewModel>(client, [] { return SecureConfiguration::googleRedirectURL(); });
    m_account = std::make_unique<AccountSettingsViewModel>(*state, client, [] {
        const QString path = QFileDialog::getOpenFileName(nullptr, QString(), openPanelFolder(),
                                                          QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic)"));
        return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    });
    m_avatarText = std::make_unique<MacEditableAvatarView>();
    return state;
}

void TamveloMacApp::registerWithEngine(QQmlApplicationEngine& engine) {
    createPresentationServices(engine);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Presentation", m_presentation.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Viewer", m_viewer);
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Bluetooth", m_bluetooth.get());
    CoPresenterControls::registerWithQml(*new CoPresenterControls(sharedBackendClient(), this));  // shared decks' control pages
    ShareSheet::useClient(&sharedBackendClient());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "MainWiring", m_mainWiring.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AssetDownloads", m_cloudSync->downloader());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AppState", m_appState.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "SessionMode", m_sessionMode.get());
    m_deepLinks->registerWithQml();
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Auth", m_authState.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Root", m_root.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Library", m_library.get());
    // Every teleprompter reads and keeps the signed-in user's settings.
    MacTeleprompterState::useRepository(std::make_shared<UserSettingsRepository>(sharedBackendClient()));
    // Rehearsals are recorded, and their history read, over the same client.
    RehearsalSessions::use(std::make_shared<SessionsRepository>(sharedBackendClient()));
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Support", m_support.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Settings", m_settings.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Permissions", m_permissions.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sharing", &m_sharing->service());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Theme", m_theme.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Kit", m_kit.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Commands", m_commands.get());
    m_menuCommands = std::make_unique<MenuCommandSets>();
    m_menuCommands->registerWithQml();
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Updates", m_updates.get());
    if (m_updates->availability() == UpdateController::Availability::Ready) {
        QQmlComponent window(&engine, QmlTypes::view(QStringLiteral("updates/UpdateWindow.qml")));
        m_updateWindow.reset(window.createWithInitialProperties({{QStringLiteral("updater"), QVariant::fromValue<QObject*>(m_updates.get())}}));
    }
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "SignIn", m_signIn.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Account", m_account.get());
    qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AvatarText", m_avatarText.get());
    engine.addImageProvider(QStringLiteral("favicon"), new FaviconImageProvider);
    engine.addImageProvider(QLatin1String(SlideThumbnailProvider::kName),
                            new SlideThumbnailProvider(LocalCacheManager::shared().thumbnailReader()));
    m_mainWindow = std::make_unique<MacMainWindow>(
        MacMainViewState::Services{*m_bluetooth, *m_presentation, m_cloudSync.get(), m_library.get()}, *m_appState,
        *m_authState, m_defaults, MacMainWindow::signOutThrough(sharedBackendClient(), *m_macAuthState));
    m_mainWindow->registerWithEngine(engine);
    m_mainWindow->useSharing(m_sharing->service());
    m_mainWindow->view().setWiring(m_mainWiring.get());
    m_mainWindow->view().useOpeningRoutes(m_opening->opening());
    m_mainWindow->useSystemFileImportPanel();
}

void TamveloMacApp::attachMainWindow(QQuickWindow& window) {
    m_window = &window;
    // The session check starts once the window is on screen.
    m_probe = std::make_unique<FrameProbe>(window, *m_root, [this] { m_root->start(); });
    if (m_mainWindow) m_mainWindow->watchFrames(window);
    // Screenshot runs that are to reach the signed-in screen press the sign-in button once
    // the signed-out screen has been captured; the web window fills in the stand-in's page.
    if (!qEnvironmentVariableIsEmpty("TAMVELO_TEST_SIGN_IN_EMAIL")) {
        QObject::connect(m_probe.get(), &FrameProbe::captured, m_signIn.get(), [this](const QString& screen) {
            if (screen == QStringLiteral("signIn")) m_signIn->signIn();
        });
    }
}

void TamveloMacApp::handleOpenURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty()) {
        bringMainWindowToFront();  // started again without a link: come forward
        return;
    }
    for (const QUrl& url : urls) m_router->handleOpenURL(url);
}

void TamveloMacApp::bringMainWindowToFront() {
    if (!m_window) return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void TamveloMacApp::showAbout() {
    if (m_settings) m_settings->setSelectedSection(QStringLiteral("about"));
    m_appState->setIsShowingSettings(true);
    bringMainWindowToFront();
}

void TamveloMacApp::quit() { QCoreApplication::quit(); }

void TamveloMacApp::updateMenuBarExtra() {
    const bool trayAvailable = MenuBarTray::isAvailable();
    m_tray->setVisible(AppDelegate::showMenuBarIcon(m_defaults));
    QGuiApplication::setQuitOnLastWindowClosed(
        AppDelegate::shouldTerminateAfterLastWindowClosed(m_defaults, trayAvailable));
}

}  // namespace tamvelo
