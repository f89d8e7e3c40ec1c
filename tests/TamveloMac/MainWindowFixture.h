#pragma once
// The signed-in main window as the application assembles it, for its view and logic tests: a
// real control service with its built-in viewer (PDF decks rendered by QtPdf), the Bluetooth
// peripheral over the loopback radio, a signed-in user of the backend stand-in with the
// library view model over that user's own client, the menu commands' focused values, the
// opening routes and an engine with every singleton the window's views read.
#include "LibraryTestSupport.h"
#include "Platform/LoopbackRadio.h"
#include "Platform/MemoryKeychain.h"
#include "PresentingWidgetsFixture.h"
#include "ShellTestSupport.h"
#include "TamveloBluetooth/BLEAccountSecretProvisioner.h"
#include "TamveloBluetooth/BluetoothPeripheralService.h"
#include "TamveloBrowser/BrowserTabManager.h"
#include "TamveloBrowser/FaviconCache.h"
#include "TamveloBrowser/WebViewService.h"
#include "TamveloData/BLEAccountSecretService.h"
#include "TamveloData/Repositories.h"
#include "TamveloData/SharingService.h"
#include "TamveloMac/app/MacAppState.h"
#include "TamveloMac/app/MenuCommandSets.h"
#include "TamveloMac/app/QmlTypes.h"
#include "TamveloMac/app/UserSession.h"
#include "TamveloMac/browser/BrowserScreenModel.h"
#include "TamveloMac/browser/WebLinksPageModel.h"
#include "TamveloMac/kit/SFSymbolPicker.h"
#include "TamveloMac/library/lists/LibraryRepositories.h"
#include "TamveloMac/library/LibrarySession.h"
#include "TamveloMac/library/deckpage/SlideThumbnailProvider.h"
#include "TamveloMac/mainwindow/MacMainView.h"
#include "TamveloMac/mainwindow/MacMainWindow.h"
#include "TamveloMac/mainwindow/MacMainWindowWiring.h"
#include "TamveloMac/opening/MacMainViewOpeningRoutes.h"
#include "TamveloMac/settings/SettingsModel.h"
#include "TamveloMac/settings/SystemPermissions.h"
#include "TamveloMac/sharing/CoPresenterControls.h"
#include "TamveloMac/sync/AssetDownloader.h"
#include "support/BackendTestUser.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tamvelo::test {

// The cache the slide thumbnails are read from, made before the engine and gone after it. The
// engine's thumbnail reads run on workers and hold the cache's key, and one may still run, or
// not have begun, when the engine goes: before the cache goes, a read not begun reads nothing
// and those running are waited for.
class CacheOutlivingTheEngine {
protected:
    ~CacheOutlivingTheEngine() {
        std::unique_lock lock(m_reads->mutex);
        m_reads->closed = true;
        m_reads->done.wait(lock, [this] { return m_reads->running == 0; });
    }
    LocalCacheManager::ThumbnailReader thumbnailReader() const {
        return [reads = m_reads, read = cache.manager.thumbnailReader()](const QUuid& id, qint64 slide) {
            {
                const std::lock_guard lock(reads->mutex);
                if (reads->closed) return std::optional<QByteArray>();
                ++reads->running;
            }
            std::optional<QByteArray> bytes = read(id, slide);
            const std::lock_guard lock(reads->mutex);
            if (--reads->running == 0) reads->done.notify_all();
            return bytes;
        };
    }

    TestCache cache;

private:
    struct Reads {
        std::mutex mutex;
        std::condition_variable done;
        int running = 0;
        bool closed = false;
    };
    std::shared_ptr<Reads> m_reads = std::make_shared<Reads>();
};

