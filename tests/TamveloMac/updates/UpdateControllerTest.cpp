// The update controller against a local web server and a signing key made for the test: what the
// user sees after each outcome of a check, what is installed and the restart it asks for.
#include "TamveloMac/updates/UpdateController.h"

#include "Platform/ManualClock.h"
#include "ShellTestSupport.h"
#include "TamveloMac/app/MenuBarModel.h"
#include "Platform/UserDefaults.h"
#include "TamveloCore/L10n.h"
#include "ViewEngine.h"
#include "ViewStyleFixture.h"
#include "support/RunUntil.h"
#include "support/UpdateFeedServer.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <unistd.h>

namespace tamvelo {
namespace {

QString text(const char* key) { return L10n::localized(QString::fromLatin1(key)); }

class UpdateControllerTest : public test::ViewStyleFixture {
protected:
    UpdateController::Setup setup(const QUrl& feed) {
        const QString folder = m_parent.file("Tamvelo");
        test::writeProgramFolder(folder);
        UpdateController::Setup setup;
        setup.publicKey = QString::fromLatin1(m_key.publicKey().toBase64());
        setup.feedUrl = feed;
        setup.installedVersion = "1.0.0";
        setup.installedBuild = "100";
        setup.programFolder = folder;
        setup.executableName = "tamvelo";
        setup.restart = [this](const QString& program, const QStringList& arguments) {
            m_restarts << (QStringList{program} + arguments);
            return true;
        };
        return setup;
    }
    bool settle(UpdateController& controller) {
        return test::runUntil([&] { return !controller.updater() || !controller.updater()->sessionInProgress(); });
    }
    QString installedProgram() {
        QFile program(m_parent.file("Tamvelo/tamvelo"));
        program.open(QIODevice::ReadOnly);
        return QString::fromUtf8(program.readAll());
    }