class MainWindowFixture : protected CacheOutlivingTheEngine, public PresentingWidgetsFixture {
protected:
    void SetUp() override {
        PresentingWidgetsFixture::SetUp();
        auth.signIn(user.id().toString(QUuid::WithoutBraces), user.email, QStringLiteral("Ada Lovelace"));
        window = std::make_unique<MacMainWindow>(
            MacMainViewState::Services{bluetooth, *control, nullptr, &library}, appState, auth, m_defaults,
            SidebarProfileRow::SignOut{[this]() -> QCoro::Task<> {
                                           ++signOutCalls;
                                           co_return;
                                       },
                                       [] {}, [this] { auth.signOutNow(); }});
        window->registerWithEngine(engine);
        wiring = std::make_unique<MacMainWindowWiring>(
            MacMainWindowWiring::Services{bluetooth, *control, viewer, appState, auth, clock, shell, &library, user.client.get()},
            [this](const CancellationToken& lifetime) {
                auto secrets = std::make_shared<BLEAccountSecretService>(*user.client, lifetime);
                return std::make_shared<BLEAccountSecretProvisioner>(secrets->fetcher(), keychain);
            });
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "MainWiring", wiring.get());
        window->view().setWiring(wiring.get());
        menuCommands.registerWithQml();
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AppState", &appState);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Auth", &auth);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Library", &library);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Opening", &opening);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Bluetooth", &bluetooth);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "AssetDownloads", &downloader);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Settings", &settings);
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Permissions", &permissions);
        // As in the program, the shared-with-me pane always has its service: a registration left by
        // an earlier test of the process would name an object gone with that test.
        qmlRegisterSingletonInstance("Tamvelo", 1, 0, "Sharing", &sharing);
        CoPresenterControls::registerWithQml(coPresenterControls);  // the shared decks' pages
        // The types the application's engine knows besides the window's own.
        engine.addImageProvider("favicon", new FaviconImageProvider);
        engine.addImageProvider(QLatin1String(SlideThumbnailProvider::kName),
                                new SlideThumbnailProvider(thumbnailReader()));
    }

    MacMainView& view() const { return window->view(); }
    LibraryViewModel& libraryModel() const { return *library.viewModel(); }

    // The main window's view in a window of the application's size, shown offscreen.
    std::unique_ptr<QQuickWindow> showMainView() {
        auto shown = std::make_unique<QQuickWindow>();
        shown->resize(1100, 760);
        QQmlComponent component(&engine, QmlTypes::view(QStringLiteral("mainwindow/MacMainView.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_TRUE(item) << component.errorString().toStdString();
        if (!item) return shown;
        item->setParentItem(shown->contentItem());
        mainItem = item;
        item->setSize(QSizeF(1100, 760));
        QObject::connect(shown.get(), &QObject::destroyed, item, [item] { delete item; });
        shown->show();
        return shown;
    }

    TestUser user = makeSignedInUser(QStringLiteral("Ada Lovelace"));
    SharingService sharing{*user.client, DeviceType::macos};
    CoPresenterControls coPresenterControls{*user.client};
    Repositories bundle{*user.client};
    LoopbackRadio radio;
    BluetoothPeripheralService bluetooth{[this] { return radio.makePeripheralManager(); }, clock, m_defaults};
    MacAppState appState;
    ScriptedAuthState auth;
    LibrarySession library{[this] {
        return std::make_unique<LibraryViewModel>(LibraryRepositories::over(bundle, *user.client), cache);
    }};
    UserSession userSession{auth, UserSession::Services{.library = &library}};  // opens the library at each sign-in
    AssetDownloader downloader{*user.client, cache.manager, clock};
    MenuCommandSets menuCommands;
    RecordingShell shell;
    // The settings over this test's own preferences and autostart folder; nothing is granted.
    SettingsModel settings{m_defaults,
                           SettingsModel::Environment{LoginItem(m_dir.file("autostart"), QStringLiteral("/opt/tamvelo/tamvelo")),
                                                      {}, {}, QUrl(QStringLiteral("https://tamvelo.app")),
                                                      [this] { appState.setIsShowingSettings(false); },
                                                      [this] { shell.quit(); }}};
    // The window's opening operations, as the program routes them; files open nowhere and
    // downloads bring nothing.
    MacMainViewOpeningRoutes opening{MacMainViewOpeningRoutes::Environment{
        *control, viewer, clock, cache.manager, [](const QUrl&) { return false; },
        [](PresentationDTO, QList<SlideDTO>) -> QCoro::Task<> { co_return; }, {}, [this] { return library.viewModel(); },
        &appState, &floating, {}}};
    SystemPermissions permissions{SystemPermissions::Sources{[] { return false; }, [] { return false; }, {}}, clock};
    MemoryKeychain keychain;
    std::unique_ptr<MacMainWindowWiring> wiring;  // the window's remote side and wiring
    std::unique_ptr<MacMainWindow> window;
    int signOutCalls = 0;
    QQuickItem* mainItem = nullptr;  // the shown MacMainView
    template <typename T = QQuickItem> T* named(const char* name) const {
        return mainItem ? mainItem->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
};

}  // namespace tamvelo::test