    test::TestSigningKey m_key;
    test::TestWebServer m_server;
    test::ScratchDir m_parent;
    ManualClock m_clock;
    QList<QStringList> m_restarts;
};

TEST_F(UpdateControllerTest, OutcomesOfAUserCheck) {
    const test::TestSigningKey otherKey;
    const QByteArray archive = test::programArchive("tamvelo", "new-program");
    QByteArray tampered = archive;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x55);
    // A port nothing listens on: below those the system hands out, so no test program running
    // beside this one can be given it, as a port just closed can.
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:1/feed.json"));
    const test::TestRelease needsNewerSystem{.minimumSystemVersion = "999.0"};
    const test::TestRelease forOtherProcessor{.architectures = {"no-such-processor"}};
    struct Case {
        const char* name;
        QByteArray feed;
        QByteArray served;
        bool offline = false;
        UpdateController::Status status;
        UpdateController::Window window;
        QString windowText;
        bool critical = false;
        bool installs = false;
    };
    using S = UpdateController::Status;
    using W = UpdateController::Window;
    const Case cases[] = {
        {"newer version found", test::signedFeed(m_key, {}, archive), archive, false, S::UpdateAvailable, W::Found, {},
         false, true},
        {"critical update", test::signedFeed(m_key, {.critical = true}, archive), archive, false, S::UpdateAvailable,
         W::Found, {}, true, true},
        {"tampered download refused", test::signedFeed(m_key, {}, archive), tampered, false, S::UpdateAvailable,
         W::Found, {}},
        {"feed with a bad signature ignored", test::signedFeed(otherKey, {}, archive), archive, false, S::Failed,
         W::Error, text("settings.general.failedToCheck")},
        {"same version is up to date", test::signedFeed(m_key, {.version = "1.0.0"}, archive), archive, false,
         S::UpToDate, W::UpToDate, text("settings.general.upToDate")},
        {"older version is up to date", test::signedFeed(m_key, {.version = "0.9.9"}, archive), archive, false,
         S::UpToDate, W::UpToDate, text("settings.general.upToDate")},
        {"newer version for a newer system", test::signedFeed(m_key, needsNewerSystem, archive), archive, false,
         S::Unsupported, W::Error, L10n::localized("settings.general.update.requiresNewerMacOS", {QString("9.0.0"), QString("999.0")})},
        {"newer version for another processor", test::signedFeed(m_key, forOtherProcessor, archive), archive, false,
         S::Unsupported, W::Error, text("settings.general.update.notCompatible")},
        {"no network", {}, {}, true, S::Failed, W::Error, text("settings.general.update.offline")},
    };
    for (const Case& c : cases) {
        m_restarts.clear();
        QDir(m_parent.file("Tamvelo")).removeRecursively();
        m_server.serve("/feed.json", c.feed);
        m_server.serve("/tamvelo.tar.gz", c.served);
        UpdateController controller(setup(c.offline ? nowhere : m_server.url("/feed.json")), m_clock, m_defaults);
        ASSERT_EQ(controller.availability(), UpdateController::Availability::Ready) << c.name;
        controller.checkForUpdates();
        EXPECT_EQ(controller.status(), S::Checking) << c.name;
        EXPECT_FALSE(controller.canCheckForUpdates()) << c.name;
        ASSERT_TRUE(settle(controller)) << c.name;
        EXPECT_EQ(controller.status(), c.status) << c.name;
        EXPECT_EQ(controller.window(), c.window) << c.name;
        if (c.window != W::Found) {
            EXPECT_EQ(controller.windowText(), c.windowText) << c.name;
            const bool warned = c.status == S::Failed || c.status == S::Unsupported;
            EXPECT_EQ(controller.statusText(), warned ? c.windowText : QString()) << c.name;
            EXPECT_TRUE(controller.updateVersion().isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(controller.updateVersion(), "9.0.0") << c.name;
        EXPECT_EQ(controller.releaseNotes(), "Faster slides.") << c.name;
        EXPECT_EQ(controller.isCritical(), c.critical) << c.name;
        controller.download();
        EXPECT_EQ(controller.window(), W::Downloading) << c.name;
        ASSERT_TRUE(settle(controller)) << c.name;
        EXPECT_EQ(controller.window(), c.installs ? W::Ready : W::Error) << c.name;
        if (!c.installs) {
            EXPECT_EQ(controller.windowText(), text("settings.general.update.downloadFailed")) << c.name;
        }
        controller.installAndRelaunch();
        ASSERT_TRUE(settle(controller)) << c.name;
        EXPECT_EQ(installedProgram().contains("new-program"), c.installs) << c.name;
        EXPECT_EQ(controller.window(), c.installs ? W::None : W::Error) << c.name;
        const QList<QStringList> restarts =
            c.installs ? QList<QStringList>{{m_parent.file("Tamvelo") + "/tamvelo"}} : QList<QStringList>{};
        EXPECT_EQ(m_restarts, restarts) << c.name;
    }
}

TEST_F(UpdateControllerTest, ScheduledChecksOnTheClockShowOnlyCriticalUpdates) {
    const QByteArray archive = test::programArchive("tamvelo", "new-program");
    for (const bool critical : {false, true}) {
        m_server.serve("/feed.json", test::signedFeed(m_key, {.critical = critical}, archive));
        UserDefaults defaults(m_parent.file(critical ? "critical.conf" : "plain.conf"));
        UpdateController controller(setup(m_server.url("/feed.json")), m_clock, defaults);
        ASSERT_TRUE(controller.checksAutomatically());
        m_clock.advance(std::chrono::minutes(1));
        ASSERT_TRUE(settle(controller));
        EXPECT_EQ(controller.status(), UpdateController::Status::UpdateAvailable) << critical;
        EXPECT_EQ(controller.window(), critical ? UpdateController::Window::Found : UpdateController::Window::None);
        // A finished check is not repeated by the settings' probe unless forced.
        const int requests = m_server.requestCount("/feed.json");
        controller.refreshStatus(false);
        EXPECT_EQ(m_server.requestCount("/feed.json"), requests);
        controller.refreshStatus(true);
        EXPECT_EQ(controller.status(), UpdateController::Status::Checking);
        ASSERT_TRUE(settle(controller));
        EXPECT_EQ(controller.window(), critical ? UpdateController::Window::Found : UpdateController::Window::None);
    }
}

// A newer version found while the window waits to install the one it named changes neither
// the name nor what is installed; a restart that fails after that is reported as what it is.
TEST_F(UpdateControllerTest, TheWindowInstallsTheVersionItNames) {
    const QByteArray first = test::programArchive("tamvelo", "version-9.0");
    const QByteArray second = test::programArchive("tamvelo", "version-9.1");
    m_server.serve("/feed.json", test::signedFeed(m_key, {}, first));
    m_server.serve("/tamvelo.tar.gz", first);
    m_server.serve("/tamvelo-9.1.tar.gz", second);
    UpdateController::Setup s = setup(m_server.url("/feed.json"));
    s.restart = [](const QString&, const QStringList&) { return false; };
    UpdateController controller(s, m_clock, m_defaults);
    controller.setDownloadsAutomatically(true);
    controller.checkForUpdates();
    ASSERT_TRUE(settle(controller));
    controller.download();
    ASSERT_TRUE(settle(controller));
    ASSERT_EQ(controller.window(), UpdateController::Window::Ready);
    m_server.serve("/feed.json", test::signedFeed(m_key, {.version = "9.1.0", .url = "/tamvelo-9.1.tar.gz"}, second));
    m_clock.advance(std::chrono::hours(24));  // the scheduled check
    ASSERT_TRUE(settle(controller));
    ASSERT_EQ(m_server.requestCount("/feed.json"), 2);
    EXPECT_EQ(controller.updateVersion(), "9.1.0");  // the settings block knows the newest
    EXPECT_EQ(controller.offerText(), "Version 9.0.0 is ready to install.");
    controller.installAndRelaunch();
    ASSERT_TRUE(settle(controller));
    EXPECT_TRUE(installedProgram().contains("version-9.0"));
    EXPECT_EQ(controller.window(), UpdateController::Window::Error);
    EXPECT_EQ(controller.windowText(), text("settings.general.update.installedRestartFailed"));
}

TEST_F(UpdateControllerTest, AvailabilityOfThisCopy) {
    using A = UpdateController::Availability;
    struct Case {
        const char* name;
        std::function<void(UpdateController::Setup&)> change;
        A expected;
    };
    const Case cases[] = {
        {"signed feed, own folder", [](auto&) {}, A::Ready},
        {"installed by the package manager", [](auto& s) { s.programFolder = "/usr/lib/tamvelo"; },
         A::ManagedByPackageManager},
        {"no key", [](auto& s) { s.publicKey.clear(); }, A::Unavailable},
        {"placeholder key", [](auto& s) { s.publicKey = "PLACEHOLDER_KEY"; }, A::Unavailable},
        {"key of the wrong size", [](auto& s) { s.publicKey = "AAAA"; }, A::Unavailable},
        {"no feed", [](auto& s) { s.feedUrl = QUrl(); }, A::Unavailable},
        {"feed not on the web", [](auto& s) { s.feedUrl = QUrl("file:///tmp/feed.json"); }, A::Unavailable},
        {"feed over plain http", [](auto& s) { s.feedUrl = QUrl("http://updates.example/feed.json"); }, A::Unavailable},
        {"folder shared with other programs",
         [](auto& s) { QFile::remove(s.programFolder + "/tamvelo.manifest"); }, A::Unavailable},
        {"manifest without the Info.plist",
         [](auto& s) {
             QFile manifest(s.programFolder + "/tamvelo.manifest");
             manifest.open(QIODevice::WriteOnly | QIODevice::Truncate);
             manifest.write("tamvelo\n");
         },
         A::Unavailable},
    };
    for (const Case& c : cases) {
        UpdateController::Setup s = setup(m_server.url("/feed.json"));
        c.change(s);
        EXPECT_EQ(UpdateController::detectAvailability(s), c.expected) << c.name;
        UpdateController controller(s, m_clock, m_defaults);
        controller.checkForUpdates();
        controller.refreshStatus(true);
        EXPECT_EQ(controller.status(), c.expected == A::Ready ? UpdateController::Status::Checking
                                                              : UpdateController::Status::Unknown)
            << c.name;
        settle(controller);
    }
    if (geteuid() != 0) {  // root may write anywhere
        UpdateController::Setup s = setup(m_server.url("/feed.json"));
        QFile::setPermissions(s.programFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(UpdateController::detectAvailability(s), A::Unavailable);
        QFile::setPermissions(s.programFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(UpdateControllerTest, TrayMenuOffersTheCheckOnlyWhereUpdatesAre) {
    m_server.serve("/feed.json", test::signedFeed(m_key, {.version = "1.0.0"}, "archive"));
    UpdateController ready(setup(m_server.url("/feed.json")), m_clock, m_defaults);
    UpdateController::Setup noKey = setup(m_server.url("/feed.json"));
    noKey.publicKey.clear();
    UpdateController unavailable(noKey, m_clock, m_defaults);
    for (UpdateController* controller : {&ready, &unavailable}) {
        MacAppState app;
        test::ScriptedAuthState auth;
        test::RecordingShell shell;
        MenuBarModel menu(app, auth, shell);
        menu.useUpdates(*controller);
        QList<MenuBarRow::Kind> kinds;
        for (const MenuBarRow& row : menu.rows()) kinds << row.kind;
        const qsizetype about = kinds.indexOf(MenuBarRow::Kind::About);
        const bool offered = controller == &ready;
        EXPECT_EQ(kinds.value(about + 1) == MenuBarRow::Kind::CheckForUpdates, offered);
        if (!offered) continue;
        EXPECT_EQ(menu.rows().at(about + 1).title, QString::fromUtf8("Check for Updates\u2026"));
        QSignalSpy rowsChanged(&menu, &MenuBarModel::rowsChanged);
        menu.trigger(MenuBarRow::Kind::CheckForUpdates);
        EXPECT_FALSE(menu.rows().at(about + 1).enabled);  // while the check runs
        ASSERT_TRUE(settle(ready));
        EXPECT_EQ(ready.window(), UpdateController::Window::UpToDate);
        EXPECT_TRUE(menu.rows().at(about + 1).enabled);
        EXPECT_EQ(rowsChanged.size(), 2);
    }
}

// The texts a user sees in a view: every visible item's text or title.
QStringList visibleTexts(QQuickItem* item) {
    QStringList texts;
    if (!item->isVisible()) return texts;
    for (const char* property : {"text", "title"}) {
        const QString value = item->property(property).toString();
        if (!value.isEmpty()) texts << value;
    }
    for (QQuickItem* child : item->childItems()) texts << visibleTexts(child);
    return texts;
}

TEST_F(UpdateControllerTest, SettingsBlockAndWindowShowTheControllersState) {
    test::ViewEngine engine;
    registerViewStyle(engine);
    m_server.serve("/feed.json", test::signedFeed(m_key, {.critical = true}, "archive"));
    UpdateController ready(setup(m_server.url("/feed.json")), m_clock, m_defaults);
    UpdateController::Setup managedSetup = setup(m_server.url("/feed.json"));
    managedSetup.programFolder = "/usr/lib/tamvelo";
    UpdateController managed(managedSetup, m_clock, m_defaults);
    UpdateController::Setup unavailableSetup = setup(m_server.url("/feed.json"));
    unavailableSetup.publicKey.clear();
    unavailableSetup.downloadPage = QUrl(QStringLiteral("https://tamvelo.example/download"));
    QList<QUrl> opened;
    unavailableSetup.openURL = [&opened](const QUrl& url) {
        opened << url;
        return false;  // no browser could start
    };
    UpdateController unavailable(unavailableSetup, m_clock, m_defaults);

    QQmlComponent block(&engine, QmlTypes::view("settings/UpdateSettingsBlock.qml"));
    const auto show = [&](UpdateController& controller) {
        std::unique_ptr<QObject> view(block.createWithInitialProperties({{"updater", QVariant::fromValue<QObject*>(&controller)}}));
        EXPECT_TRUE(view) << block.errorString().toStdString();
        return view;
    };
    {
        auto view = show(unavailable);
        const QStringList texts = visibleTexts(qobject_cast<QQuickItem*>(view.get()));
        EXPECT_TRUE(texts.contains(text("settings.general.update.unavailable"))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(text("settings.general.download")));
        EXPECT_TRUE(texts.contains("Version 1.0.0 (100)"));
        // Download with no browser to open it: the row says so and where the page is.
        unavailable.openDownloadPage();
        EXPECT_EQ(opened, QList<QUrl>{unavailableSetup.downloadPage});
        const QStringList after = visibleTexts(qobject_cast<QQuickItem*>(view.get()));
        EXPECT_TRUE(after.contains("No web browser could be started. New versions are at https://tamvelo.example/download."))
            << after.join('|').toStdString();
    }
    {
        auto view = show(managed);
        const QStringList texts = visibleTexts(qobject_cast<QQuickItem*>(view.get()));
        EXPECT_TRUE(texts.contains(text("settings.general.update.managedByPackageManager")));
        EXPECT_FALSE(texts.contains(text("settings.general.download")));
        EXPECT_FALSE(texts.contains(text("settings.general.checkAutomatically")));
    }
    {
        // Shown for the first time, the block probes the feed without a window.
        auto view = show(ready);
        ASSERT_TRUE(test::runUntil([&] { return ready.status() == UpdateController::Status::Checking; }));
        ASSERT_TRUE(settle(ready));
        EXPECT_EQ(ready.window(), UpdateController::Window::None);
        const QStringList texts = visibleTexts(qobject_cast<QQuickItem*>(view.get()));
        EXPECT_TRUE(texts.contains(text("settings.general.updateAvailable"))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("Version 9.0.0 is ready to install."));
        EXPECT_TRUE(texts.contains(text("settings.general.update.install")));
        EXPECT_TRUE(texts.contains(text("settings.general.checkAutomatically")));
    }
    ready.checkForUpdates();
    ASSERT_TRUE(settle(ready));
    QQmlComponent windowComponent(&engine, QmlTypes::view("updates/UpdateWindow.qml"));
    std::unique_ptr<QObject> window(
        windowComponent.createWithInitialProperties({{"updater", QVariant::fromValue<QObject*>(&ready)}}));
    ASSERT_TRUE(window) << windowComponent.errorString().toStdString();
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(quickWindow);
    EXPECT_TRUE(quickWindow->isVisible());
    const QStringList texts = visibleTexts(quickWindow->contentItem());
    EXPECT_TRUE(texts.contains("Faster slides.")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(text("settings.general.update.critical")));
    EXPECT_FALSE(texts.contains(text("settings.general.update.skip")));  // not for an important update
    ready.closeWindow();
    EXPECT_FALSE(quickWindow->isVisible());
}

}  // namespace
}  // namespace tamvelo
